// The whole firstlast run on any input.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/Encoding.h"
#include "support/FirstLastRun.h"
#include "support/InMemoryRuns.h"
#include "support/PlainScans.h"
#include "support/Reference.h"

namespace {

const std::string Prompts = Cp1251("Введите 1е предложение:\r\nВведите 2е предложение:\r\n");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string output = RunOnMemory(RunFirstLastAfresh, input, 1 << 16);
  FUZZ_CHECK(output.compare(0, Prompts.size(), Prompts) == 0);
  std::string_view report = std::string_view(output).substr(Prompts.size());
  FUZZ_CHECK(report.size() >= 6 && report.substr(report.size() - 3) == "_\r\n");
  report.remove_suffix(2);
  std::size_t separators = 0;
  for (char c : report) {
    FUZZ_CHECK(c != ' ' && c != '.' && c != 26);
    if (c == '_')
      ++separators;
    else
      FUZZ_CHECK(input.find(c) != std::string_view::npos);
  }
  FUZZ_CHECK(separators >= 4);
  FUZZ_CHECK(RunOnMemory(RunFirstLastAfresh, input, 1 + size % 7) == output);
  // Nor on whether the scans use vector instructions.
  FUZZ_CHECK(WithPlainScans([&] { return RunOnMemory(RunFirstLastAfresh, input, 1 << 16); }) == output);
  FUZZ_CHECK(ReferenceFirstLast(input) == output);
  // The same bytes taken as UTF-8, as --encoding=UTF-8 reads them, are the
  // run on what they decode to, its output in UTF-8 again.
  std::string expected = WithLfLineEnds(Utf8(ReferenceFirstLast(Cp1251FromUtf8Bytes(input))));
  FUZZ_CHECK(RunOnMemoryInUtf8(RunFirstLastAfresh, input, 1 + size % 5) == expected);
  FUZZ_CHECK(WithPlainScans([&] { return RunOnMemoryInUtf8(RunFirstLastAfresh, input); }) == expected);
  return 0;
}
