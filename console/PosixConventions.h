// What POSIX systems do with errors, which the in-memory console does too,
// so that tests see what a Linux run shows: an error is described by the C
// library's strerror.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace console::platform {

inline void DescribeWithStrerror(int error, char* text, std::size_t size) {
  std::snprintf(text, size, "%s", std::strerror(error));
}

}  // namespace console::platform
