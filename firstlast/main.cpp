// firstlast: reads two sentences and writes their first and last words,
// joined by "_".
#include "FirstLast.h"
#include "commandline/CommandLine.h"
#include "text/Cp1251.h"

namespace {

constexpr auto Russian = text::FromUtf8(
    u8"Читает два предложения, каждое до точки, и печатает в одну строку первое\r\n"
    u8"и последнее слово каждого, как они набраны, ставя после каждого «_».\r\n"
    u8"Затем ждёт ещё одного нажатия Enter.\r\n");

constexpr auto English = text::FromUtf8(
    u8"Reads two sentences, each ended by a full stop, and writes the first and\r\n"
    u8"the last word of each, as typed, on one line, each followed by \"_\". Then\r\n"
    u8"waits for one more Enter.\r\n");

}  // namespace

int main(int argc, char** argv) {
  return commandline::AnswerOrRun(argc, argv, "firstlast", {View(Russian), View(English)}, firstlast::Run);
}
