// The system's character sets on POSIX systems, through iconv. Each set is
// measured when it is opened, and taken or not by the rule of
// SystemCharsets.h: what iconv does with its bytes alone and in pairs, and
// with each character alone and in a run.
//
// iconv is never given more input than its output room holds the code
// points of: some of glibc's converters, given too little room for what
// they hold back, give it again at the next call.
#include "../SystemCharsets.h"

#include <iconv.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "text/Cp1251.h"

namespace charsets {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t IconvFailed = static_cast<std::size_t>(-1);

// Code points go to and come from iconv as UTF-32LE, whatever the
// processor's own order.
char32_t FromUtf32(const unsigned char* bytes) {
  return static_cast<char32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<char32_t>(bytes[3]) << 24);
}
void ToUtf32(char32_t code, unsigned char* bytes) {
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(code >> (8 * k));
}

// Converts a whole text with a fresh state, and flushes; the number of bytes
// it gives, with the error number of a failure in failure (0 for none).
std::size_t ConvertFresh(iconv_t converter, const void* in, std::size_t size, unsigned char* out, std::size_t room,
                         int& failure) {
  char* inPointer = static_cast<char*>(const_cast<void*>(in));
  char* outPointer = reinterpret_cast<char*>(out);
  failure = 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &size, &outPointer, &room) == IconvFailed ||
      iconv(converter, nullptr, nullptr, &outPointer, &room) == IconvFailed)
    failure = errno;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(out));
}

// The one code point that a byte alone decodes to; false where it decodes
// to none or to more.
bool DecodesAlone(iconv_t decoder, unsigned char byte, char32_t& code) {
  unsigned char out[16];
  int failure = 0;
  std::size_t size = ConvertFresh(decoder, &byte, 1, out, sizeof out, failure);
  if (failure != 0 || size != 4) return false;
  code = FromUtf32(out);
  return true;
}

std::size_t EncodeAlone(iconv_t encoder, char32_t code, unsigned char* bytes, std::size_t room, int& failure) {
  unsigned char utf32[4];
  ToUtf32(code, utf32);
  return ConvertFresh(encoder, utf32, 4, bytes, room, failure);
}

// Where every byte alone decodes to one character or to none, and each
// character followed by any other to the two of them, the set is
// single-byte: its chart is all that reading it needs.
bool ReadChart(iconv_t decoder, char32_t* codePoints) {
  unsigned char defined[256];
  std::size_t definedCount = 0;
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char in = static_cast<unsigned char>(byte);
    unsigned char out[16];
    int failure = 0;
    std::size_t size = ConvertFresh(decoder, &in, 1, out, sizeof out, failure);
    if (failure == EILSEQ) {
      codePoints[byte] = NoCodePoint;
      continue;
    }
    if (failure != 0 || size != 4) return false;
    codePoints[byte] = FromUtf32(out);
    defined[definedCount++] = in;
  }
  unsigned char pairs[512], out[512 * 4];
  for (std::size_t first = 0; first < definedCount; ++first) {
    for (std::size_t second = 0; second < definedCount; ++second) {
      pairs[2 * second] = defined[first];
      pairs[2 * second + 1] = defined[second];
    }
    int failure = 0;
    std::size_t size = ConvertFresh(decoder, pairs, 2 * definedCount, out, sizeof out, failure);
    if (failure != 0 || size != 8 * definedCount) return false;
    for (std::size_t k = 0; k < 2 * definedCount; ++k)
      if (FromUtf32(out + 4 * k) != codePoints[pairs[k]]) return false;
  }
  return true;
}

// Where each character of Windows-1251 that the set has is written alone
// as it is in a run of them all, the encoder keeps no state.
bool EncoderStateless(iconv_t encoder) {
  static unsigned char alone[256 * 32], run[256 * 32], kept[256 * 4];
  std::size_t aloneSize = 0, keptCount = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t code = text::CodePointOf(static_cast<unsigned char>(byte));
    if (code == 0 && byte != 0) continue;
    int failure = 0;
    std::size_t size = EncodeAlone(encoder, code, alone + aloneSize, 32, failure);
    if (failure == EILSEQ) continue;  // a character the set lacks
    if (failure != 0) return false;
    aloneSize += size;
    ToUtf32(code, kept + 4 * keptCount++);
  }
  int failure = 0;
  std::size_t runSize = ConvertFresh(encoder, kept, 4 * keptCount, run, sizeof run, failure);
  return failure == 0 && runSize == aloneSize && std::memcmp(alone, run, runSize) == 0;
}

// Whether every byte below 0x80 reads alone as one character, those that
// decide words and sentences and "?" as themselves both ways.
bool AsciiReadsAlone(iconv_t decoder, iconv_t encoder) {
  for (unsigned char byte = 0; byte < 0x80; ++byte) {
    char32_t code = 0;
    if (!DecodesAlone(decoder, byte, code)) return false;
    if (!DecidesWords(byte) && byte != '?') continue;
    unsigned char bytes[16];
    int failure = 0;
    if (code != byte || EncodeAlone(encoder, code, bytes, sizeof bytes, failure) != 1 || bytes[0] != byte) return false;
  }
  return true;
}

