// The AVX2 forms of the conversions: DecodeCyrillicUtf8 takes 32 bytes of
// ASCII and two-byte Cyrillic letters at a step, each letter's two bytes made
// one and the lead bytes squeezed out with one shuffle; DecodeCyrillicUtf16
// packs 32 units of ASCII and letters into 32 bytes; DecodeBytes looks 32
// bytes up in a map at a step, as EncodeBytes does; EncodeUtf8 copies 32 bytes of ASCII or makes 32 letters 64 bytes.
// Compiled with AVX2 for these functions alone, as the scans' forms are
// (ScanAvx2.cpp). Each goes as far as it can, and Recoding.cpp's plain loop
// goes on from there.
#include "ScanForms.h"

#ifdef TEXT_AVX2_FORMS

#include <immintrin.h>

#include <bit>
#include <cstdint>

#define AVX2 __attribute__((target("avx2")))

namespace text {

namespace {

// For each mask of the bytes to keep among 8, the shuffle indices that bring
// those bytes to the front of the 8, in order: for the first 8 bytes of a
// 16-byte lane, and for the second.
struct KeptIndices {
  std::uint64_t of[256];
};
constexpr KeptIndices KeptBytesAt(unsigned first) {
  KeptIndices indices{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned kept = 0;
    for (unsigned i = 0; i < 8; ++i)
      if ((mask >> i) & 1) indices.of[mask] |= std::uint64_t{first + i} << (8 * kept++);
  }
  return indices;
}
constexpr KeptIndices KeptFirstEight = KeptBytesAt(0), KeptSecondEight = KeptBytesAt(8);

AVX2 inline __m256i Bytes(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }

AVX2 inline unsigned Mask(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }

// Writes the kept bytes of block, in order, at out; gives how many.
AVX2 inline unsigned Squeeze(__m256i block, unsigned kept, unsigned char* out) {
  unsigned eights[4] = {kept & 0xFF, (kept >> 8) & 0xFF, (kept >> 16) & 0xFF, kept >> 24};
  // Each lane's indices loaded as its two halves.
  __m128i lowOrder = _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&KeptFirstEight.of[eights[0]]))),
                   reinterpret_cast<const double*>(&KeptSecondEight.of[eights[1]])));
  __m128i highOrder = _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&KeptFirstEight.of[eights[2]]))),
                   reinterpret_cast<const double*>(&KeptSecondEight.of[eights[3]])));
  __m256i squeezed = _mm256_shuffle_epi8(block, _mm256_set_m128i(highOrder, lowOrder));
  __m128i low = _mm256_castsi256_si128(squeezed), high = _mm256_extracti128_si256(squeezed, 1);
  unsigned at = 0;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
  at += static_cast<unsigned>(std::popcount(eights[0]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_unpackhi_epi64(low, low));
  at += static_cast<unsigned>(std::popcount(eights[1]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), high);
  at += static_cast<unsigned>(std::popcount(eights[2]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_unpackhi_epi64(high, high));
  return at + static_cast<unsigned>(std::popcount(eights[3]));
}

AVX2 inline __m256i Pairs(unsigned short pair) { return _mm256_set1_epi16(static_cast<short>(pair)); }

// Whether each LF of a block (as bits of lineFeeds) comes just after a CR
// (as bits of carriageReturns, and the last byte of the block before as bit
// 0 of carriageReturnBefore).
inline bool LineFeedsAfterCarriageReturns(unsigned lineFeeds, unsigned carriageReturns, unsigned carriageReturnBefore) {
  return (lineFeeds & ~((carriageReturns << 1) | carriageReturnBefore)) == 0;
}

// Whether the 32 bytes are 16 letters (А to я, Ё, ё) of two bytes each, from
// the first byte on; if so, each letter's byte in the low byte of its pair.
AVX2 inline bool LettersAlone(__m256i block, __m256i& letters) {
  // Little-endian pairs: the lead byte low, the trail byte high.
  __m256i isLead = _mm256_cmpeq_epi16(_mm256_and_si256(block, Pairs(0x00FE)), Pairs(0x00D0));
  __m256i isTrail = _mm256_cmpeq_epi16(_mm256_and_si256(block, Pairs(0xC000)), Pairs(0x8000));
  // The code point less 0x400.
  __m256i index = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(block, 8), Pairs(0x3F)),
                                  _mm256_slli_epi16(_mm256_and_si256(block, Pairs(1)), 6));
  __m256i offset = _mm256_sub_epi16(index, Pairs(0x10));
  __m256i isLetter = _mm256_cmpeq_epi16(_mm256_min_epu16(offset, Pairs(0x3F)), offset);
  __m256i isYo = _mm256_cmpeq_epi16(index, Pairs(0x01));
  __m256i isSmallYo = _mm256_cmpeq_epi16(index, Pairs(0x51));
  __m256i known =
      _mm256_and_si256(_mm256_and_si256(isLead, isTrail), _mm256_or_si256(isLetter, _mm256_or_si256(isYo, isSmallYo)));
  if (Mask(known) != 0xFFFFFFFFu) return false;
  letters =
      _mm256_or_si256(_mm256_and_si256(isLetter, _mm256_add_epi16(index, Pairs(0xB0))),
                      _mm256_or_si256(_mm256_and_si256(isYo, Pairs(0xA8)), _mm256_and_si256(isSmallYo, Pairs(0xB8))));
  return true;
}

}  // namespace

