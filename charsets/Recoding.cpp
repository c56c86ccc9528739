#include "Recoding.h"

#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Forms.h"

namespace charsets {

using text::CarriageReturn;
using text::CyrillicBlockBytes;
using text::LineFeed;

// The steps of one character that the plain and the AVX2 forms both take.
namespace plain {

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

// One unit of DecodeCyrillicUtf16's kind at in (end - in >= 2) of the run
// that starts at begin: decoded, and true; false for any other.
inline bool DecodeOneCyrillicUtf16(const unsigned char*& in, const unsigned char* begin, unsigned char*& out,
                                   bool bigEndian) {
  char32_t unit = UnitAt(in, 2, bigEndian);
  if (unit < 0x80 && (unit != LineFeed || (in != begin && UnitAt(in - 2, 2, bigEndian) == CarriageReturn)))
    *out++ = static_cast<unsigned char>(unit);
  else if (unit - 0x400 < 0x80)
    *out++ = CyrillicBlockBytes.of[unit - 0x400];
  else
    return false;
  in += 2;
  return true;
}

// One unit of DecodeCyrillicUtf32's kind at in (end - in >= 4) of the run
// that starts at begin: decoded, and true; false for any other.
inline bool DecodeOneCyrillicUtf32(const unsigned char*& in, const unsigned char* begin, unsigned char*& out,
                                   bool bigEndian) {
  char32_t unit = UnitAt(in, 4, bigEndian);
  if (unit < 0x80 && (unit != LineFeed || (in != begin && UnitAt(in - 4, 4, bigEndian) == CarriageReturn)))
    *out++ = static_cast<unsigned char>(unit);
  else if (unit - 0x400 < 0x80)
    *out++ = CyrillicBlockBytes.of[unit - 0x400];
  else
    return false;
  in += 4;
  return true;
}

// The code point of a byte of EncodeUtf8's kind, ASCII other than CR or a
// Russian letter; 0 for any other.
inline char32_t RussianCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte != CarriageReturn ? byte : 0;
  return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8 ? text::CodePointOf(byte) : 0;
}

// One byte of EncodeUtf8's kind at in: encoded, and true; false for any
// other.
inline bool EncodeOneUtf8(const unsigned char*& in, unsigned char*& out) {
  if (*in < 0x80 && *in != CarriageReturn) {
    *out++ = *in++;
    return true;
  }
  char32_t code = RussianCodePoint(*in);
  if (code == 0) return false;
  *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
  *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  ++in;
  return true;
}

// One byte of EncodeUtf16's kind at in: encoded, and true; false for any
// other.
inline bool EncodeOneUtf16(const unsigned char*& in, unsigned char*& out, bool bigEndian) {
  char32_t code = RussianCodePoint(*in);
  if (code == 0 && *in != 0) return false;
  out[bigEndian ? 0 : 1] = static_cast<unsigned char>(code >> 8);
  out[bigEndian ? 1 : 0] = static_cast<unsigned char>(code);
  out += 2;
  ++in;
  return true;
}

}  // namespace plain

}  // namespace charsets

// The AVX2 forms, which the plain forms below let go first.
#include "RecodingAvx2.inc"

namespace charsets {

// Each conversion is its plain loop of one character a step, from where
// its AVX2 form stopped: in locals, which the stores through out cannot be.

void DecodeCyrillicUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  const unsigned char* begin = inPlace;
  AVX2_FORM_FIRST(avx2::DecodeCyrillicUtf8(inPlace, end, outPlace));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (in != end && plain::DecodeOneCyrillicUtf8(in, begin, end, out)) {
  }
  inPlace = in;
  outPlace = out;
}

void DecodeCyrillicUtf16(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                         bool bigEndian) {
  const unsigned char* begin = inPlace;
  AVX2_FORM_FIRST(avx2::DecodeCyrillicUtf16(inPlace, end, outPlace, bigEndian));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (end - in >= 2 && plain::DecodeOneCyrillicUtf16(in, begin, out, bigEndian)) {
  }
  inPlace = in;
  outPlace = out;
}

void DecodeCyrillicUtf32(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                         bool bigEndian) {
  const unsigned char* begin = inPlace;
  AVX2_FORM_FIRST(avx2::DecodeCyrillicUtf32(inPlace, end, outPlace, bigEndian));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (end - in >= 4 && plain::DecodeOneCyrillicUtf32(in, begin, out, bigEndian)) {
  }
  inPlace = in;
  outPlace = out;
}

void DecodeBytes(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                 const ByteMap& map) {
  const unsigned char* begin = inPlace;
  AVX2_FORM_FIRST(avx2::DecodeBytes(inPlace, end, outPlace, map));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  for (; in != end; ++in) {
    unsigned char byte = map.of[*in];
    if (byte == LineFeed && (in == begin || map.of[in[-1]] != CarriageReturn)) break;
    *out++ = byte;
  }
  inPlace = in;
  outPlace = out;
}

void EncodeBytes(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace,
                 const ByteMap& map) {
  AVX2_FORM_FIRST(avx2::EncodeBytes(inPlace, end, outPlace, map));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  for (; in != end && *in != CarriageReturn; ++in) *out++ = map.of[*in];
  inPlace = in;
  outPlace = out;
}

void EncodeUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  AVX2_FORM_FIRST(avx2::EncodeUtf8(inPlace, end, outPlace));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (in != end && plain::EncodeOneUtf8(in, out)) {
  }
  inPlace = in;
  outPlace = out;
}

void EncodeUtf16(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace, bool bigEndian) {
  AVX2_FORM_FIRST(avx2::EncodeUtf16(inPlace, end, outPlace, bigEndian));
  const unsigned char* in = inPlace;
  unsigned char* out = outPlace;
  while (in != end && plain::EncodeOneUtf16(in, out, bigEndian)) {
  }
  inPlace = in;
  outPlace = out;
}

}  // namespace charsets
