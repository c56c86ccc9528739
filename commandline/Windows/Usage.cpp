#include "../Usage.h"

namespace commandline::usage {

const std::string_view Forms = " [--encoding=NAME] [/? | -h | --help | --version]\r\n";

// Windows has no manual pages: the README beside the programs says the rest.
std::string More(const char*) { return "README.txt"; }

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h" || argument == "/?"; }

}  // namespace commandline::usage
