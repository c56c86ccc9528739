// Loaded into a program with LD_PRELOAD: iconv_open fails as a system short
// of memory makes it fail. Where SHORT_OF_MEMORY is "ENOMEM", it says so;
// where it is "NO_MODULE", it fails as for a set it does not know (EINVAL),
// as glibc does when a converter's module cannot be mapped, and from then
// on no mapping of a MiB or more can be had either.
#include <dlfcn.h>
#include <iconv.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool NoRoomLeft = false;
}

extern "C" iconv_t iconv_open(const char*, const char*) {
  const char* how = std::getenv("SHORT_OF_MEMORY");
  bool noModule = how && std::strcmp(how, "NO_MODULE") == 0;
  NoRoomLeft = NoRoomLeft || noModule;
  errno = noModule ? EINVAL : ENOMEM;
  return reinterpret_cast<iconv_t>(-1);
}

extern "C" void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  using Map = void* (*)(void*, std::size_t, int, int, int, off_t);
  static Map realMap = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "mmap"));
  if (NoRoomLeft && length >= (std::size_t{1} << 20)) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return realMap(address, length, protection, flags, fd, offset);
}
