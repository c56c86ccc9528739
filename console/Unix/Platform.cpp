// The console on POSIX systems. A terminal has no code page to switch, so
// where standard input or output is a terminal, text is converted at that edge
// between Windows-1251 and the character set of the user's locale. Pipes and
// files carry the program's Windows-1251 bytes untouched.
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
#include "text/Characters.h"
#include "text/Cp1251.h"

namespace console::platform {

namespace {

using text::CarriageReturn;

bool OutputTerminal = false;
bool InputTerminal = false;
bool InputPipe = false;
bool ConvertInput = false;
bool ConvertOutput = false;

// The terminal's bytes for each Windows-1251 byte.
std::string TerminalBytes[256];
iconv_t Decoder = reinterpret_cast<iconv_t>(-1);

// Terminal bytes read but not yet decoded: an incomplete character.
constexpr std::size_t RawCapacity = 1 << 12;
char RawInput[RawCapacity];
std::size_t RawCount = 0;
// A terminal read has given nothing: its input has ended, even where an
// incomplete character was still pending and came out as "?".
bool TerminalEnded = false;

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

std::size_t ReadRaw(void* buffer, std::size_t capacity, int& error) {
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

bool WriteRaw(const char* bytes, std::size_t count, int& error) {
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

bool SameCharset(const char* a, const char* b) {
  auto folded = [](const char* name) {
    std::string out;
    for (; *name; ++name)
      if (*name != '-' && *name != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(*name)));
    return out;
  };
  return folded(a) == folded(b);
}

// Converts one whole text with a fresh conversion; false if any of it fails.
bool ConvertWhole(iconv_t converter, const char* in, std::size_t inSize, std::string& out) {
  char buffer[64];
  char* inPointer = const_cast<char*>(in);
  char* outPointer = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inSize, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return false;
  if (iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return false;
  out.assign(buffer, static_cast<std::size_t>(outPointer - buffer));
  return true;
}

// Builds the tables between Windows-1251 and the locale's character set;
// false where the locale's is Windows-1251 itself, or no conversion is to be
// had (then the raw bytes are the best left).
bool SetUpConversion() {
  std::setlocale(LC_CTYPE, "");
  const char* charset = nl_langinfo(CODESET);
  // The C locale's ASCII would turn all Cyrillic into "?"; terminals today speak UTF-8.
  if (!charset || !*charset || SameCharset(charset, "ANSI_X3.4-1968") || SameCharset(charset, "ASCII"))
    charset = "UTF-8";
  if (SameCharset(charset, "CP1251") || SameCharset(charset, "WINDOWS-1251")) return false;

  iconv_t toTerminal = iconv_open(charset, "UTF-32LE");
  Decoder = iconv_open("UTF-32LE", charset);
  if (toTerminal == reinterpret_cast<iconv_t>(-1) || Decoder == reinterpret_cast<iconv_t>(-1)) return false;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t codePoint = byte < 0x80 ? static_cast<char32_t>(byte) : text::UpperHalfCodePoints[byte - 0x80];
    char unicode[4];
    for (int k = 0; k < 4; ++k) unicode[k] = static_cast<char>(codePoint >> (8 * k));
    if (codePoint == 0 && byte != 0)
      TerminalBytes[byte].assign(1, '?');
    else if (!ConvertWhole(toTerminal, unicode, sizeof unicode, TerminalBytes[byte]))
      TerminalBytes[byte].assign(1, '?');
  }
  iconv_close(toTerminal);
  return true;
}

// Whether text is converted for the locale, the tables set up on first use.
bool LocaleConverts() {
  static const bool converts = SetUpConversion();
  return converts;
}

unsigned char ToWindows1251(char32_t codePoint) {
  int byte = text::Cp1251ByteOf(codePoint);
  return byte < 0 ? '?' : static_cast<unsigned char>(byte);
}

// Decodes RawInput into buffer, a terminal line end LF becoming CR LF as a
// Windows console delivers it. An undecodable byte becomes "?"; an incomplete
// character at the end stays in RawInput for the next read, unless atEnd.
std::size_t DecodeRaw(unsigned char* buffer, bool atEnd) {
  std::size_t produced = 0;
  char* in = RawInput;
  std::size_t inLeft = RawCount;
  while (inLeft > 0) {
    char32_t decoded[256];
    char* out = reinterpret_cast<char*>(decoded);
    std::size_t outLeft = sizeof decoded;
    std::size_t result = iconv(Decoder, &in, &inLeft, &out, &outLeft);
    int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    std::size_t count = static_cast<std::size_t>(out - reinterpret_cast<char*>(decoded)) / 4;
    for (std::size_t i = 0; i < count; ++i) {
      char32_t codePoint;
      std::memcpy(&codePoint, &decoded[i], 4);
      if (codePoint == U'\n') buffer[produced++] = CarriageReturn;
      buffer[produced++] = ToWindows1251(codePoint);
    }
    if (error == EILSEQ || (error == EINVAL && atEnd)) {
      buffer[produced++] = '?';
      ++in;
      --inLeft;
      iconv(Decoder, nullptr, nullptr, nullptr, nullptr);
    } else if (error == EINVAL) {
      break;
    }
  }
  std::memmove(RawInput, in, inLeft);
  RawCount = inLeft;
  return produced;
}

// Reads raw bytes, each LF becoming CR LF: a terminal whose bytes are already
// Windows-1251 still ends its lines with LF alone.
std::size_t ReadWithCrLf(unsigned char* buffer, std::size_t capacity, int& error) {
  std::size_t count = ReadRaw(RawInput, std::min(RawCapacity, capacity / 2), error);
  std::size_t produced = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (RawInput[i] == '\n') buffer[produced++] = CarriageReturn;
    buffer[produced++] = static_cast<unsigned char>(RawInput[i]);
  }
  return produced;
}

}  // namespace

void Start() {
  // A reader that has gone away, or a file that may grow no more, is reported
  // as an I/O error (32, 27) rather than ending the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  InputTerminal = ::isatty(STDIN_FILENO) == 1;
  OutputTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (InputTerminal || OutputTerminal) {
    ConvertInput = InputTerminal && LocaleConverts();
    ConvertOutput = OutputTerminal && LocaleConverts();
  }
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

bool WriteLocaleText(const unsigned char* bytes, std::size_t count, int& error) {
  bool converts = LocaleConverts();
  std::string text;
  ForEachWithLfLineEnds(bytes, count, [&](unsigned char c) {
    if (converts)
      text += TerminalBytes[c];
    else
      text += static_cast<char>(c);
  });
  return WriteRaw(text.data(), text.size(), error);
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

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  if (!InputTerminal) return ReadRaw(buffer, capacity, error);
  if (!ConvertInput) return ReadWithCrLf(buffer, capacity, error);
  // Each raw byte gives at most two bytes (LF gives CR LF).
  std::size_t room = std::min(RawCapacity, capacity / 2);
  while (!TerminalEnded) {
    std::size_t count = ReadRaw(RawInput + RawCount, room - RawCount, error);
    if (error != 0) return 0;
    RawCount += count;
    TerminalEnded = count == 0;
    std::size_t produced = DecodeRaw(buffer, TerminalEnded);
    if (produced > 0) return produced;
  }
  return 0;
}

// A read from a pipe straight into fresh memory takes the memory's page
// faults inside the kernel's copy, while the pipe is locked, and so holds up
// its writer: a pipe is read into the console's buffer, which stays in the
// caches, and copied from there, with the pipe free for its writer. A file
// is read straight into the caller's memory, which saves the copy.
bool ReadsStraightIntoCallers() { return !InputPipe; }

bool Write(const unsigned char* bytes, std::size_t count, int& error) {
  if (!ConvertOutput) return WriteRaw(reinterpret_cast<const char*>(bytes), count, error);
  char converted[1 << 14];
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& character = TerminalBytes[bytes[i]];
    if (character.size() > sizeof converted - length) {
      if (!WriteRaw(converted, length, error)) return false;
      length = 0;
    }
    std::memcpy(converted + length, character.data(), character.size());
    length += character.size();
  }
  return WriteRaw(converted, length, error);
}

}  // namespace console::platform
