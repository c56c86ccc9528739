// What POSIX systems do with text and errors, which the in-memory console
// does too, so that tests see what a Linux run shows: an error is described
// by the C library's strerror, and text meant for a person has LF line ends.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace console::platform {

inline void DescribeWithStrerror(int error, char* text, std::size_t size) {
  std::snprintf(text, size, "%s", std::strerror(error));
}

// Calls take(byte) for each byte of text but the CR of each CR LF.
template <typename Take>
void ForEachWithLfLineEnds(const unsigned char* text, std::size_t count, Take take) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] != '\r' || i + 1 == count || text[i + 1] != '\n') take(text[i]);
}

}  // namespace console::platform
