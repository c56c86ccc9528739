// What the usage text says differently on each platform, and how each
// platform asks for help: one implementation file each (Unix/, Windows/).
// Private to the command line.
#pragma once

#include <string_view>

namespace commandline::usage {

// The forms of the call after the program's name, with a line end.
extern const std::string_view Forms;
// What the console and --encoding do with text, in Russian (Windows-1251)
// and in English, with line ends, each ending where an example follows.
extern const std::string_view RussianChannels;
extern const std::string_view EnglishChannels;
// Where to read more, after "More: ": before the program's name (a manual
// page), or alone (the README beside the programs).
extern const std::string_view MorePrefix;
extern const bool MoreNamesTheProgram;

// Whether argument asks for the usage text: --help and -h everywhere, and
// /? on Windows too.
bool IsHelp(std::string_view argument);

}  // namespace commandline::usage
