#include "../Usage.h"

#include "text/Cp1251.h"

namespace commandline::usage {

namespace {
constexpr auto Russian = text::FromUtf8(
    u8"Консоль на время работы переключается на кодовую страницу 1251 (chcp).\r\n"
    u8"Каналы и файлы несут текст в Windows-1251 как есть, а с --encoding=NAME\r\n"
    u8"в кодовой странице NAME (UTF-8, 866, CP866, её номер):\r\n");
}  // namespace

const std::string_view Forms = " [--encoding=NAME] [/? | -h | --help | --version]\r\n";
const std::string_view RussianChannels = View(Russian);
const std::string_view EnglishChannels =
    "The console is switched to code page 1251 (chcp) while the program runs.\r\n"
    "Pipes and files carry raw Windows-1251, or with --encoding=NAME text in\r\n"
    "code page NAME (UTF-8, 866, CP866, its number):\r\n";
// Windows has no manual pages: the README beside the programs says the rest.
const std::string_view MorePrefix = "README.txt";
const bool MoreNamesTheProgram = false;

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h" || argument == "/?"; }

}  // namespace commandline::usage
