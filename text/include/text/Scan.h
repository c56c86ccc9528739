// Scans over a run of buffered bytes [begin, end), fast enough for runs of
// any length. Each one's contract is the plain loop of one byte a step that
// its first comment line gives; the tests hold each to that loop at every
// run length and alignment. An empty run may have null ends. Where the
// processor has vector instructions, the scans other than FindByte (which is
// the C library's memchr) test 16 or 32 bytes a step; elsewhere they are
// that plain loop.
#pragma once

#include <array>
#include <cstring>

namespace text {

// One flag for each byte value.
using ByteSet = std::array<bool, 256>;

// The first c in the run, or end.
inline const unsigned char* FindByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  if (begin == end) return end;  // memchr must not get the null address of an empty run
  auto* found = static_cast<const unsigned char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
  return found ? found : end;
}

// The first byte that is not c, or end.
const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Just after the last c in the run, or begin if there is none.
const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Just after the last byte that is not c, or begin if every byte is c: the
// run without its trailing c's.
const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Sets seen[b] for every byte b of the run; leaves the other flags as they
// are. Most bytes of a long run are already in seen, so where the processor
// allows, 64 bytes at a time are tested for "all already present", and only
// a block holding a new byte, which happens at most 256 times a call, is
// marked one byte at a time.
void MarkBytes(ByteSet& seen, const unsigned char* begin, const unsigned char* end);

namespace detail {
// MarkBytes without vector instructions: what runs where they are missing.
void MarkBytesPortably(ByteSet& seen, const unsigned char* begin, const unsigned char* end);
}  // namespace detail

}  // namespace text
