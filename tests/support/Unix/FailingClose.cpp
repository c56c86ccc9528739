// Loaded into a program with LD_PRELOAD: closing standard output fails with
// EIO after the descriptor is closed, as a file system that reports a failed
// write only at close (NFS, a full quota) makes it.
#include <dlfcn.h>

#include <cerrno>

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static Close realClose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  int result = realClose(fd);
  if (fd != 1) return result;
  errno = EIO;
  return -1;
}
