/*
 * Starts a command on a pseudo-terminal and acts as its keyboard and screen through master_. Both
 * ReadUntil and Type append what they read to output, so nothing shown while typing is lost.
 * child_ turns -1 once ExitStatus has collected the program, and master_ once HangUp has closed
 * the terminal; the destructor goes by these to clean up only what is left. Typing needs the
 * terminal still open.
 */
#include "Terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

Terminal::Terminal(const std::vector<std::string>& command, const Environment& environment, unsigned short columns,
                   unsigned short rows) {
  winsize size{rows, columns, 0, 0};
  // forkpty makes the new terminal the child's controlling terminal and its three standard
  // streams.
  child_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
}

// A child already collected is skipped, as its process number may belong to another process by
// now.
Terminal::~Terminal() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool Terminal::ReadUntil(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // done is asked before any read, so text already in output is found without waiting.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline || master_ < 0) return false;
    pollfd request{master_, POLLIN, 0};
    // The short poll lets the deadline be checked while the program is silent.
    if (::poll(&request, 1, 20) <= 0) continue;
    char buffer[1 << 16];
    ssize_t count = ::read(master_, buffer, sizeof buffer);
    // On Linux, reading the master after the last writer has gone fails with EIO instead of giving
    // 0, so both count as the end. done is asked again because it may depend on ended_, as in
    // ReadToEnd.
    if (count <= 0) {
      ended_ = true;
      return done();
    }
    output.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

bool Terminal::LineModeOff() const {
  termios mode{};
  return ::tcgetattr(master_, &mode) == 0 && !(mode.c_lflag & ICANON);
}

void Terminal::Type(const std::string& keys) {
  // A terminal takes only so much typed ahead: what the program shows is read
  // meanwhile, so that it is never stuck writing.
  for (std::size_t typed = 0; typed < keys.size();) {
    pollfd request{master_, POLLOUT | POLLIN, 0};
    ::poll(&request, 1, 20);
    if (request.revents & POLLIN) {
      char buffer[1 << 16];
      ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
    }
    if (request.revents & POLLOUT) {
      // At most 256 bytes a turn, so that output is read between them: 600 keys go as 256, 256 and
      // 88 if each write is taken whole.
      ssize_t count = ::write(master_, keys.data() + typed, std::min<std::size_t>(keys.size() - typed, 256));
      if (count < 0) throw std::runtime_error("typing failed");
      typed += static_cast<std::size_t>(count);
    }
  }
}

void Terminal::HangUp() {
  ::close(master_);
  master_ = -1;
}

// The status can be had once: collecting it sets child_ to -1, and a later call returns -1 at
// once. A program killed by signal 9 gives 137.
int Terminal::ExitStatus(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (child_ > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      child_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Keeps the terminal drained, so that the program is never stuck writing.
    if (master_ >= 0)
      ReadUntil([] { return false; }, 0.01);
    else
      ::usleep(10000);
  }
  return -1;
}
