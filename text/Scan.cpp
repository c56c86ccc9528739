#include "text/Scan.h"

#include <bit>

// SSE2 is part of every x86-64 processor; AVX2 is asked of the processor at
// run time, and compiled for only where the compiler takes a per-function
// target.
#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define TEXT_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define TEXT_VECTOR_MARKING 1
#endif

namespace text {

#ifdef TEXT_SSE2
namespace {

// Bit i set when byte i of the 16 at from is c.
unsigned Matches(const unsigned char* from, __m128i c) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), c)));
}

constexpr unsigned All16 = 0xFFFF;

}  // namespace

const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m128i all = _mm_set1_epi8(static_cast<char>(c));
  while (end - begin >= 64 && (Matches(begin, all) & Matches(begin + 16, all) & Matches(begin + 32, all) &
                               Matches(begin + 48, all)) == All16)
    begin += 64;
  for (; end - begin >= 16; begin += 16)
    if (unsigned others = ~Matches(begin, all) & All16) return begin + std::countr_zero(others);
  while (begin != end && *begin == c) ++begin;
  return begin;
}

const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m128i all = _mm_set1_epi8(static_cast<char>(c));
  while (end - begin >= 64 && (Matches(end - 16, all) | Matches(end - 32, all) | Matches(end - 48, all) |
                               Matches(end - 64, all)) == 0)
    end -= 64;
  for (; end - begin >= 16; end -= 16)
    if (unsigned found = Matches(end - 16, all)) return end - 16 + std::bit_width(found);
  while (end != begin && end[-1] != c) --end;
  return end;
}

const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  const __m128i all = _mm_set1_epi8(static_cast<char>(c));
  while (end - begin >= 64 && (Matches(end - 16, all) & Matches(end - 32, all) & Matches(end - 48, all) &
                               Matches(end - 64, all)) == All16)
    end -= 64;
  for (; end - begin >= 16; end -= 16)
    if (unsigned others = ~Matches(end - 16, all) & All16) return end - 16 + std::bit_width(others);
  while (end != begin && end[-1] == c) --end;
  return end;
}
#else
const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (begin != end && *begin == c) ++begin;
  return begin;
}

const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] != c) --end;
  return end;
}

const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] == c) --end;
  return end;
}
#endif

void detail::MarkBytesPortably(ByteSet& seen, const unsigned char* begin, const unsigned char* end) {
  for (; begin != end; ++begin) seen[*begin] = true;
}

#ifdef TEXT_VECTOR_MARKING
namespace {

// seen as a bitmap that vpshufb can index: a byte b is present when bit
// (b >> 4) & 7 of row b & 15 is set, in the low rows for b < 128 and in the
// high rows for the rest. Each table is repeated in both 16-byte lanes,
// since vpshufb looks up within a lane.
struct Bitmap {
  alignas(32) unsigned char low[32] = {};
  alignas(32) unsigned char high[32] = {};

  void Add(unsigned char b) {
    unsigned char* rows = b < 128 ? low : high;
    unsigned char bit = static_cast<unsigned char>(1u << ((b >> 4) & 7));
    rows[b & 15] |= bit;
    rows[16 + (b & 15)] |= bit;
  }
};

__attribute__((target("avx2"))) inline __m256i Load(const unsigned char* table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table));
}

// All bits set when every one of the 32 bytes at from is in the bitmap.
__attribute__((target("avx2"))) inline unsigned Present(const unsigned char* from, __m256i low, __m256i high,
                                                        __m256i bits) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i nibbles = _mm256_set1_epi8(15);
  const __m256i column = _mm256_and_si256(bytes, nibbles);
  const __m256i row = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibbles);
  // The top bit of each byte picks its half of the bitmap.
  const __m256i rows = _mm256_blendv_epi8(_mm256_shuffle_epi8(low, column), _mm256_shuffle_epi8(high, column), bytes);
  const __m256i bit = _mm256_shuffle_epi8(bits, row);
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(rows, bit), bit)));
}

__attribute__((target("avx2"))) void MarkBytesByVectors(ByteSet& seen, const unsigned char* begin,
                                                         const unsigned char* end) {
  Bitmap bitmap;
  for (int b = 0; b < 256; ++b)
    if (seen[b]) bitmap.Add(static_cast<unsigned char>(b));
  const __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,  //
                                        1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  __m256i low = Load(bitmap.low);
  __m256i high = Load(bitmap.high);
  while (end - begin >= 64) {
    if ((Present(begin, low, high, bits) & Present(begin + 32, low, high, bits)) != 0xFFFFFFFFu) {
      for (const unsigned char* b = begin; b != begin + 64; ++b) {
        if (!seen[*b]) {
          seen[*b] = true;
          bitmap.Add(*b);
        }
      }
      low = Load(bitmap.low);
      high = Load(bitmap.high);
    }
    begin += 64;
  }
  detail::MarkBytesPortably(seen, begin, end);
}

bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

}  // namespace
#endif

void MarkBytes(ByteSet& seen, const unsigned char* begin, const unsigned char* end) {
#ifdef TEXT_VECTOR_MARKING
  if (HasAvx2()) return MarkBytesByVectors(seen, begin, end);
#endif
  detail::MarkBytesPortably(seen, begin, end);
}

}  // namespace text
