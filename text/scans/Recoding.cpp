/*
 * Converts runs of text between encodings, stopping early at input the loops leave to the caller.
 * Each function moves the caller's two pointers past what it read and wrote, so the input pointer
 * shows where it stopped. No end of the output is passed, so the caller must have room for the
 * whole result.
 */
#include "text/Recoding.h"

#include "ScanForms.h"

// The AVX2 forms, which the plain forms below let go first.
#include "RecodingAvx2.inc"

namespace text {

// Each conversion is its plain loop of one character a step, from where
// its AVX2 form stopped: in locals, which the stores through out cannot be.

void DecodeCyrillicUtf8(const unsigned char*& inPlace, const unsigned char* end, unsigned char*& outPlace) {
  // Taken before the AVX2 form moves inPlace, so that the plain loop can still look back at bytes
  // that form consumed.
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
  // An odd last byte is half a code unit and stays unread.
  while (end - in >= 2 && plain::DecodeOneCyrillicUtf16(in, begin, out, bigEndian)) {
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
    // A line feed passes only just after a carriage return: 13, 10 are both written, while a lone
    // 10, or one that opens the run, stops the loop unwritten.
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
  // Tests the byte before mapping; in is left on the carriage return, with nothing written for it.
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

}  // namespace text
