#include "Conversion.h"

#include <cstring>
#include <string>

#include "../Streams.h"
#include "CharsetName.h"
#include "console/InputBlock.h"
#include "text/Characters.h"
#include "text/Cp1251.h"

namespace console::conversion {

using text::CarriageReturn;
using text::LineFeed;

bool DecodesInput = false;
bool EncodesOutput = false;
Encoder OutputEncoder;
Encoder LocaleTextEncoder;

namespace {

constexpr unsigned char Unknown = '?';

using text::CodePointOf;

// The byte a decoded code point becomes: its Windows-1251 byte, or "?".
unsigned char DecodedByte(char32_t code) {
  if (code >= 0x400 && code < 0x480) return text::CyrillicBlockBytes.of[code - 0x400];
  int byte = text::Cp1251ByteOf(code);  // -1 for NoCodePoint and Replacement too
  return byte < 0 ? Unknown : static_cast<unsigned char>(byte);
}

// The byte that a Windows-1251 byte is read as: itself, but for 0x98,
// which stands for no character.
unsigned char ReadAs(unsigned char byte) { return byte != 0 && CodePointOf(byte) == 0 ? Unknown : byte; }

// The sets the edge converts itself, by their folded names.
struct BuiltIn {
  const char* folded;
  CharsetKind kind;
};
constexpr BuiltIn BuiltIns[] = {
    {"UTF8", CharsetKind::Utf8},       {"UTF16", CharsetKind::Utf16},        {"UTF16LE", CharsetKind::Utf16Le},
    {"UTF16BE", CharsetKind::Utf16Be}, {"UTF32", CharsetKind::Utf32},        {"UTF32LE", CharsetKind::Utf32Le},
    {"UTF32BE", CharsetKind::Utf32Be}, {"CP1251", CharsetKind::Windows1251}, {"WINDOWS1251", CharsetKind::Windows1251},
};

bool FindBuiltIn(const std::string& folded, Charset& charset) {
  for (const BuiltIn& builtIn : BuiltIns) {
    if (folded == builtIn.folded) {
      charset.kind = builtIn.kind;
      return true;
    }
  }
  return false;
}

// --- Input ------------------------------------------------------------------

// Each raw byte decodes to at most two (an LF to CR LF), so that half a
// block of raw bytes always fits the console's block.
constexpr std::size_t RawCapacity = InputBlockSize / 2;
unsigned char RawInput[RawCapacity];
std::size_t Pending = 0;
bool RawInputEnded = false;

CharsetKind InputKind = CharsetKind::Windows1251;
void* InputDecoder = nullptr;
// The Windows-1251 byte of each byte of a single-byte set, or of
// Windows-1251 itself.
ByteMap InputBytes;
bool InputBigEndian = false;
bool AfterCarriageReturn = false;
bool AtStart = true;

// Puts one decoded byte, an LF not after a CR as CR LF.
inline void Put(unsigned char*& out, unsigned char byte) {
  if (byte == LineFeed && !AfterCarriageReturn) *out++ = CarriageReturn;
  *out++ = byte;
  AfterCarriageReturn = byte == CarriageReturn;
}

// A code unit of size bytes, in the order given, written and read.
std::size_t UnitOf(char32_t code, std::size_t size, bool bigEndian, unsigned char* bytes) {
  for (std::size_t k = 0; k < size; ++k)
    bytes[bigEndian ? size - 1 - k : k] = static_cast<unsigned char>(code >> (8 * k));
  return size;
}
char32_t UnitAt(const unsigned char* at, std::size_t size, bool bigEndian) {
  char32_t code = 0;
  for (std::size_t k = 0; k < size; ++k) code |= static_cast<char32_t>(at[bigEndian ? size - 1 - k : k]) << (8 * k);
  return code;
}

// A byte-order mark at the very start is dropped; false while too few bytes
// have come to tell.
bool SkipByteOrderMark(const unsigned char*& in, const unsigned char* end, bool atEnd, const unsigned char* mark,
                       std::size_t size) {
  if (!AtStart) return true;
  std::size_t have = static_cast<std::size_t>(end - in) < size ? static_cast<std::size_t>(end - in) : size;
  bool markSoFar = std::memcmp(in, mark, have) == 0;
  if (markSoFar && have < size && !atEnd) return false;
  if (markSoFar && have == size) in += size;
  AtStart = false;
  return true;
}

// In UTF-16 and UTF-32, by code units of unit bytes: where the set's name
// leaves the order open, a mark at the very start chooses it, big-endian
// without one; the mark is dropped. False while too few bytes have come to
// tell.
bool TakeByteOrder(const unsigned char*& in, const unsigned char* end, bool atEnd, std::size_t unit, bool orderOpen) {
  unsigned char littleEndianMark[4], bigEndianMark[4];
  UnitOf(0xFEFF, unit, false, littleEndianMark);
  UnitOf(0xFEFF, unit, true, bigEndianMark);
  auto have = static_cast<std::size_t>(end - in);
  if (AtStart && orderOpen) {
    if (have < unit && !atEnd) return false;
    InputBigEndian = have < unit || std::memcmp(in, littleEndianMark, unit) != 0;
  }
  return SkipByteOrderMark(in, end, atEnd, InputBigEndian ? bigEndianMark : littleEndianMark, unit);
}

// The bytes of a single-byte set, or of Windows-1251, through their map.
void DecodeBytes(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
  while (in != end) {
    unsigned char* before = out;
    conversion::DecodeBytes(in, end, out, InputBytes);
    if (out != before) AfterCarriageReturn = out[-1] == CarriageReturn;
    if (in != end) Put(out, InputBytes.of[*in++]);  // an LF alone
  }
}

// One UTF-8 character at in, which the fast case did not take: its byte, or
// one "?" for a malformed sequence (as far as it runs as the start of a
// well-formed one, or its first byte alone). False where it is cut off by
// end and more input may come.
bool DecodeOneUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  unsigned char lead = in[0];
  if (lead < 0x80) {
    Put(out, lead);
    ++in;
    return true;
  }
  std::size_t trailing = 0;
  char32_t code = 0;
  unsigned char lowest = 0x80, highest = 0xBF;  // of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) lowest = 0xA0;   // no overlong forms
    if (lead == 0xED) highest = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    code = lead & 0x07;
    if (lead == 0xF0) lowest = 0x90;
    if (lead == 0xF4) highest = 0x8F;  // nothing past U+10FFFF
  } else {
    Put(out, Unknown);
    ++in;
    return true;
  }
  std::size_t k = 1;
  for (; k <= trailing; ++k) {
    if (in + k == end) {
      if (!atEnd) return false;
      break;
    }
    unsigned char trail = in[k];
    if (trail < lowest || trail > highest) break;
    code = (code << 6) | (trail & 0x3F);
    lowest = 0x80;
    highest = 0xBF;
  }
  Put(out, k > trailing ? DecodedByte(code) : Unknown);
  in += k;
  return true;
}

void DecodeUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  static constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  if (!SkipByteOrderMark(in, end, atEnd, ByteOrderMark, 3)) return;
  while (in != end) {
    unsigned char* before = out;
    DecodeCyrillicUtf8(in, end, out);
    if (out != before) AfterCarriageReturn = out[-1] == CarriageReturn;
    if (in == end || !DecodeOneUtf8(in, end, out, atEnd)) return;
  }
}

// UTF-16 by code units of two bytes: a surrogate pair is one character
// (which Windows-1251 lacks), a lone surrogate or a last odd byte one "?",
// and so is a pair cut off by the end.
void DecodeUtf16(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  if (!TakeByteOrder(in, end, atEnd, 2, InputKind == CharsetKind::Utf16)) return;
  while (end - in >= 2) {
    unsigned char* before = out;
    DecodeCyrillicUtf16(in, end, out, InputBigEndian);
    if (out != before) AfterCarriageReturn = out[-1] == CarriageReturn;
    if (end - in < 2) break;
    char32_t unit = UnitAt(in, 2, InputBigEndian);
    if (unit < 0xD800 || unit > 0xDFFF) {
      Put(out, DecodedByte(unit));
      in += 2;
      continue;
    }
    bool high = unit <= 0xDBFF;
    if (high && end - in < 4) {
      if (!atEnd) return;  // its low surrogate may yet come
      // A last odd byte that may start the low surrogate (any, in little-endian order) cuts the pair off.
      if (end - in == 3 && (!InputBigEndian || (in[2] & 0xFC) == 0xDC)) in = end - 1;
    }
    char32_t next = end - in >= 4 ? UnitAt(in + 2, 2, InputBigEndian) : 0;
    bool pair = high && next >= 0xDC00 && next <= 0xDFFF;
    Put(out, Unknown);
    in += end - in == 1 ? 1 : pair ? 4 : 2;
  }
  if (atEnd && in != end) {
    Put(out, Unknown);
    in = end;
  }
}