// A decoder of a multi-byte set: the converter, kept for the run; a second
// one of the same set, fresh for each look at a sequence that the first
// refused; for each place after the first in a character, the bytes that
// stand there in some character of the set; for each first byte, the
// longest character that starts with it (the set's longest where none
// does); and the most code points that one byte gives.
struct StreamDecoder {
  iconv_t converter;
  iconv_t probe;
  bool continues[MaxCharacterSize][256];
  unsigned char longest[256];
  std::size_t codePointsPerByte;
};

// The places of the set's bytes, from every character of Unicode that it
// has, each written alone, as its encoder writes them: false where a
// character is longer than MaxCharacterSize, or holds a byte that decides
// words after its first. The encoder keeps no state, so one call a
// character is enough.
bool FindCharacterShapes(iconv_t encoder, StreamDecoder& decoder) {
  std::memset(decoder.continues, 0, sizeof decoder.continues);
  std::memset(decoder.longest, 0, sizeof decoder.longest);
  std::size_t longestOfAll = 1;
  for (char32_t code = 0x80; code < 0x110000; ++code) {
    if (code >= 0xD800 && code < 0xE000) continue;
    unsigned char utf32[4], bytes[MaxCharacterSize + 1];
    ToUtf32(code, utf32);
    char* inPointer = reinterpret_cast<char*>(utf32);
    char* outPointer = reinterpret_cast<char*>(bytes);
    std::size_t inLeft = 4, outLeft = sizeof bytes;
    std::size_t result = iconv(encoder, &inPointer, &inLeft, &outPointer, &outLeft);
    auto size = static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(bytes));
    if (result == IconvFailed && errno == E2BIG) return false;
    if (result == IconvFailed || size == 0) continue;  // a character the set lacks, or one it drops
    if (size > MaxCharacterSize) return false;
    for (std::size_t k = 1; k < size; ++k) {
      if (DecidesWords(bytes[k])) return false;
      decoder.continues[k][bytes[k]] = true;
    }
    if (size > decoder.longest[bytes[0]]) decoder.longest[bytes[0]] = static_cast<unsigned char>(size);
    if (size > longestOfAll) longestOfAll = size;
  }
  iconv(encoder, nullptr, nullptr, nullptr, nullptr);
  for (unsigned char& longest : decoder.longest)
    if (longest == 0) longest = static_cast<unsigned char>(longestOfAll);
  return true;
}

// The most code points that a byte alone gives, and at least the two that
// a character of two bytes may give (a letter with its mark); 0 where a
// byte gives more than MaxCodePointsPerByte.
std::size_t CodePointsPerByte(iconv_t decoder) {
  std::size_t most = 2;
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char in = static_cast<unsigned char>(byte), out[64];
    int failure = 0;
    std::size_t codePoints = ConvertFresh(decoder, &in, 1, out, sizeof out, failure) / 4;
    if (codePoints > MaxCodePointsPerByte) return 0;
    if (codePoints > most) most = codePoints;
  }
  return most;
}

// How many bytes at in make the malformed sequence there, as
// SystemCharsets.h says: a first byte that the set reads as the start of a
// character, with the bytes after it that can stand in their places, as
// far as its longest character; any other byte alone. cutOff where end
// may have cut that short.
std::size_t MalformedLength(StreamDecoder& decoder, const unsigned char* in, const unsigned char* end, bool& cutOff) {
  auto left = static_cast<std::size_t>(end - in);
  unsigned char out[64];
  int failure = 0;
  ConvertFresh(decoder.probe, in, 1, out, sizeof out, failure);
  cutOff = false;
  if (failure != EINVAL) return 1;
  std::size_t longest = decoder.longest[*in], size = 1;
  while (size < longest && size < left && MayContinueMalformed(in[size]) && decoder.continues[size][in[size]]) ++size;
  cutOff = size < longest && size == left;
  return size;
}

// A set opened before is opened once: its converters are kept for the run,
// each set in a list of those opened.
struct OpenedCharset {
  char* name;
  SystemCharset charset;
  OpenedCharset* next;
};
OpenedCharset* OpenedCharsets = nullptr;

bool Keep(const char* name, const SystemCharset& charset) {
  std::size_t size = std::strlen(name) + 1;
  auto* kept = new (std::nothrow) OpenedCharset{new (std::nothrow) char[size], charset, OpenedCharsets};
  if (!kept || !kept->name) {
    delete kept;
    return false;
  }
  std::memcpy(kept->name, name, size);
  OpenedCharsets = kept;
  return true;
}

