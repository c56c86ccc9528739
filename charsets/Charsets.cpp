#include "charsets/Charsets.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "Recoding.h"
#include "SystemCharsets.h"
#include "charsets/CharsetName.h"
#include "text/Characters.h"
#include "text/Cp1251.h"

namespace charsets {

using text::CarriageReturn;
using text::LineFeed;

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

// The sets converted here, by their folded names.
struct BuiltIn {
  std::string_view folded;
  CharsetKind kind;
};
constexpr BuiltIn BuiltIns[] = {
    {"UTF8", CharsetKind::Utf8},       {"UTF16", CharsetKind::Utf16},        {"UTF16LE", CharsetKind::Utf16Le},
    {"UTF16BE", CharsetKind::Utf16Be}, {"UTF32", CharsetKind::Utf32},        {"UTF32LE", CharsetKind::Utf32Le},
    {"UTF32BE", CharsetKind::Utf32Be}, {"CP1251", CharsetKind::Windows1251}, {"WINDOWS1251", CharsetKind::Windows1251},
};

bool FindBuiltIn(std::string_view folded, Charset& charset) {
  for (const BuiltIn& builtIn : BuiltIns) {
    if (folded == builtIn.folded) {
      charset.kind = builtIn.kind;
      return true;
    }
  }
  return false;
}

// --- Input ------------------------------------------------------------------

// The most bytes that one decoded character is put as: an LF as CR LF.
constexpr std::ptrdiff_t MostPut = 2;

// Puts one decoded byte, an LF not after a CR as CR LF.
inline void Put(Decoder& decoder, unsigned char*& out, unsigned char byte) {
  if (byte == LineFeed && !decoder.afterCarriageReturn) *out++ = CarriageReturn;
  *out++ = byte;
  decoder.afterCarriageReturn = byte == CarriageReturn;
}

// After a fast case, which puts no LF but after a CR: whether the last byte
// it put is a CR.
inline void NoteLastPut(Decoder& decoder, const unsigned char* before, const unsigned char* out) {
  if (out != before) decoder.afterCarriageReturn = out[-1] == CarriageReturn;
}

// Where a fast case that puts at most one byte for each unit of unit bytes
// may run, from in, so that what it puts fits before outEnd.
inline const unsigned char* RunEnd(const unsigned char* in, const unsigned char* end, const unsigned char* out,
                                   const unsigned char* outEnd, std::ptrdiff_t unit) {
  std::ptrdiff_t room = outEnd - out;
  return (end - in) / unit < room ? end : in + unit * room;
}

// A code unit of size bytes, in the order given, written.
std::size_t UnitOf(char32_t code, std::size_t size, bool bigEndian, unsigned char* bytes) {
  for (std::size_t k = 0; k < size; ++k)
    bytes[bigEndian ? size - 1 - k : k] = static_cast<unsigned char>(code >> (8 * k));
  return size;
}

// A byte-order mark at the very start is dropped; false while too few bytes
// have come to tell.
bool SkipByteOrderMark(Decoder& decoder, const unsigned char*& in, const unsigned char* end, bool atEnd,
                       const unsigned char* mark, std::size_t size) {
  if (!decoder.atStart) return true;
  std::size_t have = static_cast<std::size_t>(end - in) < size ? static_cast<std::size_t>(end - in) : size;
  bool markSoFar = have == 0 || std::memcmp(in, mark, have) == 0;
  if (markSoFar && have < size && !atEnd) return false;
  if (markSoFar && have == size) in += size;
  decoder.atStart = false;
  return true;
}

// In UTF-16 and UTF-32, by code units of unit bytes: where the set's name
// leaves the order open, a mark at the very start chooses it, big-endian
// without one; the mark is dropped. False while too few bytes have come to
// tell.
bool TakeByteOrder(Decoder& decoder, const unsigned char*& in, const unsigned char* end, bool atEnd, std::size_t unit,
                   bool orderOpen) {
  unsigned char littleEndianMark[4], bigEndianMark[4];
  UnitOf(0xFEFF, unit, false, littleEndianMark);
  UnitOf(0xFEFF, unit, true, bigEndianMark);
  auto have = static_cast<std::size_t>(end - in);
  if (decoder.atStart && orderOpen) {
    if (have < unit && !atEnd) return false;
    decoder.bigEndian = have < unit || std::memcmp(in, littleEndianMark, unit) != 0;
  }
  return SkipByteOrderMark(decoder, in, end, atEnd, decoder.bigEndian ? bigEndianMark : littleEndianMark, unit);
}

// The bytes of a single-byte set, or of Windows-1251, through their map.
void DecodeMapped(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                  const unsigned char* outEnd) {
  while (in != end && outEnd - out >= MostPut) {
    const unsigned char* runEnd = RunEnd(in, end, out, outEnd, 1);
    unsigned char* before = out;
    DecodeBytes(in, runEnd, out, decoder.bytes);
    NoteLastPut(decoder, before, out);
    if (in != runEnd && outEnd - out >= MostPut) Put(decoder, out, decoder.bytes.of[*in++]);  // an LF alone
  }
}

// One UTF-8 character at in: its byte, or one "?" for a malformed sequence
// (as far as it runs as the start of a well-formed one, or its first byte
// alone). False where it is cut off by end and more input may come.
bool DecodeOneUtf8(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                   bool atEnd) {
  unsigned char lead = in[0];
  if (lead < 0x80) {
    Put(decoder, out, lead);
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
    Put(decoder, out, Unknown);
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
  Put(decoder, out, k > trailing ? DecodedByte(code) : Unknown);
  in += k;
  return true;
}

void DecodeUtf8(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                const unsigned char* outEnd, bool atEnd) {
  static constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  if (!SkipByteOrderMark(decoder, in, end, atEnd, ByteOrderMark, 3)) return;
  while (in != end && outEnd - out >= MostPut) {
    const unsigned char* runEnd = RunEnd(in, end, out, outEnd, 1);
    unsigned char* before = out;
    DecodeCyrillicUtf8(in, runEnd, out);
    NoteLastPut(decoder, before, out);
    if (in == runEnd) continue;  // the room ran out, or the input
    if (outEnd - out < MostPut || !DecodeOneUtf8(decoder, in, end, out, atEnd)) return;
  }
}

// UTF-16 by code units of two bytes: a surrogate pair is one character
// (which Windows-1251 lacks), a lone surrogate or a last odd byte one "?",
// and so is a pair cut off by the end.
void DecodeUtf16(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                 const unsigned char* outEnd, bool atEnd) {
  if (!TakeByteOrder(decoder, in, end, atEnd, 2, decoder.kind == CharsetKind::Utf16)) return;
  while (end - in >= 2 && outEnd - out >= MostPut) {
    const unsigned char* runEnd = RunEnd(in, end, out, outEnd, 2);
    unsigned char* before = out;
    DecodeCyrillicUtf16(in, runEnd, out, decoder.bigEndian);
    NoteLastPut(decoder, before, out);
    if (end - in < 2 || outEnd - out < MostPut) break;
    if (in == runEnd) continue;
    char32_t unit = UnitAt(in, 2, decoder.bigEndian);
    if (unit < 0xD800 || unit > 0xDFFF) {
      Put(decoder, out, DecodedByte(unit));
      in += 2;
      continue;
    }
    bool high = unit <= 0xDBFF;
    if (high && end - in < 4) {
      if (!atEnd) return;  // its low surrogate may yet come
      // A last odd byte that may start the low surrogate (any, in little-endian order) cuts the pair off.
      if (end - in == 3 && (!decoder.bigEndian || (in[2] & 0xFC) == 0xDC)) in = end - 1;
    }
    char32_t next = end - in >= 4 ? UnitAt(in + 2, 2, decoder.bigEndian) : 0;
    bool pair = high && next >= 0xDC00 && next <= 0xDFFF;
    Put(decoder, out, Unknown);
    in += end - in == 1 ? 1 : pair ? 4 : 2;
  }
  if (atEnd && end - in == 1 && outEnd - out >= MostPut) {
    Put(decoder, out, Unknown);
    in = end;
  }
}

// UTF-32 by code units of four bytes: a unit past U+10FFFF or a surrogate
// is one "?", and so are the last one to three bytes.
void DecodeUtf32(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                 const unsigned char* outEnd, bool atEnd) {
  if (!TakeByteOrder(decoder, in, end, atEnd, 4, decoder.kind == CharsetKind::Utf32)) return;
  while (end - in >= 4 && outEnd - out >= MostPut) {
    const unsigned char* runEnd = RunEnd(in, end, out, outEnd, 4);
    unsigned char* before = out;
    DecodeCyrillicUtf32(in, runEnd, out, decoder.bigEndian);
    NoteLastPut(decoder, before, out);
    if (end - in < 4 || outEnd - out < MostPut) break;
    if (in == runEnd) continue;
    char32_t unit = UnitAt(in, 4, decoder.bigEndian);
    Put(decoder, out, unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF) ? Unknown : DecodedByte(unit));
    in += 4;
  }
  if (atEnd && in != end && end - in < 4 && outEnd - out >= MostPut) {
    Put(decoder, out, Unknown);
    in = end;
  }
}

// Through the system's decoder, by code points, each put as at most MostPut
// bytes: so the room for code points is counted from the room for bytes.
void DecodeSystem(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char*& out,
                  const unsigned char* outEnd, bool atEnd) {
  char32_t codes[4096];
  for (;;) {
    auto room = static_cast<std::size_t>((outEnd - out) / MostPut);
    std::size_t count =
        DecodeSystemStream(decoder.system, in, end, codes, room < std::size(codes) ? room : std::size(codes), atEnd);
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) Put(decoder, out, DecodedByte(codes[i]));
  }
}

