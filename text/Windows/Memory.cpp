// Texts on Windows live in the C runtime's heap.
#include "../Memory.h"

#include <cstdlib>
#include <new>

namespace text::memory {

void Grow(Block& block, std::size_t, std::size_t needed) {
  void* grown = std::realloc(block.bytes, needed);
  if (!grown) throw std::bad_alloc();
  block.bytes = static_cast<char*>(grown);
  block.capacity = needed;
}

void Shrink(Block& block, std::size_t kept) {
  if (kept == 0) return Release(block);
  if (void* cut = std::realloc(block.bytes, kept)) {
    block.bytes = static_cast<char*>(cut);
    block.capacity = kept;
  }
}

void Release(Block& block) {
  std::free(block.bytes);
  block = Block();
}

}  // namespace text::memory
