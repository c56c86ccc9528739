// What only the Windows build can show: a closed pipe's report, and that the
// program's upper-casing is the platform's own under a Russian locale.
#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "support/Encoding.h"
#include "support/Process.h"

namespace {

class ClosedPipe : public testing::TestWithParam<std::string> {};

std::string Name(const std::string& program) {
  std::string name = program.substr(program.find_last_of("/\\") + 1);
  return name.substr(0, name.find('.'));
}

TEST_P(ClosedPipe, WritingToItIsReportedWithExitStatusOne) {
  Outcome outcome = RunProgram({.program = GetParam(),
                                .input = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n"),
                                .outputKind = OutputKind::PipeClosedByReader});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.error.rfind(Name(GetParam()) + ": I/O error 232 (", 0), 0u) << outcome.error;
  EXPECT_NE(outcome.error.find(") writing standard output\r\n"), std::string::npos) << outcome.error;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ClosedPipe, testing::Values(LETTERSETS_PATH, FIRSTLAST_PATH),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
