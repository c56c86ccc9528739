// The fast cases of converting between UTF-8 and Windows-1251: a Russian
// text is mostly ASCII and two-byte letters of the Cyrillic block, and a run
// of those is converted here a block at a time; the console's conversion
// takes every other character itself, one at a time. Each one's contract is
// the plain loop of one character a step (ScanForms.h), to which the tests
// hold the AVX2 form (32 bytes at a time) at every length and alignment, as
// the scans are held.
#pragma once

namespace text {

// Decodes from in while each character is ASCII (an LF only just after a
// CR of the run: the caller decides what an LF alone becomes), or a
// two-byte character of the Cyrillic block (U+0400 to U+047F, each to its
// byte of text::CyrillicBlockBytes), advancing in and out past what it
// decodes; stops at the first other byte, or at a two-byte character cut
// off by end. out must have room for end - in bytes, which the AVX2 form may
// write beyond the decoded bytes.
void DecodeCyrillicUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);

// Encodes from in while each byte is a Russian letter (А to я, 0xC0 to
// 0xFF, and Ё and ё, 0xA8 and 0xB8) as its two UTF-8 bytes, advancing in and out past what it encodes;
// stops at the first other byte. out must have room for twice end - in
// bytes.
void EncodeLettersUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out);

}  // namespace text