// Every step takes 32 bytes, so that the next load never waits on this
// step's work: a letter whose lead byte ends a step has its trail byte
// decoded in the next, which sees the lead byte through the block before.
// The places are kept in locals: stores through out, of bytes, could
// otherwise be the places themselves to the compiler.
AVX2 void avx2::DecodeCyrillicUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  const unsigned char* const begin = inPlace;
  const unsigned char* in = begin;
  unsigned char* out = outPlace;
  __m256i previous = _mm256_setzero_si256();
  unsigned leadBefore = 0, carriageReturnBefore = 0;  // the last byte of the block before, as bit 0
  bool lettersAhead = false;
  while (end - in >= 32) {
    // A long word's letters, 64 bytes at a step while nothing else comes:
    // tried after a block of letters alone, as the word's first gives.
    if (lettersAhead) {
      __m256i first, second;
      lettersAhead = end - in >= 64 && LettersAlone(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), first) &&
                     LettersAlone(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32)), second);
      if (lettersAhead) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8));
        in += 64;
        out += 32;
        continue;
      }
    }
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    unsigned high = Mask(block);
    unsigned lineFeeds = Mask(_mm256_cmpeq_epi8(block, Bytes(LineFeed)));
    unsigned carriageReturns = Mask(_mm256_cmpeq_epi8(block, Bytes(CarriageReturn)));
    bool lineFeedsTaken = LineFeedsAfterCarriageReturns(lineFeeds, carriageReturns, carriageReturnBefore);
    unsigned leads = Mask(_mm256_cmpeq_epi8(_mm256_and_si256(block, Bytes(0xFE)), Bytes(0xD0)));
    if (high == 0 && lineFeedsTaken && leadBefore == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
      out += 32;
    } else {
      __m256i isTrail = _mm256_cmpeq_epi8(_mm256_and_si256(block, Bytes(0xC0)), Bytes(0x80));
      unsigned trails = Mask(isTrail);
      // Each byte with the one before it: the lead byte of a trail byte.
      __m256i before = _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 15);
      // The code point less 0x400, as the trail bytes see it.
      __m256i index = _mm256_or_si256(_mm256_and_si256(block, Bytes(0x3F)),
                                      _mm256_and_si256(_mm256_cmpeq_epi8(before, Bytes(0xD1)), Bytes(0x40)));
      // А to я (0x10 to 0x4F) are 0xC0 to 0xFF; Ё (0x01) is 0xA8, ё (0x51) 0xB8.
      __m256i offset = _mm256_sub_epi8(index, Bytes(0x10));
      __m256i isLetter = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, Bytes(0x3F)), offset);
      __m256i isYo = _mm256_cmpeq_epi8(index, Bytes(0x01));
      __m256i isSmallYo = _mm256_cmpeq_epi8(index, Bytes(0x51));
      unsigned known = Mask(_mm256_or_si256(isLetter, _mm256_or_si256(isYo, isSmallYo)));
      // Each trail byte just after a lead byte and a letter, no other byte
      // above ASCII; any other block is taken a character at a time, from
      // a letter cut at its start.
      if (!lineFeedsTaken || (high & ~(leads | trails)) != 0 || trails != ((leads << 1) | leadBefore) ||
          (trails & ~known) != 0) {
        in -= leadBefore;
        leadBefore = 0;
        const unsigned char* stepEnd = in + 32;
        while (in < stepEnd && plain::DecodeOneCyrillicUtf8(in, begin, end, out)) {
        }
        if (in < stepEnd) break;
        carriageReturnBefore = in[-1] == CarriageReturn;
        continue;
      }
      __m256i letters = _mm256_or_si256(
          _mm256_and_si256(isLetter, _mm256_add_epi8(index, Bytes(0xB0))),
          _mm256_or_si256(_mm256_and_si256(isYo, Bytes(0xA8)), _mm256_and_si256(isSmallYo, Bytes(0xB8))));
      __m256i decoded = _mm256_blendv_epi8(block, letters, isTrail);
      lettersAhead = leads == 0x55555555u;
      if (leads == 0x55555555u || leads == 0xAAAAAAAAu) {
        // Letters alone, as a run of them gives: every other byte is kept,
        // in the same places in every block, with no table to look in.
        __m256i order = leads == 0x55555555u
                            ? _mm256_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -1, -1, -1, -1, -1, -1, -1, -1, 1, 3, 5, 7, 9,
                                               11, 13, 15, -1, -1, -1, -1, -1, -1, -1, -1)
                            : _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1, 0, 2, 4, 6, 8,
                                               10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
        __m256i kept = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(decoded, order), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(kept));
        out += 16;
      } else {
        out += Squeeze(decoded, ~leads, out);
      }
    }
    leadBefore = leads >> 31;
    carriageReturnBefore = carriageReturns >> 31;
    previous = block;
    in += 32;
  }
  // A letter whose lead byte ended the last step is taken whole from here.
  in -= leadBefore;
  inPlace = in;
  outPlace = out;
}

