// The whole lettersets run on any input.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/Encoding.h"
#include "support/LetterSetsRun.h"
#include "support/PlainScans.h"
#include "support/Reference.h"

namespace {

const std::string Prompts = Cp1251("Введите 1e предложение:\r\nВведите 2e предложение:\r\n");
const std::string FirstTitle = Cp1251("Для первых слов: { ");
const std::string LastTitle = Cp1251("Для последних слов: { ");

// Checks one report line at pos: title, then "c, " for each listed c, each
// once, ascending and upper-cased, then "}" CR LF. Gives the position after it.
std::size_t CheckReportLine(const std::string& output, std::size_t pos, const std::string& title) {
  FUZZ_CHECK(output.compare(pos, title.size(), title) == 0);
  pos += title.size();
  int previous = -1;
  while (output.compare(pos, 3, "}\r\n") != 0) {
    FUZZ_CHECK(pos + 3 <= output.size() && output[pos + 1] == ',' && output[pos + 2] == ' ');
    auto c = static_cast<unsigned char>(output[pos]);
    FUZZ_CHECK(c > previous);
    FUZZ_CHECK(lettersets::UpperChar(c) == c);
    previous = c;
    pos += 3;
  }
  return pos + 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The run ends: end of input acts as the full stop.
  std::string output = RunOnMemory(RunLetterSetsAfresh, input, 1 << 16);
  FUZZ_CHECK(output.compare(0, Prompts.size(), Prompts) == 0);
  std::size_t end = CheckReportLine(output, Prompts.size(), FirstTitle);
  end = CheckReportLine(output, end, LastTitle);
  FUZZ_CHECK(end == output.size());
  // Nothing depends on where the input's reads happen to split it.
  FUZZ_CHECK(RunOnMemory(RunLetterSetsAfresh, input, 1 + size % 7) == output);
  // Nor on whether the scans use vector instructions.
  FUZZ_CHECK(WithPlainScans([&] { return RunOnMemory(RunLetterSetsAfresh, input, 1 << 16); }) == output);
  FUZZ_CHECK(ReferenceLetterSets(input) == output);
  return 0;
}
