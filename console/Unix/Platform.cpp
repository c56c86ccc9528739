// The console on POSIX systems. A terminal speaks the character set of the
// user's locale; pipes and files carry the program's Windows-1251 bytes
// untouched unless --encoding names another set. iconv finds each set.
#include "../Platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "../CharsetName.h"
#include "../PosixConventions.h"
#include "text/Cp1251.h"

namespace console::platform {

namespace {

bool OutputTerminal = false;
bool InputTerminal = false;
bool InputPipe = false;

// Waits until fd is ready, for a stream that was handed over non-blocking.
bool WaitFor(int fd, short events, int& error) {
  pollfd request{fd, events, 0};
  while (::poll(&request, 1, -1) < 0) {
    if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
  return true;
}

}  // namespace

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  for (;;) {
    ssize_t count = ::read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (WaitFor(STDIN_FILENO, POLLIN, error)) continue;
      return 0;
    }
    if (errno != EPIPE) error = errno;  // a broken pipe is the end of input
    return 0;
  }
}

bool Write(const unsigned char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    ssize_t written = ::write(STDOUT_FILENO, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(STDOUT_FILENO, POLLOUT, error)) return false;
    } else {
      error = written < 0 ? errno : EIO;
      return false;
    }
  }
  return true;
}

void Start() {
  // A reader that has gone away, or a file that may grow no more, is reported
  // as an I/O error (32, 27) rather than ending the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  InputTerminal = ::isatty(STDIN_FILENO) == 1;
  OutputTerminal = ::isatty(STDOUT_FILENO) == 1;
  struct stat input {};
  InputPipe = ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
#ifdef F_SETPIPE_SZ
  // Through a pipe of the usual 64 KiB, reader and writer take turns every
  // 64 KiB; with 1 MiB (the most Linux grants by default) each moves more at
  // a turn. Where it is refused, the pipe stays as it was.
  if (InputPipe) ::fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
}

bool Finish(int& error) {
  // Linux closes the descriptor even when close fails, EINTR included; only
  // a reported error is a failure.
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
    error = errno;
    return false;
  }
  return true;
}

bool OutputIsInteractive() { return OutputTerminal; }

bool InputIsTyped() { return InputTerminal; }

// The locale's character set, the C locale's ASCII counting as UTF-8: it
// would turn all Cyrillic into "?", and terminals today speak UTF-8.
const char* TerminalCharsetName() {
  std::setlocale(LC_CTYPE, "");
  const char* name = nl_langinfo(CODESET);
  if (!name || !*name) return "UTF-8";
  std::string folded = FoldedCharsetName(name);
  return folded == "ANSIX3.41968" || folded == "ASCII" ? "UTF-8" : name;
}

const bool LfLineEnds = true;

void SwitchConsole(bool) {}

void DescribeError(int error, char* text, std::size_t size) { DescribeWithStrerror(error, text, size); }

void ExitReporting(const char* programName, const char* message, int exitStatus) {
  iovec line[] = {{const_cast<char*>(programName), std::strlen(programName)},
                  {const_cast<char*>(": "), 2},
                  {const_cast<char*>(message), std::strlen(message)},
                  {const_cast<char*>("\n"), 1}};
  // Nothing is left to tell if standard error fails too; the exit status still does.
  [[maybe_unused]] ssize_t ignored = ::writev(STDERR_FILENO, line, std::size(line));
  std::_Exit(exitStatus);
}

// A read from a pipe straight into fresh memory takes the memory's page
// faults inside the kernel's copy, while the pipe is locked, and so holds up
// its writer: a pipe is read into the console's buffer, which stays in the
// caches, and copied from there, with the pipe free for its writer. A file
// is read straight into the caller's memory, which saves the copy.
bool ReadsStraightIntoCallers() { return !InputPipe; }

}  // namespace console::platform

// --- The system's character sets, through iconv ------------------------------

