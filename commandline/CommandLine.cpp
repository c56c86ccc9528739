#include "commandline/CommandLine.h"

#include <new>
#include <string>

#include "console/Console.h"
#include "text/Cp1251.h"

namespace commandline {

namespace {

using text::FromUtf8;

#ifdef _WIN32
constexpr std::string_view Forms = " [--encoding=NAME] [/? | -h | --help | --version]\r\n";
#else
constexpr std::string_view Forms = " [--encoding=NAME] [-h | --help | --version]\r\n";
#endif

// What the console does with text, in each language, an example of
// --encoding and the exit statuses.
#ifdef _WIN32
constexpr auto RussianChannels = FromUtf8(
    u8"Консоль на время работы переключается на кодовую страницу 1251 (chcp).\r\n"
    u8"Каналы и файлы несут текст в Windows-1251 как есть, а с --encoding=NAME\r\n"
    u8"в кодовой странице NAME (UTF-8, 866, CP866, её номер):\r\n");
constexpr std::string_view EnglishChannels =
    "The console is switched to code page 1251 (chcp) while the program runs.\r\n"
    "Pipes and files carry raw Windows-1251, or with --encoding=NAME text in\r\n"
    "code page NAME (UTF-8, 866, CP866, its number):\r\n";
#else
constexpr auto RussianChannels = FromUtf8(
    u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
    u8"текст в Windows-1251 как есть, а с --encoding=NAME в кодировке NAME\r\n"
    u8"(UTF-8, KOI8-R, CP866, locale — кодировка локали):\r\n");
constexpr std::string_view EnglishChannels =
    "A terminal is spoken to in its own character set. Pipes and files carry\r\n"
    "raw Windows-1251, or with --encoding=NAME text in the character set NAME\r\n"
    "(UTF-8, KOI8-R, CP866, locale for the locale's):\r\n";
#endif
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
  help.append(usage).append(programName).append(Forms).append(does).append(channels);
  help.append("  ").append(programName).append(" --encoding=UTF-8 < text.txt\r\n");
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

// "<program>: <what>; "<program> --help" tells what it takes", and the
// program ends with status 2.
[[noreturn]] void FailUsage(const std::string& what, const char* programName) {
  std::string message = what + "; \"" + programName + " --help\" tells what it takes";
  console::Fail(message.c_str(), 2);
}

}  // namespace

bool Answered(int argc, char** argv, const char* programName, const ProgramDescription& description) {
  std::string_view answer;  // the --help or --version asked for
  const char* encoding = nullptr;
  for (int k = 1; k < argc; ++k) {
    std::string_view argument = argv[k];
    bool help = argument == "--help" || argument == "-h";
#ifdef _WIN32
    help = help || argument == "/?";
#endif
    constexpr std::string_view Encoding = "--encoding";
    if (argument == "--" && k + 1 == argc) break;  // "--" ends the options, of which none follow
    if ((help || argument == "--version") && answer.empty()) {
      answer = argument;
    } else if (argument == Encoding || argument.starts_with("--encoding=")) {
      encoding = argument == Encoding ? (k + 1 < argc ? argv[++k] : "") : argv[k] + Encoding.size() + 1;
      if (!*encoding) FailUsage("\"--encoding\" needs the name of a character set", programName);
    } else {
      FailUsage("unknown argument \"" + std::string(argument) + "\"", programName);
    }
  }
  // The help and the version are text for a person, whatever the streams carry.
  if (!answer.empty()) encoding = nullptr;
  console::Encoding used = console::UseEncoding(encoding);
  if (used == console::Encoding::Unknown)
    FailUsage("unknown character set \"" + std::string(encoding) + "\"", programName);
  if (used == console::Encoding::NotConverted)
    FailUsage("no conversion here for character set \"" + std::string(encoding) + "\"", programName);
  if (used == console::Encoding::OutOfMemory) console::Fail("out of memory");
  if (answer == "--version") {
    WriteVersion(programName);
    return true;
  }
  if (!answer.empty()) {
    WriteHelp(programName, description);
    return true;
  }
  return false;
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
