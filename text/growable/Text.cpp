#include "text/Text.h"

#include <cstring>
#include <new>

#include "Storage.h"

namespace text {

unsigned char* MakeRoom(Text& text, std::size_t count) {
  if (count > text.capacity - text.size) {
    if (count > static_cast<std::size_t>(-1) / 2 - text.size) throw std::bad_alloc();
    std::size_t needed = text.size + count;
    std::size_t grown = text.capacity < 64 ? 64 : text.capacity + text.capacity / 2;
    storage::Grow(text, grown > needed ? grown : needed);
  }
  return reinterpret_cast<unsigned char*>(text.bytes) + text.size;
}

void Append(Text& text, const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty text may have no address, which memcpy must not get
  std::memcpy(MakeRoom(text, count), bytes, count);
  text.size += count;
}

void Clear(Text& text) { text.size = 0; }

void TakeFrom(Text& text, Text& source) {
  // Up to this a copy costs less than the fresh pages the source would need.
  constexpr std::size_t LargestCopiedText = std::size_t{1} << 18;
  if (source.size <= LargestCopiedText) {
    storage::Release(text);  // a word holds only its own memory
    Append(text, reinterpret_cast<const unsigned char*>(source.bytes), source.size);
    Clear(source);
    return;
  }
  storage::Release(text);
  text = source;
  source = Text();
  storage::Shrink(text);
}

}  // namespace text
