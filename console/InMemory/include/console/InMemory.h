// The console on memory instead of the standard streams, for tests and
// fuzzing: a third implementation of the console's platform, which the
// programs never link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Starts the console afresh (as console::Start does) on memory: input is
// delivered at most readSize bytes at a time, output is appended to output.
// The caller keeps both alive while they are in use.
void UseMemory(std::string_view input, std::string& output, std::size_t readSize = 1 << 16);

}  // namespace console
