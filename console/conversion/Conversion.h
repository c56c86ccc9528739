// The edge between the program's Windows-1251 and another character set: a
// terminal's (the locale's, on POSIX systems) or the one that --encoding
// names for pipes and files. Console.cpp reads decoded input from it and
// writes output through its encoder. The walk of a read goes down this
// folder: Conversion.cpp converts UTF-8, UTF-16, UTF-32 and Windows-1251
// itself, the runs of ASCII and letters a block at a time (Recoding.h), and
// any other set through the system's converters (SystemCharsets.h), which
// take only what the edge is exact with. Not part of the console's
// interface.
#pragma once

#include <cstddef>

#include "Recoding.h"
#include "SystemCharsets.h"
#include "console/Opened.h"

namespace console::conversion {

enum class CharsetKind {
  Windows1251,  // the program's own: only line ends change, and 0x98 is "?"
  Utf8,
  Utf16,    // a byte-order mark at the start chooses the order; big-endian without
  Utf16Le,  // little-endian
  Utf16Be,  // big-endian
  Utf32,    // as Utf16, by code units of four bytes
  Utf32Le,
  Utf32Be,
  System,  // the system's converters, or its chart where system.singleByte
};

struct Charset {
  CharsetKind kind = CharsetKind::Windows1251;
  SystemCharset system;
};

// The set the user calls name: "locale" for the terminal's, or a set's name
// (folded as CharsetName.h says).
Opened FindCharset(const char* name, Charset& charset);

// Whether this platform converts terminals (a Windows console is switched to
// code page 1251 instead); charset is the set their text is in, or raw
// Windows-1251 where they are not converted or the system has no converter
// for it.
bool ConvertsTerminals(Charset& charset);

// --- Input ------------------------------------------------------------------

// Whether standard input is decoded: it is then read through Read, in
// Windows-1251. Each character that Windows-1251 lacks, and each malformed
// sequence, becomes "?"; an LF not after a CR becomes CR LF, as a Windows
// console gives a line end; a byte-order mark at the very start is dropped.
extern bool DecodesInput;
void DecodeInput(const Charset& charset);

// Reads standard input through the platform and decodes it into out, which
// has room for the console's whole input block, until some of it is whole
// characters: a character cut off at the end of a read waits for the next,
// and at the end of the input is one "?". 0 at end of input, or on failure
// with the system's error number in error.
std::size_t Read(unsigned char* out, int& error);

// --- Output -----------------------------------------------------------------

// The longest that one Windows-1251 byte is written.
inline constexpr std::size_t MaxEncodedSize = MaxCharacterSize;

struct EncodedByte {
  unsigned char bytes[MaxEncodedSize];
  unsigned char size;
};

// How an encoder writes its bytes: each as one byte of its map (Windows-1251
// itself, single-byte sets); in UTF-8 or UTF-16, runs of letters and ASCII
// a block at a time and the rest through its table; or each through its
// table (UTF-32, multi-byte sets).
enum class EncoderKind { Bytes, Utf8, Utf16Le, Utf16Be, Table };

// What each Windows-1251 byte is written as, and whether CR LF is written
// as LF (the CR of a CR LF split between two writes waiting in
// carriageReturnPending); a byte-order mark, where the set starts with
// one, still to be written in mark.
struct Encoder {
  EncoderKind kind = EncoderKind::Bytes;
  ByteMap bytes;        // for Bytes
  EncodedByte of[256];  // for the others
  bool lfLineEnds = false;
  bool carriageReturnPending = false;
  unsigned char mark[4] = {};
  unsigned char markSize = 0;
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

// Encodes from in into out, which has room bytes (at least 64), while there
// is room; advances in past what it took and gives the number of bytes
// written.
std::size_t Encode(Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room);
// What ends the output: a CR held back. At most MaxEncodedSize bytes into
// out.
std::size_t EncodeEnd(Encoder& encoder, unsigned char* out);

}  // namespace console::conversion