// UTF-32 by code units of four bytes: a unit past U+10FFFF or a surrogate
// is one "?", and so are the last one to three bytes.
void DecodeUtf32(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  if (!TakeByteOrder(in, end, atEnd, 4, InputKind == CharsetKind::Utf32)) return;
  for (; end - in >= 4; in += 4) {
    char32_t unit = UnitAt(in, 4, InputBigEndian);
    Put(out, unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF) ? Unknown : DecodedByte(unit));
  }
  if (atEnd && in != end) {
    Put(out, Unknown);
    in = end;
  }
}

void DecodeSystem(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  char32_t codes[1024];
  for (;;) {
    std::size_t count = DecodeSystemStream(InputDecoder, in, end, codes, std::size(codes), atEnd);
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) Put(out, DecodedByte(codes[i]));
  }
}

// Decodes what is pending and the count bytes just read after it into out.
std::size_t Decode(std::size_t count, unsigned char* out, bool atEnd) {
  const unsigned char* in = RawInput;
  const unsigned char* end = RawInput + Pending + count;
  unsigned char* start = out;
  switch (InputKind) {
    case CharsetKind::Utf8: DecodeUtf8(in, end, out, atEnd); break;
    case CharsetKind::Utf16:
    case CharsetKind::Utf16Le:
    case CharsetKind::Utf16Be: DecodeUtf16(in, end, out, atEnd); break;
    case CharsetKind::Utf32:
    case CharsetKind::Utf32Le:
    case CharsetKind::Utf32Be: DecodeUtf32(in, end, out, atEnd); break;
    case CharsetKind::System:
      if (InputDecoder) {
        DecodeSystem(in, end, out, atEnd);
        break;
      }
      [[fallthrough]];
    case CharsetKind::Windows1251: DecodeBytes(in, end, out); break;
  }
  Pending = static_cast<std::size_t>(end - in);
  if (atEnd) Pending = 0;  // nothing is left to finish what is cut off
  std::memmove(RawInput, in, Pending);
  return static_cast<std::size_t>(out - start);
}

// --- Output -----------------------------------------------------------------

// The bytes past size are written out too, and then written over.
void SetEncoded(EncodedByte& encoded, const unsigned char* bytes, std::size_t size) {
  std::memset(encoded.bytes, 0, MaxEncodedSize);
  std::memcpy(encoded.bytes, bytes, size);
  encoded.size = static_cast<unsigned char>(size);
}

