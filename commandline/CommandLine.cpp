#include "commandline/CommandLine.h"

#include <string>

#include "console/Console.h"

namespace commandline {

bool Answered(int argc, char** argv, const char* programName, std::string_view usage) {
  if (argc < 2) return false;
  std::string_view first = argv[1];
  bool help = first == "--help" || first == "-h";
#ifdef _WIN32
  help = help || first == "/?";
#endif
  bool version = first == "--version";
  if (argc == 2 && help) {
    console::WriteText(usage);
    return true;
  }
  if (argc == 2 && version) {
    console::WriteText(programName);
    console::WriteText(" " PROGRAM_VERSION);
    console::EndLine();
    return true;
  }
  std::string unknown = help || version ? argv[2] : argv[1];
  std::string message = "unknown argument \"" + unknown + "\"; \"" + programName + " --help\" tells what it takes";
  console::Fail(message.c_str(), 2);
}

}  // namespace commandline