namespace {

// Whether 16 units are each ASCII or a letter (А to я, Ё, ё); if so, each
// one's Windows-1251 byte in its low byte.
AVX2 inline bool AsciiOrLetters(__m256i units, __m256i& bytes) {
  __m256i isAscii = _mm256_cmpeq_epi16(_mm256_and_si256(units, Pairs(0xFF80)), _mm256_setzero_si256());
  __m256i offset = _mm256_sub_epi16(units, Pairs(0x410));
  __m256i isLetter = _mm256_cmpeq_epi16(_mm256_min_epu16(offset, Pairs(0x3F)), offset);
  __m256i isYo = _mm256_cmpeq_epi16(units, Pairs(0x401));
  __m256i isSmallYo = _mm256_cmpeq_epi16(units, Pairs(0x451));
  if (Mask(_mm256_or_si256(_mm256_or_si256(isAscii, isLetter), _mm256_or_si256(isYo, isSmallYo))) != 0xFFFFFFFFu)
    return false;
  // А to я (U+0410 to U+044F) are 0xC0 to 0xFF; Ё is 0xA8, ё 0xB8.
  bytes =
      _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(isAscii, units),
                                      _mm256_and_si256(isLetter, _mm256_add_epi16(offset, Pairs(0xC0)))),
                      _mm256_or_si256(_mm256_and_si256(isYo, Pairs(0xA8)), _mm256_and_si256(isSmallYo, Pairs(0xB8))));
  return true;
}

}  // namespace

AVX2 void avx2::DecodeCyrillicUtf16(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                                    bool bigEndian) {
  const unsigned char* const begin = inPlace;
  const unsigned char* in = begin;
  unsigned char* out = outPlace;
  const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7, 6, 9,
                                        8, 11, 10, 13, 12, 15, 14);
  unsigned carriageReturnBefore = 0;
  while (end - in >= 64) {
    __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    if (bigEndian) {
      first = _mm256_shuffle_epi8(first, swap);
      second = _mm256_shuffle_epi8(second, swap);
    }
    __m256i firstBytes, secondBytes;
    if (AsciiOrLetters(first, firstBytes) && AsciiOrLetters(second, secondBytes)) {
      // Packed within each lane; the lanes' halves put back in order.
      __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(firstBytes, secondBytes), 0xD8);
      unsigned carriageReturns = Mask(_mm256_cmpeq_epi8(bytes, Bytes(CarriageReturn)));
      if (LineFeedsAfterCarriageReturns(Mask(_mm256_cmpeq_epi8(bytes, Bytes(LineFeed))), carriageReturns,
                                        carriageReturnBefore)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        carriageReturnBefore = carriageReturns >> 31;
        in += 64;
        out += 32;
        continue;
      }
    }
    // Any other step a unit at a time.
    const unsigned char* stepEnd = in + 64;
    while (in < stepEnd && plain::DecodeOneCyrillicUtf16(in, begin, out, bigEndian)) {
    }
    if (in < stepEnd) break;
    carriageReturnBefore = out[-1] == CarriageReturn;
  }
  inPlace = in;
  outPlace = out;
}

// Each byte's row of the map is its upper four bits and its column the lower
// four: the sixteen rows are looked up at the block's columns with a shuffle
// each, and the one for each byte chosen by those four bits, one bit a
// level, with blends that read the bit shifted into each byte's top bit.
struct MapRows {
  __m256i of[16];
};

AVX2 inline MapRows RowsOf(const ByteMap& map) {
  MapRows rows;
  for (int row = 0; row < 16; ++row)
    rows.of[row] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map.of + 16 * row)));
  return rows;
}

