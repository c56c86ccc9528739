// The console on POSIX systems. A terminal speaks the character set of the
// user's locale; pipes and files carry the program's Windows-1251 bytes
// untouched unless --encoding names another set.
#include "../Streams.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "../PosixConventions.h"
#include "charsets/CharsetName.h"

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

bool Start(int&) {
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
  return true;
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
  charsets::FoldedName folded = charsets::FoldedCharsetName(name);
  return View(folded) == "ANSIX3.41968" || View(folded) == "ASCII" ? "UTF-8" : name;
}

const bool LfLineEnds = true;

bool SwitchConsole(bool, int&) { return true; }

bool SwitchOutputForText(int&) { return true; }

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
