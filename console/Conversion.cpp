#include "Conversion.h"

#include <cstring>

#include "Platform.h"
#include "console/InputBlock.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Utf8.h"

namespace console::conversion {

using text::CarriageReturn;
using text::LineFeed;

bool DecodesInput = false;
bool EncodesOutput = false;
Encoder OutputEncoder;
Encoder LocaleTextEncoder;

namespace {

// Each raw byte decodes to at most two (an LF to CR LF), so that half a
// block of raw bytes always fits the console's block.
constexpr std::size_t RawCapacity = InputBlockSize / 2;
unsigned char RawInput[RawCapacity];
std::size_t Pending = 0;

CharsetKind InputKind = CharsetKind::Windows1251;
void* InputDecoder = nullptr;
// The Windows-1251 byte of each byte of a single-byte set, or of
// Windows-1251 itself.
unsigned char InputBytes[256];
bool AfterCarriageReturn = false;
bool AtStart = true;

constexpr unsigned char Unknown = '?';

char32_t CodePointOf(unsigned char byte) { return byte < 0x80 ? byte : text::UpperHalfCodePoints[byte - 0x80]; }

unsigned char Cp1251Of(char32_t code) {
  if (code >= 0x400 && code < 0x480) return text::CyrillicBlockBytes.of[code - 0x400];
  int byte = text::Cp1251ByteOf(code);  // -1 for NoCodePoint too
  return byte < 0 ? Unknown : static_cast<unsigned char>(byte);
}

// Puts one decoded byte, an LF not after a CR as CR LF.
inline void Put(unsigned char*& out, unsigned char byte) {
  if (byte == LineFeed && !AfterCarriageReturn) *out++ = CarriageReturn;
  *out++ = byte;
  AfterCarriageReturn = byte == CarriageReturn;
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
  Put(out, k > trailing ? Cp1251Of(code) : Unknown);
  in += k;
  return true;
}

void DecodeUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  static constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  if (AtStart) {
    std::size_t have = static_cast<std::size_t>(end - in) < 3 ? static_cast<std::size_t>(end - in) : 3;
    bool markSoFar = std::memcmp(in, ByteOrderMark, have) == 0;
    if (markSoFar && have < 3 && !atEnd) return;  // too little to tell yet
    if (markSoFar && have == 3) in += 3;
    AtStart = false;
  }
  while (in != end) {
    unsigned char* before = out;
    text::DecodeCyrillicUtf8(in, end, out);
    if (out != before) AfterCarriageReturn = out[-1] == CarriageReturn;
    if (in == end || !DecodeOneUtf8(in, end, out, atEnd)) return;
  }
}

void DecodeMultiByte(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool atEnd) {
  char32_t codes[1024];
  for (;;) {
    std::size_t count = platform::DecodeMultiByte(InputDecoder, in, end, codes, std::size(codes), atEnd);
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) Put(out, Cp1251Of(codes[i]));
  }
}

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

}  // namespace

void Reset() {
  DecodesInput = EncodesOutput = false;
  Pending = 0;
  InputKind = CharsetKind::Windows1251;
  AfterCarriageReturn = false;
  AtStart = true;
  OutputEncoder.carriageReturnPending = LocaleTextEncoder.carriageReturnPending = false;
}

void DecodeInput(const Charset& charset) {
  DecodesInput = true;
  InputKind = charset.kind;
  InputDecoder = charset.decoder;
  for (int byte = 0; byte < 256; ++byte)
    InputBytes[byte] =
        charset.kind == CharsetKind::SingleByte ? Cp1251Of(charset.codePoints[byte]) : static_cast<unsigned char>(byte);
}

std::span<unsigned char> RawRoom() { return {RawInput + Pending, RawCapacity - Pending}; }

