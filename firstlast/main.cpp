// firstlast: reads two sentences and writes their first and last words,
// joined by "_".
#include <new>

#include "FirstLast.h"
#include "commandline/CommandLine.h"
#include "console/Console.h"
#include "text/Cp1251.h"

namespace {

constexpr auto Usage = text::FromUtf8(
    u8"Использование: firstlast [--help | --version]\r\n"
    u8"Читает два предложения, каждое до точки, и печатает в одну строку первое\r\n"
    u8"и последнее слово каждого, как они набраны, ставя после каждого «_».\r\n"
    u8"Затем ждёт ещё одного нажатия Enter.\r\n"
    u8"\r\n"
    u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
    u8"текст в Windows-1251 как есть; текст в UTF-8 перекодируйте:\r\n"
    u8"  iconv -f UTF-8 -t CP1251 text.txt | firstlast | iconv -f CP1251 -t UTF-8\r\n"
    u8"\r\n"
    u8"Код выхода: 0 после обычной работы, 1 при ошибке чтения или записи\r\n"
    u8"или нехватке памяти, 2 при неизвестном аргументе.\r\n"
    u8"\r\n"
    u8"Usage: firstlast [--help | --version]\r\n"
    u8"Reads two sentences, each ended by a full stop, and writes the first and\r\n"
    u8"the last word of each, as typed, on one line, each followed by \"_\". Then\r\n"
    u8"waits for one more Enter.\r\n"
    u8"\r\n"
    u8"A terminal is spoken to in its own character set. Pipes and files carry\r\n"
    u8"raw Windows-1251; for UTF-8 text:\r\n"
    u8"  iconv -f UTF-8 -t CP1251 text.txt | firstlast | iconv -f CP1251 -t UTF-8\r\n"
    u8"\r\n"
    u8"Exit status: 0 after a normal run, 1 when reading or writing fails or\r\n"
    u8"memory runs out, 2 for an unknown argument.\r\n");

}  // namespace

int main(int argc, char** argv) {
  console::Start("firstlast");
  if (!commandline::Answered(argc, argv, "firstlast", Usage)) {
    try {
      RunFirstLast();
    } catch (const std::bad_alloc&) {
      console::Fail("out of memory");
    }
  }
  console::Finish();
  return 0;
}
