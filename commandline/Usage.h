// What the usage text says differently on each platform, and how each
// platform asks for help: one implementation file each (Unix/, Windows/),
// beside the platform's Channels.txt, what the console and --encoding do
// with text, which the command line takes as Channels.h. Private to the
// command line.
#pragma once

#include <string>
#include <string_view>

namespace commandline::usage {

// The forms of the call after the program's name, with a line end.
extern const std::string_view Forms;

// Where to read more, after "More: ": the program's manual page, or the
// README beside the programs.
std::string More(const char* programName);

// Whether argument asks for the usage text: --help and -h everywhere, and
// /? on Windows too.
bool IsHelp(std::string_view argument);

}  // namespace commandline::usage
