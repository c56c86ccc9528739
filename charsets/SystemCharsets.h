// The character sets that the system converts, for Charsets.cpp, with one
// implementation file for each system: iconv on POSIX systems (Unix/), the
// code pages on Windows (Windows/). This is where the rule of which sets
// are taken stands; the manual pages and the guide point here.
//
// A set is taken only where it is read exactly on every input, valid or
// not, as a stream cut into pieces of any size:
// - single-byte sets, where every byte alone is one character or none, and a
//   run of bytes those characters in turn (EBCDIC too), read through their
//   chart;
// - multi-byte sets whose characters are each written alone as they are in
//   a run (no byte-order mark, no shift), whose bytes below 0x80 each read
//   alone as one character (no escape or shift byte), with space, full stop,
//   CR and LF among them as themselves and never inside a longer character,
//   and whose bytes each give at most MaxCodePointsPerByte code points. A
//   malformed sequence is then a byte that the set reads as the start of a
//   character, or holds as one cut off, with the bytes after it that stand
//   in their places in some character of the set, as far as its longest
//   character, but never a space, a full stop, a CR, an LF or a byte 26; or
//   any other byte alone; and it is one U+FFFD;
// and only where the set has "?", as one byte that reads back as "?". The
// rest (UTF-7, the ISO-2022 family, HZ, EBCDIC with shifts, UCS-2 and UCS-4
// under their own names) are NotConverted.
#pragma once

#include <cstddef>

#include "charsets/Charsets.h"
#include "text/Characters.h"

namespace charsets {

inline constexpr char32_t NoCodePoint = 0xFFFFFFFF;
inline constexpr char32_t Replacement = 0xFFFD;

// The bytes that decide words and sentences, which a multi-byte set taken
// must read alone as themselves.
inline bool DecidesWords(unsigned char byte) {
  return byte == text::Space || byte == text::FullStop || byte == text::CarriageReturn || byte == text::LineFeed;
}

// Whether a malformed sequence may take byte after its first byte: never
// one that decides words and sentences, nor byte 26, which ends the input.
inline bool MayContinueMalformed(unsigned char byte) { return !DecidesWords(byte) && byte != text::EndOfInput; }

// The most code points that one byte of a set taken gives, as TSCII's
// syllables do: the room of each call to the system's decoder is counted
// from it.
inline constexpr std::size_t MaxCodePointsPerByte = 4;

// Opens the system's converters for the set the user calls name (a name of
// letters, digits and the separators of set names, checked before), kept
// for the run: Yes, Unknown where the system has no set of that name,
// NotConverted where it has one that the rule above does not take,
// OutOfMemory where there was no memory to open it.
Found OpenSystemCharset(const char* name, SystemCharset& charset);

// Starts a stream afresh: what the decoder holds back from another is gone.
void StartSystemStream(void* decoder);

// Decodes from in into at most room code points, advancing in; each
// malformed sequence, and a character cut off by end where atEnd, is one
// U+FFFD. Without atEnd it stops before a character that end may have cut
// off; with it, what the decoder still holds back comes too. Gives the
// number of code points.
std::size_t DecodeSystemStream(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                               std::size_t room, bool atEnd);

// The bytes of one character, at most MaxCharacterSize; 0 where the set
// lacks it.
std::size_t EncodeSystemCharacter(void* encoder, char32_t code, unsigned char* bytes);

}  // namespace charsets
