// The AVX2 forms of the scans, which compare 32 bytes at a time. Compiled
// with AVX2 for these functions alone (GCC and Clang on x86-64), so the rest
// of the program still runs on any x86-64 processor; Scan.cpp takes them
// where the processor has AVX2. Each gives the place it found, or where the
// last few bytes of its run begin (end there, for the backward scans), from
// which Scan.cpp's plain loop goes on.
#include "ScanForms.h"

#ifdef TEXT_AVX2_FORMS

#include <immintrin.h>

#include <bit>

#define AVX2 __attribute__((target("avx2")))

namespace text {

namespace {

AVX2 inline __m256i Load(const unsigned char* from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

// Bit i set when byte i of the 32 at from is c.
AVX2 inline unsigned Matches(const unsigned char* from, __m256i c) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(from), c)));
}

constexpr unsigned All32 = 0xFFFFFFFFu;

// A byte set as a bitmap that vpshufb can index: byte b is present when bit
// (b >> 4) & 7 of row b & 15 is set, in the low rows for b < 128 and in the
// high rows for the rest. Each table is repeated in both 16-byte lanes,
// since vpshufb looks up within a lane.
struct Bitmap {
  alignas(32) unsigned char low[32];
  alignas(32) unsigned char high[32];
};

void AddToBitmap(Bitmap& bitmap, unsigned char b) {
  unsigned char* rows = b < 128 ? bitmap.low : bitmap.high;
  auto bit = static_cast<unsigned char>(1u << ((b >> 4) & 7));
  rows[b & 15] |= bit;
  rows[16 + (b & 15)] |= bit;
}

// The bitmap of the bytes in seen but the stop bytes, which are kept out of
// it, so that a block that holds a stop byte is never passed over.
Bitmap BitmapOf(const ByteSet& seen, const ByteSet& stops) {
  Bitmap bitmap{};
  for (int b = 0; b < 256; ++b)
    if (seen[b] && !stops[b]) AddToBitmap(bitmap, static_cast<unsigned char>(b));
  return bitmap;
}

// The bitmap in registers, as the passing loops take it.
struct BitmapRows {
  __m256i low, high, bits;
};

AVX2 BitmapRows RowsOf(const Bitmap& bitmap) {
  return {_mm256_load_si256(reinterpret_cast<const __m256i*>(bitmap.low)),
          _mm256_load_si256(reinterpret_cast<const __m256i*>(bitmap.high)),
          _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,  //
                           1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128)};
}

// Nonzero in each byte of the 32 that is not in the bitmap. vpshufb gives 0
// for an index with its top bit set, so each half of the bitmap answers only
// for its own bytes.
AVX2 inline __m256i Missing(__m256i bytes, const BitmapRows& rows) {
  const __m256i row = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(15));
  const __m256i present =
      _mm256_or_si256(_mm256_shuffle_epi8(rows.low, bytes),
                      _mm256_shuffle_epi8(rows.high, _mm256_xor_si256(bytes, _mm256_set1_epi8(-128))));
  return _mm256_andnot_si256(present, _mm256_shuffle_epi8(rows.bits, row));
}

// Whether the 64 bytes at from are all in the bitmap.
AVX2 inline bool AllInBitmap(const unsigned char* from, const BitmapRows& rows) {
  const __m256i missing = _mm256_or_si256(Missing(Load(from), rows), Missing(Load(from + 32), rows));
  return _mm256_testz_si256(missing, missing) != 0;
}

// Passes over the blocks of 64 bytes all in the bitmap at the start of
// [begin, end), or at its end.
AVX2 const unsigned char* SkipBlocksInBitmap(const Bitmap& bitmap, const unsigned char* begin,
                                             const unsigned char* end) {
  const BitmapRows rows = RowsOf(bitmap);
  // Two blocks a step while both are known, which keeps more loads in flight.
  while (end - begin >= 128) {
    const __m256i missing =
        _mm256_or_si256(_mm256_or_si256(Missing(Load(begin), rows), Missing(Load(begin + 32), rows)),
                        _mm256_or_si256(Missing(Load(begin + 64), rows), Missing(Load(begin + 96), rows)));
    if (!_mm256_testz_si256(missing, missing)) break;
    begin += 128;
  }
  while (end - begin >= 64 && AllInBitmap(begin, rows)) begin += 64;
  return begin;
}
AVX2 const unsigned char* SkipBlocksInBitmapBack(const Bitmap& bitmap, const unsigned char* begin,
                                                 const unsigned char* end) {
  const BitmapRows rows = RowsOf(bitmap);
  while (end - begin >= 64 && AllInBitmap(end - 64, rows)) end -= 64;
  return end;
}

