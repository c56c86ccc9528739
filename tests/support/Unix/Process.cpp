/*
 * Runs a program as a child process with its streams wired to pipes, files or nothing, and gathers
 * what it writes, how it ends and the processor time it used. RunProgram makes the pipes and
 * forks; the child sets up its own streams and limits and calls ExecProgram, which takes its
 * command line from ProgramCommand. The parent goes round one poll loop that feeds input, drains
 * output and looks for the child's end, until that or the deadline comes. A descriptor of -1 marks
 * a stream that is closed or was never a pipe.
 */
#include "../Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads errno, so it must come straight after the call it checks.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
}

// Makes one read of at most 64 KiB. End of file or a real error closes fd and sets the caller's
// variable to -1, which ends the reading in RunProgram; EINTR and EAGAIN leave it open for another
// try.
void Drain(int& fd, std::string& into) {
  char buffer[1 << 16];
  ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

std::vector<std::string> ProgramCommand(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  // The emulator's command, its words joined by "|"; or, for a native build,
  // a processor to run the programs on, such as "qemu-x86_64|-cpu|Nehalem"
  // for one without AVX2, given in PROGRAM_PROCESSOR when the tests run.
  std::string emulator = PROGRAM_EMULATOR;
  if (const char* processor = std::getenv("PROGRAM_PROCESSOR"); emulator.empty() && processor) emulator = processor;
  for (std::size_t at = 0; at < emulator.size();) {
    std::size_t end = std::min(emulator.find('|', at), emulator.size());
    command.push_back(emulator.substr(at, end - at));
    // Past the separator; after the last word this is size() + 1, which ends the loop.
    at = end + 1;
  }
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = ProgramCommand(program, arguments);
  // These pointers lead into command's strings, so command must stay unchanged until execvp.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Looks at the build's setting alone: a processor given in PROGRAM_PROCESSOR does not count.
bool UnderEmulator() { return !std::string(PROGRAM_EMULATOR).empty(); }

Outcome RunProgram(const Launch& launch) {
  // The test process must see a closed pipe as EPIPE too.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  bool inputPipe = launch.inputKind == InputKind::Bytes || launch.inputKind == InputKind::BytesThenSilence;
  bool outputPipe = launch.outputKind == OutputKind::Pipe || launch.outputKind == OutputKind::PipeClosedByReader;
  if (inputPipe) Check(::pipe(in) == 0, "pipe");
  if (outputPipe) Check(::pipe(out) == 0, "pipe");
  if (!launch.closeError) Check(::pipe(err) == 0, "pipe");
  // Closed before the fork, so that nobody holds a read end and the child's first write already
  // meets a broken pipe.
  if (launch.outputKind == OutputKind::PipeClosedByReader) {
    ::close(out[0]);
    out[0] = -1;
  }

  pid_t child = ::fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    if (inputPipe) {
      ::dup2(in[0], 0);
      if (launch.nonBlockingInput) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    } else if (launch.inputKind == InputKind::Path) {
      int fd = ::open(launch.input.c_str(), O_RDONLY);
      ::lseek(fd, static_cast<off_t>(launch.inputOffset), SEEK_SET);
      ::dup2(fd, 0);
    } else {
      ::close(0);
    }
    if (outputPipe) {
      ::dup2(out[1], 1);
      if (launch.nonBlockingOutput) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
    } else if (launch.outputKind == OutputKind::Path) {
      int fd = ::open(launch.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
    } else {
      ::close(1);
    }
    if (launch.closeError)
      ::close(2);
    else
      ::dup2(err[1], 2);
    // Drops the pipe ends that dup2 has copied. With a write end of its own input pipe still open,
    // the program would never see end of input.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (launch.addressSpaceLimit) {
      rlimit limit{launch.addressSpaceLimit, launch.addressSpaceLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    // Tested for presence, not value, so a limit of 0 bytes can be set, while an address space
    // limit of 0 means none.
    if (launch.fileSizeLimit) {
      rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::signal(SIGPIPE, SIG_DFL);
    for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
    ExecProgram(launch.program, launch.arguments);
  }

  // The child's ends go: while the parent held a write end itself, its reads would never find the
  // end of the output.
  if (inputPipe) ::close(in[0]);
  if (outputPipe) ::close(out[1]);
  if (!launch.closeError) ::close(err[1]);
  int inFd = inputPipe ? in[1] : -1;
  // A blocking write could stall the loop on a full pipe while the child waits for its output to
  // be read.
  if (inFd >= 0) ::fcntl(inFd, F_SETFL, O_NONBLOCK);
  int outFd = out[0], errFd = launch.closeError ? -1 : err[0];

  Outcome outcome;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(launch.timeoutSeconds);
  auto outputReadFrom = std::chrono::steady_clock::now() + std::chrono::duration<double>(launch.outputUnreadSeconds);
  std::size_t written = 0, pausesPassed = 0;
  std::chrono::steady_clock::time_point resumeAt{};
  int status = 0;
  rusage usage{};
  bool exited = false;
  while (!exited) {
    // Closing gives the program end of input; BytesThenSilence keeps the pipe open until the child
    // has ended.
    if (inFd >= 0 && written == launch.input.size() && launch.inputKind == InputKind::Bytes) {
      ::close(inFd);
      inFd = -1;
    }
    // As far as the next pause, and on once it has lasted.
    std::size_t writable = launch.input.size();
    // With 10 bytes of input and a pause at 3, writable stays 3 until 3 bytes are written; then
    // resumeAt is set, and once it has passed, pausesPassed becomes 1 and writable 10.
    if (pausesPassed < launch.pausesAt.size() && written >= launch.pausesAt[pausesPassed]) {
      auto now = std::chrono::steady_clock::now();
      if (resumeAt == std::chrono::steady_clock::time_point{})
        resumeAt = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(launch.pauseSeconds));
      if (now >= resumeAt) {
        ++pausesPassed;
        resumeAt = {};
      }
    }
    if (pausesPassed < launch.pausesAt.size()) writable = std::min(writable, launch.pausesAt[pausesPassed]);
    pollfd fds[3];
    int count = 0;
    // Left out while nothing may be written: a pipe with room is ready at once, and poll would no
    // longer wait.
    if (inFd >= 0 && written < writable) fds[count++] = {inFd, POLLOUT, 0};
    if (outFd >= 0 && std::chrono::steady_clock::now() >= outputReadFrom) fds[count++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
    ::poll(fds, static_cast<nfds_t>(count), 20);
    for (int i = 0; i < count; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t n = ::write(inFd, launch.input.data() + written, writable - written);
        if (n > 0)
          written += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EPIPE)
          written = launch.input.size();  // the program stopped reading
      } else if (fds[i].fd == outFd) {
        Drain(outFd, outcome.output);
      } else {
        Drain(errFd, outcome.error);
      }
    }
    if ((outFd < 0 && errFd < 0) || count == 0) {
      pid_t done = ::wait4(child, &status, WNOHANG, &usage);
      exited = done == child;
    } else if (::wait4(child, &status, WNOHANG, &usage) == child) {
      exited = true;
      // Whatever is still in the pipes is read below.
    }
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      outcome.timedOut = true;
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      exited = true;
    }
  }
  // These reads block until no writer holds the stream, descendants of the child included.
  for (int* fd : {&outFd, &errFd})
    while (*fd >= 0) Drain(*fd, fd == &outFd ? outcome.output : outcome.error);
  if (inFd >= 0) ::close(inFd);
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}
