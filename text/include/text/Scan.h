// Searches over runs of buffered bytes, fast enough for runs of any length.
#pragma once

#include <cstdint>
#include <cstring>

namespace text {

// The first c in [begin, end), or end.
inline const unsigned char* FindByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  if (begin == end) return end;  // an empty run may have no address at all, which memchr must not get
  auto* found = static_cast<const unsigned char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
  return found ? found : end;
}

// Just after the last c in [begin, end), or begin if there is none. The
// standard library has no backward memchr: this one tests 32 bytes a step.
inline const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  const std::uint64_t pattern = Ones * c;
  // Nonzero when some byte of the eight loaded at from is c.
  auto holds = [pattern](const unsigned char* from) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    word ^= pattern;
    return (word - Ones) & ~word & (Ones << 7);
  };
  while (end - begin >= 32 && !(holds(end - 8) | holds(end - 16) | holds(end - 24) | holds(end - 32))) end -= 32;
  while (end - begin >= 8 && !holds(end - 8)) end -= 8;
  while (end != begin && end[-1] != c) --end;
  return end;
}

}  // namespace text