std::size_t Decode(std::size_t count, unsigned char* out, bool atEnd) {
  const unsigned char* in = RawInput;
  const unsigned char* end = RawInput + Pending + count;
  unsigned char* start = out;
  switch (InputKind) {
    case CharsetKind::Utf8: DecodeUtf8(in, end, out, atEnd); break;
    case CharsetKind::MultiByte: DecodeMultiByte(in, end, out, atEnd); break;
    case CharsetKind::Windows1251:
    case CharsetKind::SingleByte:
      for (; in != end; ++in) Put(out, InputBytes[*in]);
      break;
  }
  Pending = static_cast<std::size_t>(end - in);
  if (atEnd) Pending = 0;  // nothing is left to finish what is cut off
  std::memmove(RawInput, in, Pending);
  return static_cast<std::size_t>(out - start);
}

bool SetUpEncoder(Encoder& encoder, const Charset& charset, bool lfLineEnds) {
  encoder.lfLineEnds = lfLineEnds;
  encoder.lettersInUtf8 = charset.kind == CharsetKind::Utf8;
  encoder.carriageReturnPending = false;
  for (int byte = 0; byte < 256; ++byte) {
    EncodedByte& encoded = encoder.of[byte];
    auto c = static_cast<unsigned char>(byte);
    char32_t code = CodePointOf(c);
    unsigned char bytes[MaxEncodedSize];
    std::size_t size = 0;
    if (code == 0 && byte != 0) {
      size = 0;  // 0x98 stands for no character
    } else if (charset.kind == CharsetKind::Windows1251) {
      bytes[size++] = c;
    } else if (charset.kind == CharsetKind::Utf8) {
      size = Utf8Of(code, bytes);
    } else if (charset.kind == CharsetKind::SingleByte) {
      for (int other = 0; other < 256 && size == 0; ++other)
        if (charset.codePoints[other] == code) bytes[size++] = static_cast<unsigned char>(other);
    } else {
      size = platform::EncodeMultiByte(charset.encoder, code, bytes, sizeof bytes);
    }
    if (size == 0) bytes[size++] = Unknown;
    SetEncoded(encoded, bytes, size);
  }
  return charset.kind != CharsetKind::Windows1251 || lfLineEnds;
}

void EncodeOutput(const Charset& charset, bool lfLineEnds) {
  EncodesOutput = SetUpEncoder(OutputEncoder, charset, lfLineEnds);
}

std::size_t Encode(Encoder& encoder, const unsigned char*& in, const unsigned char* end, unsigned char* out,
                   std::size_t room) {
  unsigned char* start = out;
  unsigned char* roomEnd = out + room;
  unsigned char* last = roomEnd - MaxEncodedSize;  // a whole encoded byte still fits before it
  if (encoder.carriageReturnPending && in != end) {
    encoder.carriageReturnPending = false;
    if (*in != LineFeed) {
      std::memcpy(out, encoder.of[CarriageReturn].bytes, MaxEncodedSize);
      out += encoder.of[CarriageReturn].size;
    }
  }
  while (in != end && out <= last) {
    unsigned char c = *in;
    if ((c >= 0xC0 || c == 0xA8 || c == 0xB8) && encoder.lettersInUtf8) {
      // A run of letters, as many as fit, a block at a time.
      auto fits = static_cast<std::size_t>(roomEnd - out) / 2;
      text::EncodeLettersUtf8(in, static_cast<std::size_t>(end - in) < fits ? end : in + fits, out);
      continue;
    }
    ++in;
    if (c == CarriageReturn && encoder.lfLineEnds) {
      if (in == end) {
        encoder.carriageReturnPending = true;
        break;
      }
      if (*in == LineFeed) continue;
    }
    std::memcpy(out, encoder.of[c].bytes, MaxEncodedSize);
    out += encoder.of[c].size;
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t EncodeEnd(Encoder& encoder, unsigned char* out) {
  if (!encoder.carriageReturnPending) return 0;
  encoder.carriageReturnPending = false;
  std::memcpy(out, encoder.of[CarriageReturn].bytes, MaxEncodedSize);
  return encoder.of[CarriageReturn].size;
}

}  // namespace console::conversion
