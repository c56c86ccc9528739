// What only the Windows build can show: a closed pipe's report, and input
// from named pipes read in their own modes.
#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <tuple>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/Reference.h"

namespace {

class ClosedPipe : public testing::TestWithParam<std::string> {};

TEST_P(ClosedPipe, WritingToItIsReportedWithExitStatusOne) {
  Outcome outcome = RunProgram({.program = GetParam(),
                                .input = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n"),
                                .outputKind = OutputKind::PipeClosedByReader});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.error.rfind(ProgramName(GetParam()) + ": I/O error 232 (", 0), 0u) << outcome.error;
  EXPECT_NE(outcome.error.find(") writing standard output\r\n"), std::string::npos) << outcome.error;
  // One line, the system's text without its full stop and line end.
  EXPECT_EQ(outcome.error.find_first_of("\r\n"), outcome.error.size() - 2) << testing::PrintToString(outcome.error);
  EXPECT_EQ(outcome.error.find(".)"), std::string::npos) << outcome.error;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ClosedPipe, testing::Values(LETTERSETS_PATH, FIRSTLAST_PATH),
                         [](const auto& info) { return ProgramName(info.param); });

// A pipe is read as any other: a message longer than one read gives its
// bytes in pieces (a read ends with ERROR_MORE_DATA); a pipe disconnected by
// its server ends the input (ERROR_PIPE_NOT_CONNECTED), as a closed one does;
// an empty message does not end it, nor does a pipe read without waiting
// (PIPE_NOWAIT) that is empty for a while (ERROR_NO_DATA).
struct MessagePipeCase {
  const char* name;
  const char* kind;  // message_pipe's first argument
  std::string input;
};

void PrintTo(const MessagePipeCase& pipe, std::ostream* out) { *out << pipe.name; }

const MessagePipeCase MessagePipeCases[] = {
    {"LongerThanARead", "long", std::string(300 << 10, 'x') + " b.\r\nc d.\r\n\r\n"},
    {"EndedByDisconnecting", "short", "a b.\r\nc d."},
    {"AnEmptyMessageInTheMiddle", "empty", "a b c.\r\nd e.\r\n\r\n"},
    {"EmptyForAWhileWithoutWaiting", "nowait", "a b c.\r\nd e.\r\n\r\n"},
};

class MessagePipe : public testing::TestWithParam<std::tuple<MessagePipeCase, const char*>> {};

TEST_P(MessagePipe, IsReadLikeAnyOtherPipe) {
  const auto& [pipe, program] = GetParam();
  Outcome outcome = RunProgram({.program = MESSAGE_PIPE_PATH, .arguments = {pipe.kind, program}});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exitStatus, 0);
  std::string expected =
      std::string(program) == LETTERSETS_PATH ? ReferenceLetterSets(pipe.input) : ReferenceFirstLast(pipe.input);
  EXPECT_TRUE(outcome.output == expected) << outcome.output.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessagePipe,
                         testing::Combine(testing::ValuesIn(MessagePipeCases),
                                          testing::Values(LETTERSETS_PATH, FIRSTLAST_PATH)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  ProgramName(std::get<1>(info.param));
                         });

}  // namespace
