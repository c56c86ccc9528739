// timer FILE file|pipe PROGRAM [ARGUMENT...]: runs PROGRAM with standard
// input from FILE, or from a pipe that a child `cat FILE` fills, and standard
// output to /dev/null; prints the wall time in seconds until every child has
// ended and PROGRAM's peak resident memory in KiB. Exits 1 if PROGRAM did not
// exit 0. Timing here rather than in the script keeps the interpreter's own
// start-up and its pages out of both figures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

pid_t Spawn(int input, char** argv) {
  pid_t child = fork();
  if (child == 0) {
    int output = open("/dev/null", O_WRONLY);
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(126);
    execvp(argv[0], argv);
    _exit(127);
  }
  return child;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const char* file = argv[1];
  bool pipeMode = std::strcmp(argv[2], "pipe") == 0;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t feeder = -1;
  int input;
  if (pipeMode) {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    char cat[] = "cat";
    char* catArgv[] = {cat, const_cast<char*>(file), nullptr};
    feeder = fork();
    if (feeder == 0) {
      dup2(ends[1], 1);
      close(ends[0]);
      close(ends[1]);
      execvp(catArgv[0], catArgv);
      _exit(127);
    }
    close(ends[1]);
    input = ends[0];
  } else {
    input = open(file, O_RDONLY);
  }
  pid_t program = Spawn(input, argv + 3);
  close(input);
  int status = 0;
  rusage usage{};
  if (program < 0 || wait4(program, &status, 0, &usage) != program) return 2;
  if (feeder > 0) waitpid(feeder, nullptr, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  std::printf("%.6f %ld\n", seconds, usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
