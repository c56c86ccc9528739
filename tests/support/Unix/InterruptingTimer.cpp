// Loaded into a program with LD_PRELOAD, as a sampling profiler's library
// is: a timer's signal every millisecond, taken by a handler of its own
// without SA_RESTART, so that the program's blocking reads, writes and
// waits end now and then with EINTR, or with less than they asked for.
#include <sys/time.h>

#include <csignal>

namespace {

void Sample(int) {}

[[gnu::constructor]] void StartSampling() {
  struct sigaction action {};
  action.sa_handler = Sample;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGALRM, &action, nullptr);
  itimerval every{{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every, nullptr);
}

}  // namespace