// --- Output -----------------------------------------------------------------

// The bytes past size are written out too, and then written over.
void SetEncoded(EncodedByte& encoded, const unsigned char* bytes, std::size_t size) {
  std::memset(encoded.bytes, 0, MaxCharacterSize);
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

// The bytes of one code point in the set, at most MaxCharacterSize; 0 where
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
  std::memcpy(out, encoder.of[c].bytes, MaxCharacterSize);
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

Found FindCharset(const char* name, const char* localeName, Charset& charset) {
  FoldedName folded = FoldedCharsetName(name);
  if (folded.size == 0) return Found::Unknown;
  if (View(folded) == "LOCALE") {
    if (!localeName) return Found::Unknown;
    name = localeName;
    folded = FoldedCharsetName(name);
  }
  if (FindBuiltIn(View(folded), charset)) return Found::Yes;
  Found found = OpenSystemCharset(name, charset.system);
  if (found != Found::Yes) return found;
  if (charset.system.sameAs) return FindBuiltIn(charset.system.sameAs, charset) ? found : Found::Unknown;
  // What the set lacks is written as "?", which it must have, as one byte
  // that reads back as "?".
  unsigned char question[MaxCharacterSize];
  if (EncodeSystemCharacter(charset.system.encoder, Unknown, question) != 1 ||
      (charset.system.singleByte && charset.system.codePoints[question[0]] != Unknown))
    return Found::NotConverted;
  charset.kind = CharsetKind::System;
  return found;
}

void StartDecoding(Decoder& decoder, const Charset& charset) {
  decoder.kind = charset.kind;
  decoder.system = charset.kind == CharsetKind::System ? charset.system.decoder : nullptr;
  if (decoder.system) StartSystemStream(decoder.system);
  decoder.bigEndian = charset.kind != CharsetKind::Utf16Le && charset.kind != CharsetKind::Utf32Le;
  decoder.afterCarriageReturn = false;
  decoder.atStart = true;
  bool chart = charset.kind == CharsetKind::System && charset.system.singleByte;
  for (int byte = 0; byte < 256; ++byte)
    decoder.bytes.of[byte] =
        chart ? DecodedByte(charset.system.codePoints[byte]) : ReadAs(static_cast<unsigned char>(byte));
}

std::size_t Decode(Decoder& decoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room, bool atEnd) {
  unsigned char* start = out;
  const unsigned char* outEnd = out + room;
  switch (decoder.kind) {
    case CharsetKind::Utf8: DecodeUtf8(decoder, in, end, out, outEnd, atEnd); break;
    case CharsetKind::Utf16:
    case CharsetKind::Utf16Le:
    case CharsetKind::Utf16Be: DecodeUtf16(decoder, in, end, out, outEnd, atEnd); break;
    case CharsetKind::Utf32:
    case CharsetKind::Utf32Le:
    case CharsetKind::Utf32Be: DecodeUtf32(decoder, in, end, out, outEnd, atEnd); break;
    case CharsetKind::System:
      if (decoder.system) {
        DecodeSystem(decoder, in, end, out, outEnd, atEnd);
        break;
      }
      [[fallthrough]];
    case CharsetKind::Windows1251: DecodeMapped(decoder, in, end, out, outEnd); break;
  }
  return static_cast<std::size_t>(out - start);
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
    unsigned char bytes[MaxCharacterSize];
    std::size_t size = BytesOf(charset, code, bytes);
    if (size == 0) size = BytesOf(charset, Unknown, bytes);  // every set taken has "?"
    SetEncoded(encoder.of[byte], bytes, size);
    encoder.bytes.of[byte] = bytes[0];
    oneByteEach = oneByteEach && size == 1;
  }
  if (encoder.kind == EncoderKind::Bytes && !oneByteEach) encoder.kind = EncoderKind::Table;
  return charset.kind != CharsetKind::Windows1251 || lfLineEnds;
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
  unsigned char* last = roomEnd - MaxCharacterSize;  // a whole encoded byte still fits before it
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

}  // namespace charsets
