// lettersets: reads two sentences and lists the characters that their first
// words share and those that only one of their last words holds.
#include <new>

#include "LetterSets.h"
#include "commandline/CommandLine.h"
#include "console/Console.h"
#include "text/Cp1251.h"

namespace {

constexpr auto Usage = text::FromUtf8(
    u8"Использование: lettersets [--help | --version]\r\n"
    u8"Читает два предложения, каждое до точки, и печатает буквы, которые есть\r\n"
    u8"в первых словах обоих, и буквы, которые есть в последнем слове только\r\n"
    u8"одного из них, без учёта регистра. Затем ждёт ещё одного нажатия Enter.\r\n"
    u8"\r\n"
    u8"С терминалом программа говорит в его кодировке. Каналы и файлы несут\r\n"
    u8"текст в Windows-1251 как есть; текст в UTF-8 перекодируйте:\r\n"
    u8"  iconv -f UTF-8 -t CP1251 text.txt | lettersets | iconv -f CP1251 -t UTF-8\r\n"
    u8"\r\n"
    u8"Код выхода: 0 после обычной работы, 1 при ошибке чтения или записи\r\n"
    u8"или нехватке памяти, 2 при неизвестном аргументе.\r\n"
    u8"\r\n"
    u8"Usage: lettersets [--help | --version]\r\n"
    u8"Reads two sentences, each ended by a full stop, and lists the characters\r\n"
    u8"that occur in the first words of both and those that occur in the last\r\n"
    u8"word of only one of them, letters compared without regard to case. Then\r\n"
    u8"waits for one more Enter.\r\n"
    u8"\r\n"
    u8"A terminal is spoken to in its own character set. Pipes and files carry\r\n"
    u8"raw Windows-1251; for UTF-8 text:\r\n"
    u8"  iconv -f UTF-8 -t CP1251 text.txt | lettersets | iconv -f CP1251 -t UTF-8\r\n"
    u8"\r\n"
    u8"Exit status: 0 after a normal run, 1 when reading or writing fails or\r\n"
    u8"memory runs out, 2 for an unknown argument.\r\n");

}  // namespace

int main(int argc, char** argv) {
  console::Start("lettersets");
  if (!commandline::Answered(argc, argv, "lettersets", Usage)) {
    try {
      RunLetterSets();
    } catch (const std::bad_alloc&) {
      console::Fail("out of memory");
    }
  }
  console::Finish();
  return 0;
}
