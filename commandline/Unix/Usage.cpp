/*
 * Supplies the Unix wording of the usage text and recognises help requests.
 */
#include "../Usage.h"

namespace commandline::usage {

// Keep the CR LF: AddUsage appends the description straight after it.
const std::string_view Forms = " [--encoding=NAME] [-h | --help | --version]\r\n";

std::string More(const char* programName) { return std::string("man ") + programName; }

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace commandline::usage
