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
#include <string>

#include "../PosixConventions.h"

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

namespace {

// Character set names as iconv takes them: case and "-" or "_" aside.
bool SameCharset(const char* a, const char* b) {
  auto folded = [](const char* name) {
    std::string out;
    for (; *name; ++name)
      if (*name != '-' && *name != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(*name)));
    return out;
  };
  return folded(a) == folded(b);
}

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// Converts one whole text with a fresh conversion; the size of what it
// gives in out (of room bytes), or 0 if any of it fails.
std::size_t ConvertWhole(iconv_t converter, const char* in, std::size_t inSize, char* out, std::size_t room) {
  char* inPointer = const_cast<char*>(in);
  char* outPointer = out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inSize, &outPointer, &room) == static_cast<std::size_t>(-1)) return 0;
  if (iconv(converter, nullptr, nullptr, &outPointer, &room) == static_cast<std::size_t>(-1)) return 0;
  return static_cast<std::size_t>(outPointer - out);
}

char32_t FromUtf32(const char* bytes) {
  char32_t code = 0;
  for (int k = 3; k >= 0; --k) code = (code << 8) | static_cast<unsigned char>(bytes[k]);
  return code;
}

// The locale's character set, the C locale's ASCII counting as UTF-8: it
// would turn all Cyrillic into "?", and terminals today speak UTF-8.
const char* LocaleCharsetName() {
  std::setlocale(LC_CTYPE, "");
  const char* name = nl_langinfo(CODESET);
  if (!name || !*name || SameCharset(name, "ANSI_X3.4-1968") || SameCharset(name, "ASCII")) return "UTF-8";
  return name;
}

// A set that iconv converts: single-byte where each byte alone is one
// character or none, its chart read off byte by byte; multi-byte where some
// byte alone is only the start of one.
bool FindIconvCharset(const char* name, conversion::Charset& charset) {
  iconv_t decoder = iconv_open("UTF-32LE", name);
  if (decoder == NoConverter) return false;
  iconv_t encoder = iconv_open(name, "UTF-32LE");
  if (encoder == NoConverter) {
    iconv_close(decoder);
    return false;
  }
  charset.kind = conversion::CharsetKind::SingleByte;
  for (int byte = 0; byte < 256 && charset.kind == conversion::CharsetKind::SingleByte; ++byte) {
    char in = static_cast<char>(byte);
    char* inPointer = &in;
    std::size_t inLeft = 1;
    char out[16];
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    std::size_t result = iconv(decoder, &inPointer, &inLeft, &outPointer, &outLeft);
    if (result == static_cast<std::size_t>(-1) && errno == EINVAL)
      charset.kind = conversion::CharsetKind::MultiByte;
    else
      charset.codePoints[byte] = outPointer - out == 4 ? FromUtf32(out) : conversion::NoCodePoint;
  }
  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  if (charset.kind == conversion::CharsetKind::SingleByte) {
    iconv_close(decoder);
    iconv_close(encoder);
  } else {
    charset.decoder = decoder;
    charset.encoder = encoder;
  }
  return true;
}

}  // namespace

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

bool FindCharset(const char* name, conversion::Charset& charset) {
  if (SameCharset(name, "locale")) name = LocaleCharsetName();
  if (SameCharset(name, "UTF-8")) {
    charset.kind = conversion::CharsetKind::Utf8;
    return true;
  }
  if (SameCharset(name, "CP1251") || SameCharset(name, "WINDOWS-1251")) {
    charset.kind = conversion::CharsetKind::Windows1251;
    return true;
  }
  return FindIconvCharset(name, charset);
}

// iconv does not tell a name it does not know from one it cannot convert.
bool KnowsCharset(const char*) { return false; }

// A terminal has no code page to switch: its text is converted at the edge
// between Windows-1251 and the locale's character set. Where iconv has no
// converter for that, the raw bytes are the best left.
bool TerminalCharset(conversion::Charset& charset) {
  if (!FindCharset(LocaleCharsetName(), charset)) charset.kind = conversion::CharsetKind::Windows1251;
  return true;
}

void LocaleTextCharset(conversion::Charset& charset) { TerminalCharset(charset); }

const bool LfLineEnds = true;

void StreamsConverted() {}

std::size_t DecodeMultiByte(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                            std::size_t room, bool atEnd) {
  auto converter = static_cast<iconv_t>(decoder);
  char* inPointer = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
  std::size_t inLeft = static_cast<std::size_t>(end - in);
  char* outPointer = reinterpret_cast<char*>(codes);
  std::size_t outLeft = (room - 1) * 4;  // one left for a malformed sequence's U+FFFD
  std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  int failure = result == static_cast<std::size_t>(-1) ? errno : 0;
  std::size_t count = static_cast<std::size_t>(outPointer - reinterpret_cast<char*>(codes)) / 4;
  for (std::size_t i = 0; i < count; ++i) codes[i] = FromUtf32(reinterpret_cast<const char*>(&codes[i]));
  if (failure == EILSEQ || (failure == EINVAL && atEnd && inLeft > 0)) {
    codes[count++] = 0xFFFD;
    ++inPointer;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  in = reinterpret_cast<const unsigned char*>(inPointer);
  return count;
}

std::size_t EncodeMultiByte(void* encoder, char32_t code, unsigned char* bytes, std::size_t room) {
  char unicode[4];
  for (int k = 0; k < 4; ++k) unicode[k] = static_cast<char>(code >> (8 * k));
  return ConvertWhole(static_cast<iconv_t>(encoder), unicode, sizeof unicode, reinterpret_cast<char*>(bytes), room);
}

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
