// The edge between the program's Windows-1251 and another character set: a
// terminal's (the locale's, on POSIX systems) or the one that --encoding
// names for pipes and files. Console.cpp decodes what is read and encodes
// what is written through it; the platform says which character set each
// stream is in and how a set is found. Not part of the console's interface.
#pragma once

#include <cstddef>
#include <span>

namespace console::conversion {

enum class CharsetKind {
  Windows1251,  // the program's own: only line ends change
  Utf8,
  SingleByte,  // one byte a character, each one's code point in codePoints
  MultiByte,   // any other, through the platform's converters
};

// A byte of a single-byte set that stands for no character.
inline constexpr char32_t NoCodePoint = 0xFFFFFFFF;

struct Charset {
  CharsetKind kind = CharsetKind::Windows1251;
  char32_t codePoints[256] = {};
  // For MultiByte: the platform's converters to code points and from them.
  void* decoder = nullptr;
  void* encoder = nullptr;
};

// Back to no conversion at all, as at start.
void Reset();

// --- Input ------------------------------------------------------------------

// Whether standard input is decoded: its bytes are then read into
// RawRoom() and decoded into Windows-1251 by Decode. Each character that
// Windows-1251 lacks, and each malformed sequence, becomes "?"; an LF not
// after a CR becomes CR LF, as a Windows console gives a line end; a UTF-8
// byte-order mark at the very start is dropped.
extern bool DecodesInput;
void DecodeInput(const Charset& charset);

// Where the next read of standard input puts its bytes: after those still
// pending from the last read, which end in the first part of a character.
std::span<unsigned char> RawRoom();

// Decodes what is pending and the count bytes just read into RawRoom() into
// out, which has room for the console's whole input block; a character cut
// off at the end stays pending for the next read unless atEnd, when it is
// one "?". Gives the number of bytes written to out.
std::size_t Decode(std::size_t count, unsigned char* out, bool atEnd);

// --- Output -----------------------------------------------------------------

// The longest that one Windows-1251 byte is made in any character set.
inline constexpr std::size_t MaxEncodedSize = 8;

struct EncodedByte {
  unsigned char bytes[MaxEncodedSize];
  unsigned char size;
};

// What each Windows-1251 byte is written as, and whether CR LF is written
// as LF (the CR of a CR LF split between two writes waiting in
// carriageReturnPending); in UTF-8, runs of letters are encoded a block at a
// time (text::EncodeLettersUtf8).
struct Encoder {
  EncodedByte of[256];
  bool lettersInUtf8 = false;
  bool lfLineEnds = false;
  bool carriageReturnPending = false;
};

// The encoder of standard output where EncodesOutput, and the one for text
// meant for a person to read (console::WriteLocaleText).
extern bool EncodesOutput;
extern Encoder OutputEncoder;
extern Encoder LocaleTextEncoder;

// Sets encoder up for charset; false where it would change nothing, the
// bytes staying as they are.
bool SetUpEncoder(Encoder& encoder, const Charset& charset, bool lfLineEnds);
void EncodeOutput(const Charset& charset, bool lfLineEnds);

// Encodes from in into out, which has room bytes (at least twice
// MaxEncodedSize), while there is room; advances in past what it took and
// gives the number of bytes written.
std::size_t Encode(Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room);
// What the encoder still holds back at the end of the output: at most
// MaxEncodedSize bytes into out.
std::size_t EncodeEnd(Encoder& encoder, unsigned char* out);

}  // namespace console::conversion
