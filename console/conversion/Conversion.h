// The edge between the program's Windows-1251 and another character set: a
// terminal's (the locale's, on POSIX systems) or the one that --encoding
// names for pipes and files. Console.cpp reads decoded input from it and
// writes output through its encoder. UTF-8, UTF-16 and Windows-1251 it
// converts itself; any other set through the system's converters, one for
// each stream, kept for the run, or through a table where the set is shown
// to be single-byte and stateless. Not part of the console's interface.
#pragma once

#include <cstddef>

#include "../Platform.h"
#include "text/Recoding.h"

namespace console::conversion {

enum class CharsetKind {
  Windows1251,  // the program's own: only line ends change, and 0x98 is "?"
  Utf8,
  Utf16,    // a byte-order mark at the start chooses the order; big-endian without
  Utf16Le,  // little-endian
  Utf16Be,  // big-endian
  System,   // the system's converters, or its chart where system.singleByte
};

struct Charset {
  CharsetKind kind = CharsetKind::Windows1251;
  platform::SystemCharset system;
};

// The set the user calls name: "locale" for the terminal's, or a set's name
// (folded as CharsetName.h says).
using platform::Opened;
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

// The longest that one Windows-1251 byte is made through a table.
inline constexpr std::size_t MaxEncodedSize = 8;

struct EncodedByte {
  unsigned char bytes[MaxEncodedSize];
  unsigned char size;
};

// What each Windows-1251 byte is written as, and whether CR LF is written
// as LF (the CR of a CR LF split between two writes waiting in
// carriageReturnPending). In UTF-8, runs of letters and of ASCII are
// encoded a block at a time; a set whose encoder keeps a state goes through
// the system's encoder, stream; UTF-16 starts with its byte-order mark.
struct Encoder {
  EncodedByte of[256];
  bool utf8 = false;
  // Where every byte is encoded alone as one byte: those bytes.
  bool singleByte = false;
  text::ByteMap bytes;
  bool lfLineEnds = false;
  bool carriageReturnPending = false;
  void* stream = nullptr;
  unsigned char mark[2] = {};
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
// What ends the output: a CR held back, what the system's encoder holds.
// At most 64 bytes into out.
std::size_t EncodeEnd(Encoder& encoder, unsigned char* out);

}  // namespace console::conversion
