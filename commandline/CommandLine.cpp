#include "commandline/CommandLine.h"

#include <new>
#include <string>

#include "console/Console.h"
#include "text/Cp1251.h"

namespace commandline {

namespace {

using text::FromUtf8;

// One language's part of the usage text: how the program is called, what it
// does, then terminals and pipes with the iconv line that names the program.
void WriteUsage(std::string_view usage, const char* programName, std::string_view about,
                std::string_view pipesBeforeName, std::string_view pipesAfterName) {
  console::WriteText(usage);
  console::WriteText(programName);
  console::WriteText(" [--help | --version]\r\n");
  console::WriteText(about);
  console::WriteText(pipesBeforeName);
  console::WriteText(programName);
  console::WriteText(pipesAfterName);
}

void WriteHelp(const char* programName, const About& about) {
  WriteUsage(FromUtf8(u8"Использование: "), programName, about.russian,
             FromUtf8(u8"\r\n"
                      u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
                      u8"текст в Windows-1251 как есть; текст в UTF-8 перекодируйте:\r\n"
                      u8"  iconv -f UTF-8 -t CP1251 text.txt | "),
             FromUtf8(u8" | iconv -f CP1251 -t UTF-8\r\n"
                      u8"\r\n"
                      u8"Код выхода: 0 после обычной работы, 1 при ошибке чтения или записи\r\n"
                      u8"или нехватке памяти, 2 при неизвестном аргументе.\r\n"
                      u8"\r\n"));
  WriteUsage("Usage: ", programName, about.english,
             "\r\n"
             "A terminal is spoken to in its own character set. Pipes and files carry\r\n"
             "raw Windows-1251; for UTF-8 text:\r\n"
             "  iconv -f UTF-8 -t CP1251 text.txt | ",
             " | iconv -f CP1251 -t UTF-8\r\n"
             "\r\n"
             "Exit status: 0 after a normal run, 1 when reading or writing fails or\r\n"
             "memory runs out, 2 for an unknown argument.\r\n");
}

}  // namespace

bool Answered(int argc, char** argv, const char* programName, const About& about) {
  if (argc < 2) return false;
  std::string_view first = argv[1];
  bool help = first == "--help" || first == "-h";
#ifdef _WIN32
  help = help || first == "/?";
#endif
  bool version = first == "--version";
  if (argc == 2 && help) {
    WriteHelp(programName, about);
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

int Main(int argc, char** argv, const char* programName, const About& about, void (*run)()) {
  console::Start(programName);
  if (!Answered(argc, argv, programName, about)) {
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
