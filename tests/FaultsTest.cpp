// Stream faults, end to end: each ends with the I/O error report and exit
// status 1, and no stream makes a program spin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/ProgramRuns.h"
#include "support/Reference.h"
#include "support/Sanitizer.h"

namespace {

const std::string LetterSets = LETTERSETS_PATH;
const std::string FirstLast = FIRSTLAST_PATH;

std::string Name(const std::string& program) { return program.substr(program.find_last_of('/') + 1); }

std::string Expected(const std::string& program, std::string_view input) {
  return program == LetterSets ? ReferenceLetterSets(input) : ReferenceFirstLast(input);
}

class AnyInput : public testing::TestWithParam<std::string> {};

// Input may end anywhere: after each byte of a normal session in turn.
TEST_P(AnyInput, EveryPrefixOfASessionEndsNormally) {
  const std::string session = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");
  for (std::size_t length = 0; length <= session.size(); ++length) {
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    std::string prefix = session.substr(0, length);
    ExpectNormalRun(RunProgram({.program = GetParam(), .input = prefix}), Expected(GetParam(), prefix));
  }
}

TEST_P(AnyInput, EveryByteValueIsAWordCharacter) {
  std::string word;
  for (int c = 0; c < 256; ++c)
    if (c != ' ' && c != '.' && c != 26) word += static_cast<char>(c);
  std::string input = word + " " + word + " x.\r\n" + word + " y.\r\n\r\n";
  ExpectNormalRun(RunProgram({.program = GetParam(), .input = input}), Expected(GetParam(), input));
}

// Nothing after the byte 26 is read, however much of it there is.
TEST_P(AnyInput, Byte26InAWordEndsTheInput) {
  std::string input = Cp1251("Мама мы\x1Aла раму.\r\nПапа ел кашу.\r\n") + std::string(1 << 22, 'x');
  ExpectNormalRun(RunProgram({.program = GetParam(), .input = input}), Expected(GetParam(), Cp1251("Мама мы")));
}

TEST_P(AnyInput, NoInputAtAll) {
  ExpectNormalRun(RunProgram({.program = GetParam(), .inputKind = InputKind::Path, .input = "/dev/null"}),
                  Expected(GetParam(), ""));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AnyInput, testing::Values(LetterSets, FirstLast),
                         [](const auto& info) { return Name(info.param); });

struct FailureCase {
  const char* name;
  Launch launch;       // all but the program
  const char* report;  // after "<program>: "; empty when standard error is closed
  bool promptsShown;   // the output written before the failure still reached it
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class FailingRun : public testing::TestWithParam<std::tuple<std::string, FailureCase>> {};

TEST_P(FailingRun, ReportsTheErrorAndExitsWithOne) {
  const auto& [program, failure] = GetParam();
  Launch launch = failure.launch;
  launch.program = program;
  Outcome outcome = RunProgram(launch);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  if (*failure.report) {
    EXPECT_EQ(outcome.error, Name(program) + ": " + failure.report + "\n");
  }
  if (failure.promptsShown) {
    EXPECT_EQ(Utf8(outcome.output).substr(0, 14), "Введите");
  }
}

const std::string Sentences = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");

const std::string LimitedFile = testing::TempDir() + "limited_output_" + std::to_string(::getpid());

// clang-format off
const FailureCase FailureCases[] = {
    {"OutputFileSizeLimitReached",
     {.input = Sentences, .outputKind = OutputKind::Path, .outputPath = LimitedFile, .fileSizeLimit = 1},
     "I/O error 27 (File too large) writing standard output", false},
    {"OutputDeviceFull", {.input = Sentences, .outputKind = OutputKind::Path, .outputPath = "/dev/full"},
     "I/O error 28 (No space left on device) writing standard output", false},
    {"OutputPipeClosed", {.input = Sentences, .outputKind = OutputKind::PipeClosedByReader},
     "I/O error 32 (Broken pipe) writing standard output", false},
    {"OutputClosed", {.input = Sentences, .outputKind = OutputKind::Closed},
     "I/O error 9 (Bad file descriptor) writing standard output", false},
    {"OutputAndErrorClosed", {.input = Sentences, .outputKind = OutputKind::Closed, .closeError = true}, "", false},
    {"InputADirectory", {.inputKind = InputKind::Path, .input = "/"},
     "I/O error 21 (Is a directory) reading standard input", true},
    {"InputClosed", {.inputKind = InputKind::Closed}, "I/O error 9 (Bad file descriptor) reading standard input", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Faults, FailingRun,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(FailureCases)),
                         [](const auto& info) {
                           return Name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

class InputStream : public testing::TestWithParam<std::string> {};

TEST_P(InputStream, NonBlockingInputIsWaitedOn) {
  Outcome outcome = RunProgram({.program = GetParam(), .input = Sentences, .nonBlockingInput = true});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.output.rfind("\r\n"), outcome.output.size() - 2);
  EXPECT_GT(outcome.output.size(), 2 * Cp1251("Введите 1e предложение:\r\n").size());  // the report came
}

TEST_P(InputStream, SilentInputIsWaitedOnWithoutSpinning) {
  Outcome outcome = RunProgram({.program = GetParam(),
                                .inputKind = InputKind::BytesThenSilence,
                                .input = Cp1251("Мама мыла"),
                                .timeoutSeconds = 1});
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_LT(outcome.cpuSeconds, 0.2);
}

#if !UNDER_ADDRESS_SANITIZER
TEST(OutOfMemory, AWordTooLongToKeepIsReported) {
  std::string input = std::string(256u << 20, 'w') + " b.\r\n.\r\n\r\n";
  Outcome outcome = RunProgram({.program = FirstLast, .input = input, .addressSpaceLimit = 128u << 20});
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.error, "firstlast: out of memory\n");
  EXPECT_EQ(outcome.output, Cp1251("Введите 1е предложение:\r\n"));  // written before the failure
}
#endif

INSTANTIATE_TEST_SUITE_P(BothPrograms, InputStream, testing::Values(LetterSets, FirstLast),
                         [](const auto& info) { return Name(info.param); });

// firstlast reads a long word of a file again for its report. Here the file
// is cut short while the report is being written, which the test holds up by
// not reading it: the run must fail rather than write anything in the place
// of the word's missing bytes.
TEST(InputFileGrownShorter, IsReportedWhenAWordIsReadAgain) {
  InputFile file(std::string(4u << 20, 'w') + " b.\r\n.\r\n\r\n");
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int input = ::open(file.path.c_str(), O_RDONLY);
    ::dup2(input, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execl(FirstLast.c_str(), FirstLast.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The first of the report is written once the whole input has been read;
  // the rest of the 4 MiB word cannot be, until the test reads it.
  pollfd ready{out[0], POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 20000), 1);
  ASSERT_EQ(::truncate(file.path.c_str(), 10), 0);
  std::string output, error;
  char buffer[1 << 16];
  for (ssize_t count; (count = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, count);
  for (ssize_t count; (count = ::read(err[0], buffer, sizeof buffer)) > 0;) error.append(buffer, count);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(error, "firstlast: standard input has grown shorter since it was read\n");
  EXPECT_LT(output.size(), 1u << 20);
  EXPECT_EQ(output.find_first_not_of('w', output.find("\r\n", output.find("\r\n") + 2) + 2), std::string::npos);
}

}  // namespace