namespace console::platform {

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

// A decoder of a stream: the converter, kept for the run; a second one of
// the same set, fresh for each look at a malformed sequence; and the size
// of the set's code unit (2 in UCS-2, 4 in UTF-32, 1 in most).
struct StreamDecoder {
  iconv_t converter;
  iconv_t probe;
  std::size_t unit;
};

// Where every byte alone decodes to one character or to none, and each
// character followed by any other to the two of them, the set is
// single-byte and stateless: its chart is all the decoder is needed for.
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

// The code points that Windows-1251 has, with "?".
std::size_t Cp1251CodePoints(unsigned char* utf32) {
  std::size_t count = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t code = byte < 0x80 ? static_cast<char32_t>(byte) : text::UpperHalfCodePoints[byte - 0x80];
    if (code != 0 || byte == 0) ToUtf32(code, utf32 + 4 * count++);
  }
  return count;
}

// Where each character encodes alone as it does in a run (no byte-order
// mark, no shift between them), the encoder keeps no state.
bool EncoderStateless(iconv_t encoder) {
  unsigned char codes[256 * 4];
  std::size_t count = Cp1251CodePoints(codes);
  static unsigned char alone[256 * 32], run[256 * 32];
  std::size_t aloneSize = 0, runSize = 0;
  unsigned char kept[256 * 4];
  std::size_t keptCount = 0;
  for (std::size_t k = 0; k < count; ++k) {
    int failure = 0;
    std::size_t size = ConvertFresh(encoder, codes + 4 * k, 4, alone + aloneSize, 32, failure);
    if (failure == EILSEQ) continue;  // a character the set lacks
    if (failure != 0) return false;
    aloneSize += size;
    std::memcpy(kept + 4 * keptCount++, codes + 4 * k, 4);
  }
  int failure = 0;
  runSize = ConvertFresh(encoder, kept, 4 * keptCount, run, sizeof run, failure);
  return failure == 0 && runSize == aloneSize && std::memcmp(alone, run, runSize) == 0;
}

// What one code unit of the set is: the growth of a text of "A"s by one.
std::size_t CodeUnitSize(iconv_t encoder) {
  unsigned char as[8], out[64];
  ToUtf32('A', as);
  ToUtf32('A', as + 4);
  int failure = 0;
  std::size_t one = ConvertFresh(encoder, as, 4, out, sizeof out, failure);
  std::size_t two = ConvertFresh(encoder, as, 8, out, sizeof out, failure);
  return failure == 0 && two > one && two - one <= 4 ? two - one : 1;
}

// A set opened before is opened once: its converters are kept for the run.
struct OpenedCharset {
  std::string name;
  SystemCharset charset;
};
OpenedCharset OpenedCharsets[4];
std::size_t OpenedCount = 0;

Opened OpenedFailure() { return errno == ENOMEM ? Opened::OutOfMemory : Opened::Unknown; }

Opened OpenIconv(const char* name, SystemCharset& charset) {
  errno = 0;
  iconv_t decoder = iconv_open("UTF-32LE", name);
  if (decoder == NoConverter) return OpenedFailure();
  iconv_t encoder = iconv_open(name, "UTF-32LE");
  if (encoder == NoConverter) {
    Opened failure = OpenedFailure();
    iconv_close(decoder);
    return failure == Opened::Unknown ? Opened::NotConverted : failure;
  }
  charset.encoder = encoder;
  charset.encoderStateless = EncoderStateless(encoder);
  charset.singleByte = ReadChart(decoder, charset.codePoints);
  if (charset.singleByte) {
    iconv_close(decoder);
    return Opened::Yes;
  }
  iconv_t probe = iconv_open("UTF-32LE", name);
  auto* stream = probe == NoConverter ? nullptr : new (std::nothrow) StreamDecoder{decoder, probe, 1};
  if (!stream) {
    if (probe != NoConverter) iconv_close(probe);
    iconv_close(decoder);
    iconv_close(encoder);
    return Opened::OutOfMemory;
  }
  stream->unit = CodeUnitSize(encoder);
  charset.decoder = stream;
  return Opened::Yes;
}

