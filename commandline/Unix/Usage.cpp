#include "../Usage.h"

#include "text/Cp1251.h"

namespace commandline::usage {

namespace {
constexpr auto Russian = text::FromUtf8(
    u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
    u8"текст в Windows-1251 как есть, а с --encoding=NAME в кодировке NAME\r\n"
    u8"(UTF-8, KOI8-R, CP866, locale — кодировка локали):\r\n");
}  // namespace

const std::string_view Forms = " [--encoding=NAME] [-h | --help | --version]\r\n";
const std::string_view RussianChannels = View(Russian);
const std::string_view EnglishChannels =
    "A terminal is spoken to in its own character set. Pipes and files carry\r\n"
    "raw Windows-1251, or with --encoding=NAME text in the character set NAME\r\n"
    "(UTF-8, KOI8-R, CP866, locale for the locale's):\r\n";
const std::string_view MorePrefix = "man ";
const bool MoreNamesTheProgram = true;

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace commandline::usage
