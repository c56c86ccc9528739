#include "commandline/CommandLine.h"

#include <string>

#include "Channels.h"  // made from the platform's Channels.txt
#include "Usage.h"
#include "console/Console.h"
#include "text/Cp1251.h"

namespace commandline {

namespace {

using text::FromUtf8;

// The exit statuses, in each language.
constexpr auto RussianExit = FromUtf8(
    u8"Код выхода: 0 после обычной работы, 1 при ошибке чтения, записи или нехватке\r\n"
    u8"памяти, 2 при неизвестном аргументе или кодировке.");
constexpr std::string_view EnglishExit =
    "Exit status: 0 after a normal run, 1 when reading or writing fails or memory\r\n"
    "runs out, 2 for an unknown argument or character set.";

// One language's part of the usage text: how the program is called, what it
// does, what it does with text, its exit statuses, and where to read more
// (on the exit statuses' last line).
void AddUsage(std::string& help, std::string_view usage, const char* programName, std::string_view does,
              std::string_view channels, std::string_view exit, std::string_view more) {
  help.append(usage).append(programName).append(usage::Forms).append(does).append(channels);
  help.append("  ").append(programName).append(" --encoding=UTF-8 < text.txt\r\n");
  help.append(exit).append(more).append(usage::More(programName)).append("\r\n");
}

void WriteHelp(const char* programName, const ProgramDescription& description) {
  std::string help;
  AddUsage(help, View(FromUtf8(u8"Использование: ")), programName, description.russian, View(ChannelsInRussian),
           View(RussianExit), View(FromUtf8(u8" Подробнее: ")));
  help.append("\r\n");
  AddUsage(help, "Usage: ", programName, description.english, View(ChannelsInEnglish), EnglishExit, " More: ");
  console::WriteLocaleText(help);
}

void WriteVersion(const char* programName) {
  console::WriteLocaleText(std::string(programName) +
                           " (lettersets-firstlast) " PROGRAM_VERSION
                           "\r\n"
                           "Copyright (c) 2026 The lettersets and firstlast authors\r\n"
                           "License MIT: <https://opensource.org/licenses/MIT>\r\n"
                           "This is free software: you are free to change and redistribute it.\r\n"
                           "There is NO WARRANTY, to the extent permitted by law.\r\n");
}

// "<program>: <what>; "<program> --help" tells what it takes", and the
// program ends with status 2.
[[noreturn]] void FailUsage(const std::string& what, const char* programName) {
  std::string message = what + "; \"" + programName + " --help\" tells what it takes";
  console::Fail(message.c_str(), 2);
}

// An argument that is no option, such as a file's name: the programs take
// none, and read standard input.
[[noreturn]] void FailOperand(std::string_view operand, const char* programName) {
  std::string message = "unknown argument \"" + std::string(operand) +
                        "\"; the program reads standard input, as in \"" + programName + " < " + std::string(operand) +
                        "\"";
  console::Fail(message.c_str(), 2);
}

}  // namespace

bool Answered(int argc, char** argv, const char* programName, const ProgramDescription& description) {
  std::string_view answer;  // the --help or --version asked for
  const char* encoding = nullptr;
  for (int k = 1; k < argc; ++k) {
    std::string_view argument = argv[k];
    constexpr std::string_view Encoding = "--encoding";
    // "--" ends the options: what follows it is no option.
    if (argument == "--") {
      for (int operand = k + 1; operand < argc; ++operand)
        if (std::string_view(argv[operand]) != "-") FailOperand(argv[operand], programName);
      break;
    }
    // "-" is standard input, which the programs read in any case.
    if (argument == "-") continue;
    // As GNU programs read them, in the order given: an answer asked for
    // before anything wrong is given whatever follows it.
    if (usage::IsHelp(argument) || argument == "--version") {
      answer = argument;
      break;
    }
    if (argument == Encoding || argument.starts_with("--encoding=")) {
      const char* named = argument == Encoding ? (k + 1 < argc ? argv[++k] : "") : argv[k] + Encoding.size() + 1;
      if (!*named) FailUsage("\"--encoding\" needs the name of a character set", programName);
      if (encoding)
        FailUsage("\"--encoding\" given twice, as \"" + std::string(encoding) + "\" and \"" + named + "\"",
                  programName);
      encoding = named;
    } else if ((argument.size() > 1 && argument[0] == '-') || argument == "/?") {
      // "/?" asks Windows programs for their help; elsewhere it names no file.
      FailUsage("unknown argument \"" + std::string(argument) + "\"", programName);
    } else {
      FailOperand(argument, programName);
    }
  }
  // The help and the version are text for a person, whatever the streams
  // carry: answered in place of the run, they read and convert nothing.
  if (answer == "--version") {
    WriteVersion(programName);
    return true;
  }
  if (!answer.empty()) {
    WriteHelp(programName, description);
    return true;
  }
  if (!encoding) return false;
  charsets::Found used = console::UseEncoding(encoding);
  if (used == charsets::Found::Unknown)
    FailUsage("unknown character set \"" + std::string(encoding) + "\"", programName);
  // A set that is not converted here is one that these programs cannot
  // read exactly as a stream: converted first, as a whole, it can be read.
  if (used == charsets::Found::NotConverted) {
    std::string name = encoding;
    std::string message = "no conversion here for character set \"" + name +
                          "\"; convert the text first, as in \"iconv -f " + name + " -t UTF-8 | " + programName +
                          " --encoding=UTF-8\"";
    console::Fail(message.c_str(), 2);
  }
  if (used == charsets::Found::OutOfMemory) console::Fail("out of memory");
  return false;
}

}  // namespace commandline