// iconv_open tells a lack of memory as ENOMEM, or, where the set's module
// could not be loaded for it, as an unknown set: a system that cannot
// spare a MiB for a moment, more than any of glibc's converter modules
// maps, could not have loaded one.
Found OpenedFailure() {
  if (errno == ENOMEM) return Found::OutOfMemory;
  constexpr std::size_t ModuleRoom = std::size_t{1} << 20;
  void* room = ::mmap(nullptr, ModuleRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return Found::OutOfMemory;
  ::munmap(room, ModuleRoom);
  return Found::Unknown;
}

Found Measure(const char* name, iconv_t decoder, iconv_t encoder, SystemCharset& charset) {
  charset.encoder = encoder;
  charset.singleByte = ReadChart(decoder, charset.codePoints);
  if (charset.singleByte) {
    iconv_close(decoder);
    return Found::Yes;
  }
  if (!EncoderStateless(encoder) || !AsciiReadsAlone(decoder, encoder)) return Found::NotConverted;
  auto* stream = new (std::nothrow) StreamDecoder{decoder, NoConverter, {}, {}, CodePointsPerByte(decoder)};
  if (!stream) return Found::OutOfMemory;
  if (stream->codePointsPerByte == 0 || !FindCharacterShapes(encoder, *stream)) {
    delete stream;
    return Found::NotConverted;
  }
  errno = 0;
  stream->probe = iconv_open("UTF-32LE", name);
  if (stream->probe == NoConverter) {
    delete stream;
    return OpenedFailure();
  }
  charset.decoder = stream;
  return Found::Yes;
}

Found OpenIconv(const char* name, SystemCharset& charset) {
  errno = 0;
  iconv_t decoder = iconv_open("UTF-32LE", name);
  if (decoder == NoConverter) return OpenedFailure();
  errno = 0;
  iconv_t encoder = iconv_open(name, "UTF-32LE");
  if (encoder == NoConverter) {
    Found failure = OpenedFailure();
    iconv_close(decoder);
    return failure == Found::Unknown ? Found::NotConverted : failure;
  }
  Found opened = Measure(name, decoder, encoder, charset);
  if (opened != Found::Yes) {
    iconv_close(decoder);
    iconv_close(encoder);
    charset = SystemCharset{};
  }
  return opened;
}

}  // namespace

Found OpenSystemCharset(const char* name, SystemCharset& charset) {
  for (const OpenedCharset* kept = OpenedCharsets; kept; kept = kept->next) {
    if (std::strcmp(kept->name, name) == 0) {
      charset = kept->charset;
      return Found::Yes;
    }
  }
  Found opened = OpenIconv(name, charset);
  if (opened == Found::Yes && !Keep(name, charset)) return Found::OutOfMemory;
  return opened;
}

void StartSystemStream(void* decoder) {
  iconv(static_cast<StreamDecoder*>(decoder)->converter, nullptr, nullptr, nullptr, nullptr);
}

std::size_t DecodeSystemStream(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                               std::size_t room, bool atEnd) {
  auto& stream = *static_cast<StreamDecoder*>(decoder);
  // Kept free for a malformed sequence: what the decoder holds back, then its U+FFFD.
  constexpr std::size_t Reserve = 16;
  std::size_t count = 0;
  while (count + Reserve < room) {
    unsigned char* out = reinterpret_cast<unsigned char*>(codes + count);
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t outLeft = (room - count - Reserve) * 4;
    // As much input as the room holds the code points of, with those held back.
    std::size_t most = (room - count - Reserve) / stream.codePointsPerByte;
    if (most < MaxCharacterSize) break;
    auto left = static_cast<std::size_t>(end - in);
    bool wholeLeft = left <= most;
    std::size_t result = 0;
    if (in == end) {
      // At the end, what the decoder still holds back.
      if (atEnd) iconv(stream.converter, nullptr, nullptr, &outPointer, &outLeft);
    } else {
      char* inPointer = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
      std::size_t inLeft = wholeLeft ? left : most;
      result = iconv(stream.converter, &inPointer, &inLeft, &outPointer, &outLeft);
      in = reinterpret_cast<const unsigned char*>(inPointer);
    }
    int failure = result == IconvFailed ? errno : 0;
    auto decoded = [&] {
      std::size_t more = static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(out)) / 4;
      for (std::size_t k = 0; k < more; ++k) codes[count + k] = FromUtf32(out + 4 * k);
      count += more;
      out += 4 * more;
    };
    decoded();
    if (in == end || failure == E2BIG) break;
    // A character that the cap on the input cut off, whose rest is there.
    if (!wholeLeft && (failure == 0 || failure == EINVAL)) continue;
    bool cutOff = false;
    std::size_t length = MalformedLength(stream, in, end, cutOff);
    // A character that end cut off, whose rest is still to come.
    if (cutOff && !atEnd) break;
    // What the decoder holds back comes before the sequence it refused.
    outLeft = (Reserve - 1) * 4;
    iconv(stream.converter, nullptr, nullptr, &outPointer, &outLeft);
    decoded();
    in += length;
    codes[count++] = Replacement;
  }
  return count;
}

std::size_t EncodeSystemCharacter(void* encoder, char32_t code, unsigned char* bytes) {
  int failure = 0;
  std::size_t size = EncodeAlone(static_cast<iconv_t>(encoder), code, bytes, MaxCharacterSize, failure);
  return failure == 0 ? size : 0;
}

}  // namespace charsets
