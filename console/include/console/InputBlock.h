// How much the console asks the system for in one read of standard input:
// large enough that the cost of a read is spread over many bytes, small
// enough to stay in the processor's caches while it is scanned. Its own
// header, so that a program that must read as the programs do can take it
// with nothing else.
#pragma once

#include <cstddef>

namespace console {

inline constexpr std::size_t InputBlockSize = std::size_t{1} << 18;

}  // namespace console
