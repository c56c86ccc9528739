// Texts in the C heap: realloc may move them, copying what they hold.
#include <cstdlib>

#include "Storage.h"

namespace text::storage::heap {

bool Grow(Text& text, std::size_t needed) {
  void* grown = std::realloc(text.bytes, needed);
  if (!grown) return false;
  text.bytes = static_cast<char*>(grown);
  text.capacity = needed;
  return true;
}

void Shrink(Text& text) {
  if (text.size == 0) return Release(text);
  if (void* cut = std::realloc(text.bytes, text.size)) {
    text.bytes = static_cast<char*>(cut);
    text.capacity = text.size;
  }
}

void Release(Text& text) {
  std::free(text.bytes);
  text = Text();
}

}  // namespace text::storage::heap