// Marks a byte in seen and in the bitmap, if new; false for a stop byte,
// which never goes into the bitmap.
inline bool MarkInSetAndBitmap(ByteSet& seen, Bitmap& bitmap, unsigned char b, const ByteSet& stops) {
  if (stops[b]) return false;
  if (!seen[b]) {
    seen[b] = true;
    AddToBitmap(bitmap, b);
  }
  return true;
}

// One stop byte as a set of them.
LetterSet Only(unsigned char stop) {
  LetterSet stops{};
  stops[stop] = true;
  return stops;
}

}  // namespace

// The search loops take 128 bytes a step while nothing is found, then find
// the place within 32, and leave what is left to the plain loop.

AVX2 const unsigned char* avx2::FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                               unsigned char b) {
  const __m256i allA = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i allB = _mm256_set1_epi8(static_cast<char>(b));
  auto either = [allA, allB](const unsigned char* from) AVX2 {
    const __m256i bytes = Load(from);
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, allA), _mm256_cmpeq_epi8(bytes, allB))));
  };
  while (end - begin >= 128 && (either(begin) | either(begin + 32) | either(begin + 64) | either(begin + 96)) == 0)
    begin += 128;
  for (; end - begin >= 32; begin += 32)
    if (unsigned found = either(begin)) return begin + std::countr_zero(found);
  return begin;
}

AVX2 const unsigned char* avx2::FindAnyByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                            unsigned char b, unsigned char c) {
  const __m256i allA = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i allB = _mm256_set1_epi8(static_cast<char>(b));
  const __m256i allC = _mm256_set1_epi8(static_cast<char>(c));
  auto any = [allA, allB, allC](const unsigned char* from) AVX2 {
    const __m256i bytes = Load(from);
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, allA), _mm256_cmpeq_epi8(bytes, allB)),
                        _mm256_cmpeq_epi8(bytes, allC))));
  };
  while (end - begin >= 128 && (any(begin) | any(begin + 32) | any(begin + 64) | any(begin + 96)) == 0) begin += 128;
  for (; end - begin >= 32; begin += 32)
    if (unsigned found = any(begin)) return begin + std::countr_zero(found);
  return begin;
}

AVX2 const unsigned char* avx2::SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m256i all = _mm256_set1_epi8(static_cast<char>(c));
  while (end - begin >= 128 && (Matches(begin, all) & Matches(begin + 32, all) & Matches(begin + 64, all) &
                                Matches(begin + 96, all)) == All32)
    begin += 128;
  for (; end - begin >= 32; begin += 32)
    if (unsigned others = ~Matches(begin, all)) return begin + std::countr_zero(others);
  return begin;
}

// Backwards, bit_width gives the place just after the highest bit set.
AVX2 const unsigned char* avx2::AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m256i all = _mm256_set1_epi8(static_cast<char>(c));
  while (end - begin >= 128 &&
         (Matches(end - 32, all) | Matches(end - 64, all) | Matches(end - 96, all) | Matches(end - 128, all)) == 0)
    end -= 128;
  for (; end - begin >= 32; end -= 32)
    if (unsigned found = Matches(end - 32, all)) return end - 32 + std::bit_width(found);
  return end;
}

AVX2 const unsigned char* avx2::TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m256i all = _mm256_set1_epi8(static_cast<char>(c));
  while (end - begin >= 128 &&
         (Matches(end - 32, all) & Matches(end - 64, all) & Matches(end - 96, all) & Matches(end - 128, all)) == All32)
    end -= 128;
  for (; end - begin >= 32; end -= 32)
    if (unsigned others = ~Matches(end - 32, all)) return end - 32 + std::bit_width(others);
  return end;
}

// The marking scans pass over 64 bytes at a time while all are already
// marked, with the bitmap held in registers, and mark a block byte by byte
// otherwise.

AVX2 const unsigned char* avx2::MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                               const ByteSet& stops) {
  Bitmap bitmap = BitmapOf(seen, stops);
  for (begin = SkipBlocksInBitmap(bitmap, begin, end); end - begin >= 64;
       begin = SkipBlocksInBitmap(bitmap, begin + 64, end)) {
    for (int i = 0; i < 64; ++i)
      if (!MarkInSetAndBitmap(seen, bitmap, begin[i], stops)) return begin + i;
  }
  return begin;
}

AVX2 const unsigned char* avx2::MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                                   unsigned char stop) {
  const LetterSet stops = Only(stop);
  Bitmap bitmap = BitmapOf(seen, stops);
  for (end = SkipBlocksInBitmapBack(bitmap, begin, end); end - begin >= 64;
       end = SkipBlocksInBitmapBack(bitmap, begin, end - 64)) {
    for (int i = 1; i <= 64; ++i)
      if (!MarkInSetAndBitmap(seen, bitmap, end[-i], stops)) return end - i + 1;
  }
  return end;
}

}  // namespace text

#endif
