// The arguments both programs take: the options of the run (--encoding),
// and those answered in its place, with nothing read (--help, --version).
// The programs take no operands: they read standard input.
#pragma once

#include <string_view>

namespace commandline {

// What a program does, for its usage text: a few lines in Russian and the
// same in English, each line ended by CR LF, in Windows-1251. The usage text
// adds what both programs share: how they are called, what they do with
// text, and the exit statuses. It is written as the platform shows text
// (console::WriteLocaleText), and fits an 80 by 24 screen with the command
// that asked for it and the next prompt.
struct ProgramDescription {
  std::string_view russian;
  std::string_view english;
};

// With no arguments, or "--" last, false: the run goes on. --encoding=NAME
// (or --encoding NAME) makes pipes and files carry the character set NAME
// for the run (console::UseEncoding), an unknown NAME, or none, or a second
// --encoding, ending the program with status 2 before anything is read.
// --help (or -h, and /? on Windows) writes the usage text, --version the
// program's name, package, version, copyright and licence, and each gives
// true: the program then ends with status 0. The arguments are read in the
// order given, as GNU programs read them: the first answer asked for is
// given whatever follows it, and an argument refused before it is refused.
// "-" is standard input, which the program reads in any case, and changes
// nothing. An unknown option (and "/?" but on Windows) is named on standard
// error, and an operand (a file's name, say, or anything but "-" after
// "--") too, with the reminder that the program reads standard input;
// either ends the program with status 2. Call after console::Start.
bool Answered(int argc, char** argv, const char* programName, const ProgramDescription& description);

}  // namespace commandline
