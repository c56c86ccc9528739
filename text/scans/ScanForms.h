// The two forms of each scan of text/Scan.h, and the flag that chooses
// between them: plain::, the loop of one byte a step that is the scan's
// contract and runs everywhere, and avx2::, which compares 32 bytes at a time
// (ScanAvx2.cpp). Private to the text layer and its tests: the tests set
// forms::Avx2 to false to try the plain forms on a processor that has AVX2.
#pragma once

#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Recoding.h"
#include "text/Scan.h"

// Where the compiler can target AVX2 for single functions.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TEXT_AVX2_FORMS 1
#endif

namespace text {

namespace forms {
// Whether the scans take their AVX2 forms: set once, at start, to whether the
// processor has AVX2; false where no AVX2 forms are built.
extern bool Avx2;
}  // namespace forms

namespace plain {

inline const unsigned char* FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                           unsigned char b) {
  while (begin != end && *begin != a && *begin != b) ++begin;
  return begin;
}

inline const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (begin != end && *begin == c) ++begin;
  return begin;
}

inline const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] != c) --end;
  return end;
}

inline const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] == c) --end;
  return end;
}

inline const unsigned char* MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                           const ByteSet& stops) {
  for (; begin != end && !stops[*begin]; ++begin) seen[*begin] = true;
  return begin;
}

inline const unsigned char* MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                               unsigned char stop) {
  for (; end != begin && end[-1] != stop; --end) seen[end[-1]] = true;
  return end;
}

// One character of DecodeCyrillicUtf8's kind at in (in != end) of the run
// that starts at begin: decoded, and true; false for any other.
inline bool DecodeOneCyrillicUtf8(const unsigned char*& in, const unsigned char* begin, const unsigned char* end,
                                  unsigned char*& out) {
  unsigned char lead = *in;
  if (lead < 0x80 && (lead != LineFeed || (in != begin && in[-1] == CarriageReturn))) {
    *out++ = lead;
    ++in;
    return true;
  }
  if ((lead & 0xFE) == 0xD0 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
    *out++ = CyrillicBlockBytes.of[((lead & 1) << 6) | (in[1] & 0x3F)];
    in += 2;
    return true;
  }
  return false;
}

inline void DecodeCyrillicUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  const unsigned char* in = inPlace;  // in locals, which the stores through out cannot be
  unsigned char* out = outPlace;
  while (in != end && DecodeOneCyrillicUtf8(in, inPlace, end, out)) {
  }
  inPlace = in;
  outPlace = out;
}

// One unit of DecodeCyrillicUtf16's kind at in (end - in >= 2) of the run
// that starts at begin: decoded, and true; false for any other.
inline bool DecodeOneCyrillicUtf16(const unsigned char*& in, const unsigned char* begin, unsigned char*& out,
                                   bool bigEndian) {
  auto unitAt = [bigEndian](const unsigned char* at) {
    return bigEndian ? static_cast<unsigned>(at[0] << 8 | at[1]) : static_cast<unsigned>(at[1] << 8 | at[0]);
  };
  unsigned unit = unitAt(in);
  if (unit < 0x80 && (unit != LineFeed || (in != begin && unitAt(in - 2) == CarriageReturn)))
    *out++ = static_cast<unsigned char>(unit);
  else if (unit - 0x400 < 0x80)
    *out++ = CyrillicBlockBytes.of[unit - 0x400];
  else
    return false;
  in += 2;
  return true;
}

inline void DecodeCyrillicUtf16(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                                bool bigEndian) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (end - in >= 2 && DecodeOneCyrillicUtf16(in, inPlace, out, bigEndian)) {
  }
  inPlace = in;
  outPlace = out;
}

// One byte of DecodeBytes at in of the run that starts at begin: decoded,
// and true; false for an LF alone.
inline bool DecodeOneByte(const unsigned char*& in, const unsigned char* begin, unsigned char*& out,
                          const ByteMap& map) {
  unsigned char byte = map.of[*in];
  if (byte == LineFeed && (in == begin || map.of[in[-1]] != CarriageReturn)) return false;
  *out++ = byte;
  ++in;
  return true;
}

inline void DecodeBytes(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                        const ByteMap& map) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (in != end && DecodeOneByte(in, inPlace, out, map)) {
  }
  inPlace = in;
  outPlace = out;
}

inline void EncodeUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  for (; in != end; ++in) {
    if (*in < 0x80 && *in != CarriageReturn) {
      *out++ = *in;
      continue;
    }
    if (*in < 0xC0 && *in != 0xA8 && *in != 0xB8) break;
    // А to п are U+0410 to U+043F, р to я U+0440 to U+044F, Ё U+0401, ё U+0451.
    char32_t code = *in == 0xA8 ? 0x401 : *in == 0xB8 ? 0x451 : 0x410 + (*in - 0xC0);
    *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  }
  inPlace = in;
  outPlace = out;
}

}  // namespace plain

#ifdef TEXT_AVX2_FORMS
namespace avx2 {
const unsigned char* FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                    unsigned char b);
const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c);
const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c);
const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c);
// Both pass over 64 bytes at a time while those are all already in seen (as
// most bytes of a long word are); a block holding a new byte, which happens
// at most 256 times a call, or the stop byte, is taken byte by byte.
const unsigned char* MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                    const ByteSet& stops);
const unsigned char* MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                        unsigned char stop);
// Takes 32 bytes at a step where they hold only such characters and the
// Cyrillic ones among them are letters (А to я, Ё, ё); any other block is
// taken a character at a time.
void DecodeCyrillicUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);
// Takes 32 units at a step where they are all ASCII or letters (А to я, Ё,
// ё); any other block is taken a unit at a time.
void DecodeCyrillicUtf16(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian);
// Looks 32 bytes up at a step, in the map's sixteen rows of sixteen.
void DecodeBytes(const unsigned char*& in, const unsigned char* end, unsigned char*& out, const ByteMap& map);
// Takes 32 bytes at a step where they are all ASCII or all letters; any
// other block a byte at a time.
void EncodeUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);
}  // namespace avx2
#endif

}  // namespace text
