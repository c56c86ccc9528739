// Scans over a run of buffered bytes [begin, end), fast enough for runs of
// any length. Each one's contract is the plain loop of one byte a step that
// its first comment line gives; the tests hold each to that loop at every
// run length up to a few vector widths, from many alignments. An empty run
// may have null ends. Where the processor has AVX2, the scans other than
// FindByte (which is the C library's memchr) compare 32 bytes at a time, the
// marking scans passing over 64 at a time, and the plain loop takes what
// they leave; elsewhere they are that plain loop (Scan.cpp, ScanAvx2.inc).
#pragma once

#include <array>
#include <cstring>

namespace text {

// One flag for each byte value: the bytes a scan has seen, or stops at.
using ByteSet = std::array<bool, 256>;

// The first c in the run, or end.
inline const unsigned char* FindByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  if (begin == end) return end;  // memchr must not get the null address of an empty run
  auto* found = static_cast<const unsigned char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
  return found ? found : end;
}

// The first byte that is a or b, or end.
const unsigned char* FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                    unsigned char b);

// The first byte that is a, b or c, or end.
const unsigned char* FindAnyByte(const unsigned char* begin, const unsigned char* end, unsigned char a, unsigned char b,
                                 unsigned char c);

// The first byte that is not c, or end.
const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Just after the last c in the run, or begin if there is none.
const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Just after the last byte that is not c, or begin if every byte is c: the
// run without its trailing c's.
const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

// Sets seen[b] for every byte b of the run before its first byte that is in
// stops, and gives that byte's place, or end. The other flags stay as they
// are.
const unsigned char* MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                    const ByteSet& stops);

// Sets seen[b] for every byte b of the run after its last stop byte, and
// gives the place just after that stop byte, or begin. The other flags stay
// as they are.
const unsigned char* MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                        unsigned char stop);

}  // namespace text