// UTF-8 of a code point of the Basic Multilingual Plane, where all of
// Windows-1251's lie.
std::size_t Utf8Of(char32_t code, unsigned char* bytes) {
  if (code < 0x80) {
    bytes[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
  bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return 3;
}

// The bytes of one code point in the set, at most MaxEncodedSize; 0 where
// it lacks it.
std::size_t BytesOf(const Charset& charset, char32_t code, unsigned char* bytes) {
  switch (charset.kind) {
    case CharsetKind::Windows1251: bytes[0] = DecodedByte(code); return 1;
    case CharsetKind::Utf8: return Utf8Of(code, bytes);
    case CharsetKind::Utf16:
    case CharsetKind::Utf16Le: return UnitOf(code, 2, false, bytes);
    case CharsetKind::Utf16Be: return UnitOf(code, 2, true, bytes);
    case CharsetKind::Utf32:
    case CharsetKind::Utf32Le: return UnitOf(code, 4, false, bytes);
    case CharsetKind::Utf32Be: return UnitOf(code, 4, true, bytes);
    case CharsetKind::System: return EncodeSystemCharacter(charset.system.encoder, code, bytes);
  }
  return 0;
}

EncoderKind KindOf(const Charset& charset) {
  switch (charset.kind) {
    case CharsetKind::Utf8: return EncoderKind::Utf8;
    case CharsetKind::Utf16:
    case CharsetKind::Utf16Le: return EncoderKind::Utf16Le;
    case CharsetKind::Utf16Be: return EncoderKind::Utf16Be;
    case CharsetKind::Utf32:
    case CharsetKind::Utf32Le:
    case CharsetKind::Utf32Be: return EncoderKind::Table;
    case CharsetKind::Windows1251:
    case CharsetKind::System: break;
  }
  return EncoderKind::Bytes;  // made Table below where a byte takes more
}

// Writes a byte as the encoder writes it alone.
inline void PutEncoded(const Encoder& encoder, unsigned char c, unsigned char*& out) {
  if (encoder.kind == EncoderKind::Bytes) {
    *out++ = encoder.bytes.of[c];
    return;
  }
  std::memcpy(out, encoder.of[c].bytes, MaxEncodedSize);
  out += encoder.of[c].size;
}

// Encodes a run of the bytes that the encoder's kind takes a block at a
// time, as much as fits before roomEnd.
void EncodeRun(const Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
               const unsigned char* roomEnd) {
  auto room = static_cast<std::size_t>(roomEnd - out);
  std::size_t fits = encoder.kind == EncoderKind::Bytes ? room : room / 2;
  const unsigned char* runEnd = static_cast<std::size_t>(end - in) < fits ? end : in + fits;
  switch (encoder.kind) {
    case EncoderKind::Bytes: EncodeBytes(in, runEnd, out, encoder.bytes); break;
    case EncoderKind::Utf8: EncodeUtf8(in, runEnd, out); break;
    case EncoderKind::Utf16Le: EncodeUtf16(in, runEnd, out, false); break;
    case EncoderKind::Utf16Be: EncodeUtf16(in, runEnd, out, true); break;
    case EncoderKind::Table: break;
  }
}

}  // namespace

Opened FindCharset(const char* name, Charset& charset) {
  std::string folded = FoldedCharsetName(name);
  if (folded.empty()) return Opened::Unknown;
  if (folded == "LOCALE") {
    const char* terminal = platform::TerminalCharsetName();
    if (!terminal) return Opened::Unknown;
    name = terminal;
    folded = FoldedCharsetName(name);
  }
  if (FindBuiltIn(folded, charset)) return Opened::Yes;
  Opened opened = OpenSystemCharset(name, charset.system);
  if (opened != Opened::Yes) return opened;
  if (charset.system.sameAs) return FindBuiltIn(charset.system.sameAs, charset) ? opened : Opened::Unknown;
  // What the set lacks is written as "?", which it must have, as one byte
  // that reads back as "?".
  unsigned char question[MaxCharacterSize];
  if (EncodeSystemCharacter(charset.system.encoder, Unknown, question) != 1 ||
      (charset.system.singleByte && charset.system.codePoints[question[0]] != Unknown))
    return Opened::NotConverted;
  charset.kind = CharsetKind::System;
  return opened;
}

bool ConvertsTerminals(Charset& charset) {
  charset = Charset{};
  const char* name = platform::TerminalCharsetName();
  if (!name) return false;
  // Where the system has no converter for it, the raw bytes are the best left.
  if (FindCharset(name, charset) != Opened::Yes) charset = Charset{};
  return true;
}

void DecodeInput(const Charset& charset) {
  DecodesInput = true;
  Pending = 0;
  RawInputEnded = false;
  AfterCarriageReturn = false;
  AtStart = true;
  InputKind = charset.kind;
  InputDecoder = charset.system.decoder;
  if (InputDecoder) StartSystemStream(InputDecoder);
  InputBigEndian = charset.kind != CharsetKind::Utf16Le && charset.kind != CharsetKind::Utf32Le;
  bool chart = charset.kind == CharsetKind::System && charset.system.singleByte;
  for (int byte = 0; byte < 256; ++byte)
    InputBytes.of[byte] =
        chart ? DecodedByte(charset.system.codePoints[byte]) : ReadAs(static_cast<unsigned char>(byte));
}

std::size_t Read(unsigned char* out, int& error) {
  while (!RawInputEnded) {
    std::size_t count = platform::Read(RawInput + Pending, RawCapacity - Pending, error);
    if (error != 0) return 0;
    RawInputEnded = count == 0;
    if (std::size_t decoded = Decode(count, out, RawInputEnded); decoded > 0) return decoded;
  }
  return 0;
}

bool SetUpEncoder(Encoder& encoder, const Charset& charset, bool lfLineEnds) {
  encoder.lfLineEnds = lfLineEnds;
  encoder.carriageReturnPending = false;
  encoder.kind = KindOf(charset);
  encoder.markSize = 0;
  if (charset.kind == CharsetKind::Utf16 || charset.kind == CharsetKind::Utf32) {
    // One mark at the start, and the order that Windows and Linux on x86-64 and ARM64 write.
    encoder.markSize =
        static_cast<unsigned char>(UnitOf(0xFEFF, charset.kind == CharsetKind::Utf16 ? 2 : 4, false, encoder.mark));
  }
  bool oneByteEach = true;
  for (int byte = 0; byte < 256; ++byte) {
    auto c = static_cast<unsigned char>(byte);
    char32_t code = CodePointOf(c);
    if (code == 0 && byte != 0) code = Unknown;  // 0x98 stands for no character
    unsigned char bytes[MaxEncodedSize];
    std::size_t size = BytesOf(charset, code, bytes);
    if (size == 0) size = BytesOf(charset, Unknown, bytes);  // every set taken has "?"
    SetEncoded(encoder.of[byte], bytes, size);
    encoder.bytes.of[byte] = bytes[0];
    oneByteEach = oneByteEach && size == 1;
  }
  if (encoder.kind == EncoderKind::Bytes && !oneByteEach) encoder.kind = EncoderKind::Table;
  return charset.kind != CharsetKind::Windows1251 || lfLineEnds;
}

void EncodeOutput(const Charset& charset, bool lfLineEnds) {
  EncodesOutput = SetUpEncoder(OutputEncoder, charset, lfLineEnds);
}

std::size_t Encode(Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room) {
  unsigned char* start = out;
  if (encoder.markSize > 0 && in != end) {
    std::memcpy(out, encoder.mark, encoder.markSize);
    out += encoder.markSize;
    room -= encoder.markSize;
    encoder.markSize = 0;
  }
  unsigned char* roomEnd = out + room;
  unsigned char* last = roomEnd - MaxEncodedSize;  // a whole encoded byte still fits before it
  if (encoder.carriageReturnPending && in != end) {
    encoder.carriageReturnPending = false;
    if (*in != LineFeed) PutEncoded(encoder, CarriageReturn, out);
  }
  while (in != end && out <= last) {
    const unsigned char* before = in;
    EncodeRun(encoder, in, end, out, roomEnd);
    if (in != before) continue;
    unsigned char c = *in++;
    if (c == CarriageReturn && encoder.lfLineEnds) {
      if (in == end) {
        encoder.carriageReturnPending = true;
        break;
      }
      if (*in == LineFeed) continue;
    }
    PutEncoded(encoder, c, out);
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t EncodeEnd(Encoder& encoder, unsigned char* out) {
  if (!encoder.carriageReturnPending) return 0;
  encoder.carriageReturnPending = false;
  unsigned char* start = out;
  PutEncoded(encoder, CarriageReturn, out);
  return static_cast<std::size_t>(out - start);
}

}  // namespace console::conversion
