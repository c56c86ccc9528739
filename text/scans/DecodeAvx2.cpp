// The AVX2 form of DecodeCyrillicUtf8: 32 bytes of ASCII and two-byte
// Cyrillic letters at a step, each letter's two bytes made one and the lead
// bytes squeezed out with one shuffle. Compiled with AVX2 for this function
// alone, as the scans' forms are (ScanAvx2.cpp).
#include "ScanForms.h"

#ifdef TEXT_AVX2_FORMS

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#define AVX2 __attribute__((target("avx2")))

namespace text {

namespace {

// For each mask of the bytes to keep among 8, the shuffle indices that bring
// those bytes to the front of the 8, in order.
constexpr auto KeptBytes = [] {
  struct Indices {
    std::uint64_t of[256];
  } indices{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned kept = 0;
    for (unsigned i = 0; i < 8; ++i)
      if ((mask >> i) & 1) indices.of[mask] |= std::uint64_t{i} << (8 * kept++);
  }
  return indices;
}();

// The same indices for the second 8 bytes of a 16-byte lane.
constexpr std::uint64_t SecondEight = 0x0808080808080808u;

AVX2 inline __m256i Bytes(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }

AVX2 inline unsigned Mask(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }

}  // namespace

AVX2 void avx2::DecodeCyrillicUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
  while (end - in >= 32) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    unsigned high = Mask(block);
    unsigned lineFeeds = Mask(_mm256_cmpeq_epi8(block, Bytes(LineFeed)));
    if ((high | lineFeeds) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
      in += 32;
      out += 32;
      continue;
    }
    unsigned leads = Mask(_mm256_cmpeq_epi8(_mm256_and_si256(block, Bytes(0xFE)), Bytes(0xD0)));
    __m256i isTrail = _mm256_cmpeq_epi8(_mm256_and_si256(block, Bytes(0xC0)), Bytes(0x80));
    unsigned trails = Mask(isTrail);
    // Each trail byte just after a lead byte, a lead byte last of all
    // leaving its trail byte to the next step.
    if (lineFeeds == 0 && (high & ~(leads | trails)) == 0 && trails == (leads << 1)) {
      // Each byte with the one before it: the lead byte of a trail byte.
      __m256i before = _mm256_alignr_epi8(block, _mm256_permute2x128_si256(block, block, 0x08), 15);
      // The code point less 0x400, as the trail bytes see it.
      __m256i index = _mm256_or_si256(_mm256_and_si256(block, Bytes(0x3F)),
                                      _mm256_and_si256(_mm256_cmpeq_epi8(before, Bytes(0xD1)), Bytes(0x40)));
      // А to я (0x10 to 0x4F) are 0xC0 to 0xFF; Ё (0x01) is 0xA8, ё (0x51) 0xB8.
      __m256i offset = _mm256_sub_epi8(index, Bytes(0x10));
      __m256i isLetter = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, Bytes(0x3F)), offset);
      __m256i isYo = _mm256_cmpeq_epi8(index, Bytes(0x01));
      __m256i isSmallYo = _mm256_cmpeq_epi8(index, Bytes(0x51));
      unsigned known = Mask(_mm256_or_si256(isLetter, _mm256_or_si256(isYo, isSmallYo)));
      if ((trails & ~known) == 0) {
        __m256i letters = _mm256_or_si256(
            _mm256_and_si256(isLetter, _mm256_add_epi8(index, Bytes(0xB0))),
            _mm256_or_si256(_mm256_and_si256(isYo, Bytes(0xA8)), _mm256_and_si256(isSmallYo, Bytes(0xB8))));
        __m256i decoded = _mm256_blendv_epi8(block, letters, isTrail);
        unsigned kept = ~leads;
        unsigned eights[4] = {kept & 0xFF, (kept >> 8) & 0xFF, (kept >> 16) & 0xFF, kept >> 24};
        __m256i order = _mm256_set_epi64x(static_cast<long long>(KeptBytes.of[eights[3]] + SecondEight),
                                          static_cast<long long>(KeptBytes.of[eights[2]]),
                                          static_cast<long long>(KeptBytes.of[eights[1]] + SecondEight),
                                          static_cast<long long>(KeptBytes.of[eights[0]]));
        alignas(32) unsigned char squeezed[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(squeezed), _mm256_shuffle_epi8(decoded, order));
        for (int k = 0; k < 4; ++k) {
          std::memcpy(out, squeezed + 8 * k, 8);
          out += std::popcount(eights[k]);
        }
        in += (leads >> 31) ? 31 : 32;
        continue;
      }
    }
    for (const unsigned char* stepEnd = in + 32; in < stepEnd;)
      if (!plain::DecodeOneCyrillicUtf8(in, end, out)) return;
  }
  plain::DecodeCyrillicUtf8(in, end, out);
}

}  // namespace text

#endif
