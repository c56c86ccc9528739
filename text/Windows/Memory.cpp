// Texts on Windows live in the C runtime's heap. Growing one may copy it:
// for that moment the old block and the new, half as large again, are both
// held, so a text of n bytes may need 2.5 n of memory while it grows, and
// each growth costs a copy of what it holds.
#include "../Memory.h"

#include <cstdlib>
#include <new>

namespace text::memory {

void Grow(Text& text, std::size_t needed) {
  void* grown = std::realloc(text.bytes, needed);
  if (!grown) throw std::bad_alloc();
  text.bytes = static_cast<char*>(grown);
  text.capacity = needed;
}

void Shrink(Text& text) {
  if (text.size == 0) return memory::Release(text);
  if (void* cut = std::realloc(text.bytes, text.size)) {
    text.bytes = static_cast<char*>(cut);
    text.capacity = text.size;
  }
}

void Release(Text& text) {
  std::free(text.bytes);
  text = Text();
}

}  // namespace text::memory
