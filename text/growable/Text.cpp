#include "text/Text.h"

#include <cstring>

#include "Storage.h"

namespace text {

unsigned char* MakeRoom(Text& text, std::size_t count) {
  if (count > text.capacity - text.size) {
    if (count > static_cast<std::size_t>(-1) / 2 - text.size) return nullptr;
    std::size_t needed = text.size + count;
    std::size_t grown = text.capacity < 64 ? 64 : text.capacity + text.capacity / 2;
    if (!storage::Grow(text, grown > needed ? grown : needed)) return nullptr;
  }
  return reinterpret_cast<unsigned char*>(text.bytes) + text.size;
}

bool Append(Text& text, const unsigned char* bytes, std::size_t count) {
  if (count == 0) return true;  // an empty text may have no address, which memcpy must not get
  unsigned char* room = MakeRoom(text, count);
  if (!room) return false;
  std::memcpy(room, bytes, count);
  text.size += count;
  return true;
}

void Clear(Text& text) { text.size = 0; }

bool TakeFrom(Text& text, Text& source) {
  // Up to this a copy costs less than the fresh pages the source would need.
  constexpr std::size_t LargestCopiedText = std::size_t{1} << 18;
  if (source.size <= LargestCopiedText) {
    storage::Release(text);  // a word holds only its own memory
    if (!Append(text, reinterpret_cast<const unsigned char*>(source.bytes), source.size)) return false;
    Clear(source);
    return true;
  }
  storage::Release(text);
  text = source;
  source = Text();
  storage::Shrink(text);
  return true;
}

}  // namespace text
