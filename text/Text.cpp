/*
 * Keeps bytes in one block that grows by about half at a time. Append writes where Room points,
 * and Room leaves size_ alone, so the size counts only bytes already copied. A moved-from text
 * keeps no block, so none is released twice.
 */
#include "text/Text.h"

#include <cstring>
#include <new>
#include <utility>

#include "Memory.h"

namespace text {

Text::Text(Text&& other) noexcept
    : block_(std::exchange(other.block_, memory::Block())), size_(std::exchange(other.size_, 0)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    memory::Release(block_);
    block_ = std::exchange(other.block_, memory::Block());
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

Text::~Text() { memory::Release(block_); }

unsigned char* Text::Room(std::size_t count) {
  if (count > block_.capacity - size_) {
    // Holds the total to half of size_t's range, so the sum below cannot wrap.
    if (count > static_cast<std::size_t>(-1) / 2 - size_) throw std::bad_alloc();
    std::size_t needed = size_ + count;
    // At capacity 100 and size 90, 20 more bytes need 110 and get 150.
    std::size_t grown = block_.capacity < 64 ? 64 : block_.capacity + block_.capacity / 2;
    memory::Grow(block_, size_, grown > needed ? grown : needed);
  }
  return reinterpret_cast<unsigned char*>(block_.bytes) + size_;
}

void Text::Append(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty text may have no address, which memmove must not get
  std::memmove(Room(count), bytes, count);
  size_ += count;
}

void Text::Clear() { size_ = 0; }

void Text::TakeFrom(Text& source) {
  // Below this a copy costs less than the fresh pages the source would need.
  constexpr std::size_t CopiedSize = 1 << 18;
  if (source.size_ <= CopiedSize) {
    *this = Text();
    // With no block yet, Room asks for exactly source.size_ bytes, or 64 if that is more.
    Append(reinterpret_cast<const unsigned char*>(source.block_.bytes), source.size_);
    source.Clear();
    return;
  }
  *this = std::move(source);
  memory::Shrink(block_, size_);
}

}  // namespace text
