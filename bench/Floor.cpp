// The least a program of this kind must do: read standard input in the
// programs' block size until two full stops and one more line feed have gone
// by, finding each with memchr, and write a short line. No program that reads
// its input can be much faster than this. A pipe on its input is widened to
// 1 MiB, as the programs widen theirs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "console/InputBlock.h"

int main() {
#ifdef F_SETPIPE_SZ
  if (struct stat input{}; fstat(0, &input) == 0 && S_ISFIFO(input.st_mode)) fcntl(0, F_SETPIPE_SZ, 1 << 20);
#endif
  static char block[console::InputBlockSize];
  int wanted = 0;  // 0 and 1: full stops; 2: the line feed after the second
  for (;;) {
    ssize_t count = read(0, block, sizeof block);
    if (count <= 0) break;
    const char* at = block;
    const char* end = block + count;
    while (wanted < 3) {
      const void* found = std::memchr(at, wanted < 2 ? '.' : '\n', static_cast<std::size_t>(end - at));
      if (!found) break;
      at = static_cast<const char*>(found) + 1;
      ++wanted;
    }
    if (wanted == 3) break;
  }
  return write(1, "_\r\n", 3) == 3 ? 0 : 1;
}
