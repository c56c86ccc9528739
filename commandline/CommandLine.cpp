#include "commandline/CommandLine.h"

#include <new>
#include <string>

#include "console/Console.h"
#include "text/Cp1251.h"

namespace commandline {

namespace {

using text::FromUtf8;

#ifdef _WIN32
constexpr std::string_view Forms = " [/? | -h | --help | --version]\r\n";
#else
constexpr std::string_view Forms = " [-h | --help | --version]\r\n";
#endif

// What the console does with text, in each language, and the exit statuses.
#ifdef _WIN32
constexpr auto RussianChannels = FromUtf8(
    u8"Консоль на время работы переключается на кодовую страницу 1251 (chcp).\r\n"
    u8"Каналы и файлы несут текст в Windows-1251 как есть.\r\n");
constexpr std::string_view EnglishChannels =
    "The console is switched to code page 1251 (chcp) while the program runs.\r\n"
    "Pipes and files carry raw Windows-1251.\r\n";
#else
constexpr auto RussianChannels = FromUtf8(
    u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
    u8"текст в Windows-1251 как есть; текст в UTF-8 перекодируйте:\r\n");
constexpr std::string_view EnglishChannels =
    "A terminal is spoken to in its own character set. Pipes and files carry\r\n"
    "raw Windows-1251; for UTF-8 text:\r\n";
#endif
constexpr auto RussianExit = FromUtf8(
    u8"Код выхода: 0 после обычной работы, 1 при ошибке чтения или записи\r\n"
    u8"или нехватке памяти, 2 при неизвестном аргументе.");
constexpr std::string_view EnglishExit =
    "Exit status: 0 after a normal run, 1 when reading or writing fails or\r\n"
    "memory runs out, 2 for an unknown argument.";

// One language's part of the usage text: how the program is called, what it
// does, what it does with text, its exit statuses, and where to read more
// (on the exit statuses' last line).
void AddUsage(std::string& help, std::string_view usage, const char* programName, std::string_view does,
              std::string_view channels, std::string_view exit, std::string_view more) {
  help.append(usage).append(programName).append(Forms).append(does).append(channels);
#ifndef _WIN32
  help.append("  iconv -f UTF-8 -t CP1251 text.txt | ").append(programName).append(" | iconv -f CP1251 -t UTF-8\r\n");
#endif
  help.append(exit).append(more);
#ifdef _WIN32
  help.append("README.txt\r\n");  // Windows has no manual pages: the README beside the programs says the rest
#else
  help.append("man ").append(programName).append("\r\n");
#endif
}

void WriteHelp(const char* programName, const ProgramDescription& description) {
  std::string help;
  AddUsage(help, View(FromUtf8(u8"Использование: ")), programName, description.russian, View(RussianChannels),
           View(RussianExit), View(FromUtf8(u8" Подробнее: ")));
  help.append("\r\n");
  AddUsage(help, "Usage: ", programName, description.english, EnglishChannels, EnglishExit, " More: ");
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

}  // namespace

bool Answered(int argc, char** argv, const char* programName, const ProgramDescription& description) {
  if (argc < 2) return false;
  std::string_view first = argv[1];
  // "--" ends the options, of which none follow.
  if (argc == 2 && first == "--") return false;
  bool help = first == "--help" || first == "-h";
#ifdef _WIN32
  help = help || first == "/?";
#endif
  bool version = first == "--version";
  if (argc == 2 && help) {
    WriteHelp(programName, description);
    return true;
  }
  if (argc == 2 && version) {
    WriteVersion(programName);
    return true;
  }
  std::string unknown = help || version ? argv[2] : argv[1];
  std::string message = "unknown argument \"" + unknown + "\"; \"" + programName + " --help\" tells what it takes";
  console::Fail(message.c_str(), 2);
}

int AnswerOrRun(int argc, char** argv, const char* programName, const ProgramDescription& description, void (*run)()) {
  console::Start(programName);
  if (!Answered(argc, argv, programName, description)) {
    try {
      run();
    } catch (const std::bad_alloc&) {
      console::Fail("out of memory");
    }
  }
  console::Finish();
  return 0;
}

}  // namespace commandline
