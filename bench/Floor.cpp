// The least a program of this kind must do: read standard input in the
// programs' block size until two full stops and one more line feed have gone
// by, finding each with memchr, and write a short line. No program that reads
// its input can be much faster than this.
#include <unistd.h>

#include <cstring>

int main() {
  static char block[1 << 18];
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
