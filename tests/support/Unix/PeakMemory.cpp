// peak_memory REPORT PROGRAM [ARGUMENT...]: runs PROGRAM (found on PATH
// unless it is a path) on this process's standard streams and writes its
// peak resident memory in KiB to REPORT.
// A test process that holds large texts cannot measure a child of its own:
// the child's peak would count the pages it shared with the test at fork.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return 126;
  if (FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