// How long the malformed sequence at in is, where the decoder has refused
// it. In a set of wide code units, one unit. Otherwise the start of a
// character that the decoder took as cut off, and the byte that broke it;
// or one byte. An ASCII byte after the first is never part of it, but read
// as it stands.
std::size_t MalformedLength(const StreamDecoder& decoder, const unsigned char* in, const unsigned char* end) {
  auto left = static_cast<std::size_t>(end - in);
  if (decoder.unit > 1) return left < decoder.unit ? left : decoder.unit;
  std::size_t started = 0;
  unsigned char out[64];
  for (std::size_t size = 1; size <= left && size <= 8 && (size == 1 || in[size - 1] >= 0x80); ++size) {
    int failure = 0;
    ConvertFresh(decoder.probe, in, size, out, sizeof out, failure);
    if (failure != EINVAL) break;
    started = size;
  }
  if (started == 0) return 1;
  return started < left && in[started] >= 0x80 ? started + 1 : started;
}

}  // namespace

Opened OpenCharset(const char* name, SystemCharset& charset) {
  for (std::size_t k = 0; k < OpenedCount; ++k) {
    if (OpenedCharsets[k].name == name) {
      charset = OpenedCharsets[k].charset;
      return Opened::Yes;
    }
  }
  Opened opened = OpenIconv(name, charset);
  if (opened == Opened::Yes && OpenedCount < std::size(OpenedCharsets)) OpenedCharsets[OpenedCount++] = {name, charset};
  return opened;
}

std::size_t DecodeStream(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                         std::size_t room, bool atEnd) {
  auto& stream = *static_cast<StreamDecoder*>(decoder);
  std::size_t count = 0;
  while (count + 1 < room) {
    unsigned char* out = reinterpret_cast<unsigned char*>(codes + count);
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t outLeft = (room - count - 1) * 4;  // one left for a malformed sequence's U+FFFD
    std::size_t result = 0;
    if (in == end) {
      // At the end, what the decoder still holds back.
      if (atEnd) iconv(stream.converter, nullptr, nullptr, &outPointer, &outLeft);
    } else {
      char* inPointer = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
      std::size_t inLeft = static_cast<std::size_t>(end - in);
      result = iconv(stream.converter, &inPointer, &inLeft, &outPointer, &outLeft);
      in = reinterpret_cast<const unsigned char*>(inPointer);
    }
    int failure = result == IconvFailed ? errno : 0;
    std::size_t decoded = static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(out)) / 4;
    for (std::size_t k = 0; k < decoded; ++k) codes[count + k] = FromUtf32(out + 4 * k);
    count += decoded;
    if (in == end || failure == E2BIG) break;
    if (failure == EINVAL && !atEnd) break;  // a character cut off, whose rest is still to come
    // A character cut off by the end of the input is one U+FFFD, and so is
    // a malformed sequence (EILSEQ, or any other refusal).
    in += failure == EINVAL ? static_cast<std::size_t>(end - in) : MalformedLength(stream, in, end);
    codes[count++] = 0xFFFD;
    if (failure == EINVAL) iconv(stream.converter, nullptr, nullptr, nullptr, nullptr);
  }
  return count;
}

std::size_t EncodeStream(void* encoder, const char32_t*& codes, const char32_t* end, unsigned char* out,
                         std::size_t room) {
  auto converter = static_cast<iconv_t>(encoder);
  char* outPointer = reinterpret_cast<char*>(out);
  while (codes != end) {
    unsigned char utf32[256 * 4];
    std::size_t count = static_cast<std::size_t>(end - codes) < 256 ? static_cast<std::size_t>(end - codes) : 256;
    for (std::size_t k = 0; k < count; ++k) ToUtf32(codes[k], utf32 + 4 * k);
    char* inPointer = reinterpret_cast<char*>(utf32);
    std::size_t inLeft = 4 * count;
    std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &room);
    int failure = result == IconvFailed ? errno : 0;
    codes += count - inLeft / 4;
    if (failure != EILSEQ) {
      if (failure != 0) break;  // no room for the rest
      continue;
    }
    // A character that the set lacks is written as "?" (where the set has
    // none either, as nothing).
    unsigned char question[4];
    ToUtf32('?', question);
    inPointer = reinterpret_cast<char*>(question);
    inLeft = 4;
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &room) == IconvFailed && errno == E2BIG) break;
    ++codes;
  }
  return static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(out));
}

std::size_t EncodeStreamEnd(void* encoder, unsigned char* out, std::size_t room) {
  char* outPointer = reinterpret_cast<char*>(out);
  iconv(static_cast<iconv_t>(encoder), nullptr, nullptr, &outPointer, &room);
  return static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(out));
}

}  // namespace console::platform
