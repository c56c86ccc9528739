// The arguments every console program answers. The programs take none for
// their run; these are answered in its place, with nothing read.
#pragma once

#include <string_view>

namespace commandline {

// With no arguments, false: the run goes on. --help (or -h, and /? on
// Windows) writes usage, --version the program's name and version, and each
// gives true: the program then ends with status 0. Any other argument is
// reported on standard error and ends the program with status 2. Call after
// console::Start.
bool Answered(int argc, char** argv, const char* programName, std::string_view usage);

}  // namespace commandline
