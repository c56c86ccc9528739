#include "text/Text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace text {

Text::Text(Text&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    std::free(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

Text::~Text() { std::free(bytes_); }

void Text::Append(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;
  if (count > capacity_ - size_) {
    if (count > static_cast<std::size_t>(-1) / 2 - size_) throw std::bad_alloc();
    std::size_t needed = size_ + count;
    std::size_t grown = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
    std::size_t capacity = grown > needed ? grown : needed;
    void* moved = std::realloc(bytes_, capacity);
    if (!moved) throw std::bad_alloc();
    bytes_ = static_cast<char*>(moved);
    capacity_ = capacity;
  }
  std::memcpy(bytes_ + size_, bytes, count);
  size_ += count;
}

void Text::Clear() { size_ = 0; }

void Text::TakeFrom(Text& source) {
  // Below this a copy costs less than the fresh pages the source would need.
  constexpr std::size_t CopiedSize = 1 << 18;
  if (source.size_ <= CopiedSize) {
    *this = Text();
    Append(reinterpret_cast<const unsigned char*>(source.bytes_), source.size_);
    source.Clear();
    return;
  }
  *this = std::move(source);
  // Shrinking gives the unused pages back; should it fail, they stay, unused.
  if (void* cut = std::realloc(bytes_, size_)) {
    bytes_ = static_cast<char*>(cut);
    capacity_ = size_;
  }
}

}  // namespace text
