// lettersets: reads two sentences and lists the characters that their first
// words share and those that only one of their last words holds.
#include "LetterSets.h"
#include "commandline/CommandLine.h"
#include "text/Cp1251.h"

namespace {

constexpr auto Russian = text::FromUtf8(
    u8"Читает два предложения, каждое до точки, и печатает символы, которые есть\r\n"
    u8"в первых словах обоих, и символы, которые есть в последнем слове только\r\n"
    u8"одного из них (буквы без учёта регистра). Затем ждёт ещё нажатия Enter.\r\n");

constexpr auto English = text::FromUtf8(
    u8"Reads two sentences, each ended by a full stop, and lists the characters in\r\n"
    u8"the first words of both and those in the last word of only one of them,\r\n"
    u8"letters compared without regard to case. Then waits for one more Enter.\r\n");

}  // namespace

int main(int argc, char** argv) {
  return commandline::AnswerOrRun(argc, argv, "lettersets", {View(Russian), View(English)}, lettersets::Run);
}
