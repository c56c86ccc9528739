// What only the Windows build can show: a closed pipe's report, and input
// from a message-mode named pipe.
#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/Reference.h"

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

// A message longer than one read gives its bytes in pieces (a read ends with
// ERROR_MORE_DATA), and a pipe disconnected by its server ends the input
// (ERROR_PIPE_NOT_CONNECTED), as a closed one does.
struct MessagePipeCase {
  const char* name;
  const char* kind;  // message_pipe's first argument
  std::string input;
};

void PrintTo(const MessagePipeCase& pipe, std::ostream* out) { *out << pipe.name; }

class MessagePipe : public testing::TestWithParam<MessagePipeCase> {};

TEST_P(MessagePipe, IsReadLikeAnyOtherPipe) {
  Outcome outcome = RunProgram({.program = MESSAGE_PIPE_PATH, .arguments = {GetParam().kind, FIRSTLAST_PATH}});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(outcome.output == ReferenceFirstLast(GetParam().input)) << outcome.output.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessagePipe,
                         testing::Values(MessagePipeCase{"LongerThanARead", "long",
                                                         std::string(300 << 10, 'x') + " b.\r\nc d.\r\n\r\n"},
                                         MessagePipeCase{"EndedByDisconnecting", "short", "a b.\r\nc d."}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
