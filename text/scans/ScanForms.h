// What the plain and the AVX2 forms of the scans and conversions share:
// the flag that chooses between them, and the steps of one character that
// both take. Each function of text/Scan.h and text/Recoding.h is defined in
// Scan.cpp or Recoding.cpp as its plain loop, which is its contract and runs
// everywhere, after one line that first lets its AVX2 form (of the same
// name, in namespace avx2, from ScanAvx2.inc or RecodingAvx2.inc, which
// those files include) go as far as it can where forms::Avx2 says so.
// Private to the text layer and its tests.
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
// Whether the AVX2 forms are taken: set once, at start, to whether the
// processor has AVX2; false where no AVX2 forms are built. Forcible for the
// tests and fuzz targets, which hold each form to the other on one machine.
extern bool Avx2;
// Whether the AVX2 forms of the marking scans pass over their blocks with
// AVX-512 VBMI, whose byte permute looks a byte up in a set of 256 bits in
// one step where AVX2 takes three: set once, at start, to whether the
// processor has it (with AVX-512 BW and VL); forcible as Avx2 is.
extern bool Vbmi;
}  // namespace forms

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
  char32_t unit = Utf16UnitAt(in, bigEndian);
  if (unit < 0x80 && (unit != LineFeed || (in != begin && Utf16UnitAt(in - 2, bigEndian) == CarriageReturn)))
    *out++ = static_cast<unsigned char>(unit);
  else if (unit - 0x400 < 0x80)
    *out++ = CyrillicBlockBytes.of[unit - 0x400];
  else
    return false;
  in += 2;
  return true;
}

// One byte of EncodeUtf8's kind at in: encoded, and true; false for any
// other.
inline bool EncodeOneUtf8(const unsigned char*& in, unsigned char*& out) {
  if (*in < 0x80 && *in != CarriageReturn) {
    *out++ = *in++;
    return true;
  }
  if (*in < 0xC0 && *in != 0xA8 && *in != 0xB8) return false;
  // А to п are U+0410 to U+043F, р to я U+0440 to U+044F, Ё U+0401, ё U+0451.
  char32_t code = *in == 0xA8 ? 0x401 : *in == 0xB8 ? 0x451 : 0x410 + (*in - 0xC0);
  *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
  *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  ++in;
  return true;
}

}  // namespace plain

// The first line of each plain form: its AVX2 form goes first, as far as it
// can, where forms::Avx2 says so.
#ifdef TEXT_AVX2_FORMS
#define AVX2_FORM_FIRST(call) \
  if (forms::Avx2) call
#else
#define AVX2_FORM_FIRST(call)
#endif

}  // namespace text