AVX2 inline __m256i LookUp(__m256i block, const MapRows& rows) {
  __m256i columns = _mm256_and_si256(block, Bytes(0x0F));
  __m256i chosen[8];
  __m256i byBit4 = _mm256_slli_epi16(block, 3);
  for (int pair = 0; pair < 8; ++pair)
    chosen[pair] = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows.of[2 * pair], columns),
                                      _mm256_shuffle_epi8(rows.of[2 * pair + 1], columns), byBit4);
  __m256i byBit5 = _mm256_slli_epi16(block, 2);
  for (int pair = 0; pair < 4; ++pair)
    chosen[pair] = _mm256_blendv_epi8(chosen[2 * pair], chosen[2 * pair + 1], byBit5);
  __m256i byBit6 = _mm256_slli_epi16(block, 1);
  for (int pair = 0; pair < 2; ++pair)
    chosen[pair] = _mm256_blendv_epi8(chosen[2 * pair], chosen[2 * pair + 1], byBit6);
  return _mm256_blendv_epi8(chosen[0], chosen[1], block);
}

AVX2 void avx2::DecodeBytes(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                            const ByteMap& map) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  const MapRows rows = RowsOf(map);
  unsigned carriageReturnBefore = 0;
  while (end - in >= 32) {
    __m256i bytes = LookUp(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), rows);
    unsigned carriageReturns = Mask(_mm256_cmpeq_epi8(bytes, Bytes(CarriageReturn)));
    if (!LineFeedsAfterCarriageReturns(Mask(_mm256_cmpeq_epi8(bytes, Bytes(LineFeed))), carriageReturns,
                                       carriageReturnBefore))
      break;  // the LF alone is in this block, for the plain loop to stop at
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    carriageReturnBefore = carriageReturns >> 31;
    in += 32;
    out += 32;
  }
  inPlace = in;
  outPlace = out;
}

AVX2 void avx2::EncodeBytes(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                            const ByteMap& map) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  const MapRows rows = RowsOf(map);
  while (end - in >= 32) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    if (Mask(_mm256_cmpeq_epi8(block, Bytes(CarriageReturn))) != 0) break;  // for the plain loop to stop at
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), LookUp(block, rows));
    in += 32;
    out += 32;
  }
  inPlace = in;
  outPlace = out;
}

AVX2 void avx2::EncodeUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (end - in >= 32) {
    __m256i letters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    if (Mask(letters) == 0 && Mask(_mm256_cmpeq_epi8(letters, Bytes(CarriageReturn))) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), letters);
      in += 32;
      out += 32;
      continue;
    }
    __m256i isYo = _mm256_cmpeq_epi8(letters, Bytes(0xA8));
    __m256i isSmallYo = _mm256_cmpeq_epi8(letters, Bytes(0xB8));
    // А to я are the bytes whose smallest with 0xC0 is 0xC0.
    __m256i isAToYa = _mm256_cmpeq_epi8(_mm256_min_epu8(letters, Bytes(0xC0)), Bytes(0xC0));
    if (Mask(_mm256_or_si256(isAToYa, _mm256_or_si256(isYo, isSmallYo))) != 0xFFFFFFFFu) {
      // A mixed block a byte at a time.
      const unsigned char* stepEnd = in + 32;
      while (in < stepEnd && plain::EncodeOneUtf8(in, out)) {
      }
      if (in != stepEnd) break;
      continue;
    }
    // р to я (0xF0 and above) and ё lead with 0xD1, the others with 0xD0;
    // р to я lose 0x70, А to п 0x30; Ё and ё are 0x81 and 0x91 after their leads.
    __m256i upper = _mm256_cmpeq_epi8(_mm256_min_epu8(letters, Bytes(0xF0)), Bytes(0xF0));
    __m256i leads = _mm256_sub_epi8(Bytes(0xD0), _mm256_or_si256(upper, isSmallYo));
    __m256i trails = _mm256_sub_epi8(letters, _mm256_blendv_epi8(Bytes(0x30), Bytes(0x70), upper));
    trails = _mm256_blendv_epi8(trails, Bytes(0x81), isYo);
    trails = _mm256_blendv_epi8(trails, Bytes(0x91), isSmallYo);
    // Interleaved within each lane; the lanes' halves put back in order.
    __m256i low = _mm256_unpacklo_epi8(leads, trails), high = _mm256_unpackhi_epi8(leads, trails);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(low, high, 0x31));
    in += 32;
    out += 64;
  }
  inPlace = in;
  outPlace = out;
}

}  // namespace text

#endif
