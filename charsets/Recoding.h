// The fast cases of converting between another character set and
// Windows-1251: a Russian text is mostly ASCII and letters of the Cyrillic
// block, and a run of those is converted here a block at a time;
// Charsets.cpp takes every other character itself, one at a time. Each one's contract is the plain loop of one
// character a step (Recoding.cpp), which goes on from where the AVX2 form (32 characters at a time, RecodingAvx2.inc)
// stops; the tests hold the two at every length and alignment, as the text layer's scans are held.
//
// The decoders leave an LF alone to their caller, which decides what it
// becomes: they take an LF only just after a CR of the same run.
#pragma once

#include <cstddef>

#include "charsets/Charsets.h"

namespace charsets {

// The code unit of size bytes at at, in the order given: the one reader of
// UTF-16 and UTF-32 units, for the fast cases and the characters alike.
inline char32_t UnitAt(const unsigned char* at, std::size_t size, bool bigEndian) {
  char32_t code = 0;
  for (std::size_t k = 0; k < size; ++k) code |= static_cast<char32_t>(at[bigEndian ? size - 1 - k : k]) << (8 * k);
  return code;
}

// Decodes from in while each character is ASCII or a two-byte character of
// the Cyrillic block (U+0400 to U+047F, each to its byte of
// text::CyrillicBlockBytes), advancing in and out past what it decodes;
// stops at the first other byte, or at a two-byte character cut off by end.
// out must have room for end - in bytes, which the AVX2 form may write
// beyond the decoded bytes.
void DecodeCyrillicUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);

// Decodes from in, by code units of two bytes in the order given, while each
// unit is ASCII or in the Cyrillic block (to its byte of
// text::CyrillicBlockBytes), advancing in and out past what it decodes;
// stops at the first other unit, or at a last odd byte. out must have room
// for (end - in) / 2 bytes.
void DecodeCyrillicUtf16(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian);

// As DecodeCyrillicUtf16, by code units of four bytes; stops at the first
// other unit, or at the last one to three bytes. out must have room for
// (end - in) / 4 bytes.
void DecodeCyrillicUtf32(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian);

// Decodes each byte from in to its byte of map, advancing in and out past
// what it decodes; stops at a byte that map makes an LF (but for one just
// after a CR of the run). out must have room for end - in bytes.
void DecodeBytes(const unsigned char*& in, const unsigned char* end, unsigned char*& out, const ByteMap& map);

// Encodes each byte from in as its byte of map, advancing in and out past
// what it encodes; stops at a CR (the caller decides what a CR becomes).
// out must have room for end - in bytes.
void EncodeBytes(const unsigned char*& in, const unsigned char* end, unsigned char*& out, const ByteMap& map);

// Encodes from in while each byte is ASCII other than CR (the caller decides
// what a CR becomes), as it is, or a Russian letter (А to я, 0xC0 to 0xFF,
// and Ё and ё, 0xA8 and 0xB8), as its two UTF-8 bytes, advancing in and out
// past what it encodes; stops at the first other byte. out must have room
// for twice end - in bytes.
void EncodeUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);

// Encodes from in, as EncodeUtf8 takes its bytes, each as its UTF-16 code
// unit of two bytes in the order given, advancing in and out past what it
// encodes; stops at the first other byte. out must have room for twice
// end - in bytes.
void EncodeUtf16(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian);

}  // namespace charsets
