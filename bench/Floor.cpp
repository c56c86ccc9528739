// floor [--keep BYTES]: the least a program of this kind must do: read
// standard input in the programs' block size until two full stops and one
// more line feed have gone by, finding each with memchr, and write a short
// line. No program that reads its input can be much faster than this. A pipe
// on its input is widened to 1 MiB, as the programs widen theirs.
//
// With --keep, it also keeps the first BYTES bytes it reads, in a text grown
// as firstlast grows its words (the same growable text), read straight onto
// its end: the least a program must do that holds that many bytes, the fresh
// memory they fill counted as in firstlast.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/InputBlock.h"
#include "text/Text.h"

int main(int argc, char** argv) {
  std::size_t keep = argc == 3 && std::string_view(argv[1]) == "--keep" ? std::strtoull(argv[2], nullptr, 10) : 0;
#ifdef F_SETPIPE_SZ
  if (struct stat input{}; fstat(0, &input) == 0 && S_ISFIFO(input.st_mode)) fcntl(0, F_SETPIPE_SZ, 1 << 20);
#endif
  static char block[console::InputBlockSize];
  text::Text kept;
  int wanted = 0;  // 0 and 1: full stops; 2: the line feed after the second
  for (;;) {
    char* into = block;
    if (kept.size < keep) into = reinterpret_cast<char*>(text::MakeRoom(kept, sizeof block));
    ssize_t count = read(0, into, sizeof block);
    if (count <= 0) break;
    if (into != block) text::Extend(kept, static_cast<std::size_t>(count));
    const char* at = into;
    const char* end = into + count;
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
