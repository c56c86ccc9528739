// The character sets that text may come and go in, in place of the
// programs' Windows-1251: a terminal's (the locale's, on POSIX systems) or
// the one that --encoding names for pipes and files. Everything here works
// on buffers that the caller gives, and does no input or output of its own:
// the console reads the streams and hands each block to a decoder, and
// writes what an encoder gives.
//
// The walk of a decode goes down this folder: Charsets.cpp converts UTF-8,
// UTF-16, UTF-32 and Windows-1251 itself, the runs of ASCII and letters a
// block at a time (Recoding.h), and any other set through the system's
// converters (SystemCharsets.h), which take only what is exact, by the rule
// that SystemCharsets.h states.
#pragma once

#include <cstddef>

#include "charsets/Found.h"

namespace charsets {

// The longest that one character is written in any set taken.
inline constexpr std::size_t MaxCharacterSize = 8;

// The byte that each byte of a single-byte set stands for in Windows-1251.
struct ByteMap {
  unsigned char of[256];
};

enum class CharsetKind {
  Windows1251,  // the programs' own: only line ends change, and 0x98 is "?"
  Utf8,
  Utf16,    // a byte-order mark at the start chooses the order; big-endian without
  Utf16Le,  // little-endian
  Utf16Be,  // big-endian
  Utf32,    // as Utf16, by code units of four bytes
  Utf32Le,
  Utf32Be,
  System,  // the system's converters, or its chart where system.singleByte
};

// A set that the system converts. Where it is singleByte, codePoints gives
// each byte's code point (0xFFFFFFFF for none) and decoder is null;
// otherwise decoder reads it as a stream. encoder writes each character
// alone. sameAs names a set that is converted here, where the system calls
// it by a name of its own (a code page's number).
struct SystemCharset {
  bool singleByte = false;
  char32_t codePoints[256] = {};
  void* decoder = nullptr;
  void* encoder = nullptr;
  const char* sameAs = nullptr;
};

struct Charset {
  CharsetKind kind = CharsetKind::Windows1251;
  SystemCharset system;
};

// The set the user calls name (folded as CharsetName.h says), where
// "locale" is the one called localeName (null where there is none). Sets
// the system converts are opened once and kept for the run.
Found FindCharset(const char* name, const char* localeName, Charset& charset);

// --- Decoding ---------------------------------------------------------------

// What a decoder keeps between blocks. Each character that Windows-1251
// lacks, and each malformed sequence, becomes "?"; an LF not after a CR
// becomes CR LF, as a Windows console gives a line end; a byte-order mark at
// the very start is dropped.
struct Decoder {
  CharsetKind kind = CharsetKind::Windows1251;
  void* system = nullptr;  // the system's stream, for a multi-byte set
  ByteMap bytes{};         // for Windows-1251 and single-byte sets
  bool bigEndian = false;
  bool afterCarriageReturn = false;
  bool atStart = true;
};

// Starts decoder afresh on a stream in charset.
void StartDecoding(Decoder& decoder, const Charset& charset);

// The least room that Decode needs to be sure of going on.
inline constexpr std::size_t MinimumDecodeRoom = 1024;

// Decodes from in towards end into out, writing at most room bytes, which
// is at least MinimumDecodeRoom; advances in past what it took and gives
// the number of bytes written. It stops where the next character may not
// fit, and, unless atEnd, before a character that end may have cut off:
// those bytes wait for the next call, with more after them. With atEnd,
// the input ends at end: a character cut off there is one "?", and what the
// system's decoder still holds back comes out once in is at end. A call
// that neither takes nor gives anything, with atEnd, has given all.
std::size_t Decode(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room, bool atEnd);

// --- Encoding ---------------------------------------------------------------

struct EncodedByte {
  unsigned char bytes[MaxCharacterSize];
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

// Sets encoder up for charset; false where it would change nothing, the
// bytes staying as they are.
bool SetUpEncoder(Encoder& encoder, const Charset& charset, bool lfLineEnds);

// The least room that Encode needs.
inline constexpr std::size_t MinimumEncodeRoom = 64;

// Encodes from in into out, which has room bytes (at least
// MinimumEncodeRoom), while there is room; advances in past what it took
// and gives the number of bytes written.
std::size_t Encode(Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room);
// What ends the output: a CR held back. At most MaxCharacterSize bytes into
// out.
std::size_t EncodeEnd(Encoder& encoder, unsigned char* out);

}  // namespace charsets
