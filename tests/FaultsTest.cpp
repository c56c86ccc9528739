// Stream faults, end to end: each ends with the I/O error report and exit
// status 1, and no stream makes a program spin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/ProgramRuns.h"
#include "support/Reference.h"
#include "support/RunFolder.h"
#include "support/Sanitizer.h"

namespace {

const std::string LetterSets = LETTERSETS_PATH;
const std::string FirstLast = FIRSTLAST_PATH;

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
                         [](const auto& info) { return ProgramName(info.param); });

struct FailureCase {
  const char* name;
  Launch launch;       // all but the program
  const char* report;  // after "<program>: "; empty when standard error is closed
  bool promptsShown;   // the output written before the failure still reached it
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// Stands for a file in a folder of the run's own.
const std::string LimitedFile = "LIMITED_FILE";

class FailingRun : public testing::TestWithParam<std::tuple<std::string, FailureCase>> {};

TEST_P(FailingRun, ReportsTheErrorAndExitsWithOne) {
  const auto& [program, failure] = GetParam();
  Launch launch = failure.launch;
  launch.program = program;
  RunFolder folder;
  if (launch.outputPath == LimitedFile) launch.outputPath = folder.Path("limited_output");
  Outcome outcome = RunProgram(launch);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  if (*failure.report) {
    EXPECT_EQ(outcome.error, ProgramName(program) + ": " + failure.report + "\n");
  }
  if (failure.promptsShown) {
    // In Windows-1251, or in UTF-8 where --encoding says so.
    std::string shown = launch.arguments.empty() ? Utf8(outcome.output) : outcome.output;
    EXPECT_EQ(shown.substr(0, 14), "Введите");
  }
}

const std::string Sentences = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");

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
    // Decoded input fails the same way, the prompt written before it still shown.
    {"DecodedInputADirectory", {.arguments = {"--encoding=UTF-8"}, .inputKind = InputKind::Path, .input = "/"},
     "I/O error 21 (Is a directory) reading standard input", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Faults, FailingRun,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(FailureCases)),
                         [](const auto& info) {
                           return ProgramName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// A write that the file system takes and fails only when standard output is
// closed (NFS, a full quota) is a failed write like any other.
TEST_P(AnyInput, AWriteFailureReportedOnlyAtCloseIsReported) {
  if (UnderEmulator()) GTEST_SKIP() << "a library preloaded into the emulator would be loaded into it too";
  // AddressSanitizer must otherwise come first of all libraries.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string sanitizerOptions = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
  Outcome outcome = RunProgram({.program = GetParam(),
                                .environment = {{"LD_PRELOAD", FAILING_CLOSE_PATH}, {"ASAN_OPTIONS", sanitizerOptions}},
                                .input = Sentences});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.error, ProgramName(GetParam()) + ": I/O error 5 (Input/output error) writing standard output\n");
  EXPECT_EQ(outcome.output, Expected(GetParam(), Sentences));
}

// A system with too little memory to open a character set says so, either
// plainly or as for a set it does not know: both are out of memory, before
// anything is read.
TEST_P(AnyInput, NoMemoryToOpenACharacterSetIsOutOfMemory) {
  if (UnderEmulator()) GTEST_SKIP() << "a library preloaded into the emulator would be loaded into it too";
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string sanitizerOptions = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
  for (const char* how : {"ENOMEM", "NO_MODULE"}) {
    Outcome outcome = RunProgram({.program = GetParam(),
                                  .arguments = {"--encoding=GB18030"},
                                  .environment = {{"LD_PRELOAD", SHORT_OF_MEMORY_OPEN_PATH},
                                                  {"ASAN_OPTIONS", sanitizerOptions},
                                                  {"SHORT_OF_MEMORY", how}},
                                  .input = Sentences});
    EXPECT_EQ(outcome.exitStatus, 1) << how;
    EXPECT_EQ(outcome.error, ProgramName(GetParam()) + ": out of memory\n") << how;
    EXPECT_EQ(outcome.output, "") << how;
  }
}

class InputStream : public testing::TestWithParam<std::string> {};

TEST_P(InputStream, NonBlockingInputIsWaitedOn) {
  Outcome outcome = RunProgram({.program = GetParam(), .input = Sentences, .nonBlockingInput = true});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.output.rfind("\r\n"), outcome.output.size() - 2);
  EXPECT_GT(outcome.output.size(), 2 * Cp1251("Введите 1e предложение:\r\n").size());  // the report came
}

// A non-blocking pipe that is empty for a while has not ended: the second
// sentence, half a second after the first, is read as any other.
TEST_P(InputStream, NonBlockingInputThatPausesIsWaitedOn) {
  const std::string first = Cp1251("Мама мыла раму.\r\n");
  Outcome outcome = RunProgram({.program = GetParam(),
                                .input = Sentences,
                                .pausesAt = {first.size()},
                                .pauseSeconds = 0.5,
                                .nonBlockingInput = true});
  ExpectNormalRun(outcome, Expected(GetParam(), Sentences));
}

TEST_P(InputStream, SilentInputIsWaitedOnWithoutSpinning) {
  Outcome outcome = RunProgram({.program = GetParam(),
                                .inputKind = InputKind::BytesThenSilence,
                                .input = Cp1251("Мама мыла"),
                                .timeoutSeconds = 1});
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_LT(outcome.cpuSeconds, 0.2);
}

// Under a preloaded library that takes a timer's signal every millisecond,
// as a sampling profiler's does, the program's reads, waits and writes end
// now and then with EINTR or with less done: it takes each up again, and
// the run is as it would be without.
TEST_P(InputStream, CallsThatASignalInterruptsAreTakenUpAgain) {
  if (UnderEmulator()) GTEST_SKIP() << "a library preloaded into the emulator would be loaded into it too";
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string sanitizerOptions = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
  const std::string first = Cp1251("Мама мыла раму.\r\n");
  const std::string longWord = std::string(4u << 20, 'w') + " b.\r\n.\r\n\r\n";
  const struct {
    const char* streams;
    Launch launch;
  } rows[] = {
      {"input that pauses", {.input = Sentences, .pausesAt = {first.size()}}},
      {"non-blocking input that pauses", {.input = Sentences, .pausesAt = {first.size()}, .nonBlockingInput = true}},
      {"output left unread", {.input = longWord, .outputUnreadSeconds = 0.3}},
      {"non-blocking output left unread", {.input = longWord, .nonBlockingOutput = true, .outputUnreadSeconds = 0.3}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.streams);
    Launch launch = row.launch;
    launch.program = GetParam();
    launch.environment = {{"LD_PRELOAD", INTERRUPTING_TIMER_PATH}, {"ASAN_OPTIONS", sanitizerOptions}};
    ExpectNormalRun(RunProgram(launch), Expected(GetParam(), launch.input));
  }
}

// Standard output handed over non-blocking, into a pipe that its reader
// leaves full for a second: the program waits for room rather than trying
// again and again. firstlast writes a long word, far more than the pipe holds.
TEST(OutputStream, NonBlockingOutputThatWouldBlockIsWaitedOnWithoutSpinning) {
  std::string input = std::string(4u << 20, 'w') + " b.\r\n.\r\n\r\n";
  Outcome outcome =
      RunProgram({.program = FirstLast, .input = input, .nonBlockingOutput = true, .outputUnreadSeconds = 1});
  ExpectNormalRun(outcome, Expected(FirstLast, input));
  EXPECT_LT(outcome.cpuSeconds, 0.4) << "spun while the output was full";
}

// A long last word whose next read from the pipe is a single byte, that
// byte copied from the console's block onto the word like any other read.
TEST(InputPipe, AByteThatComesAloneOntoALongWordIsKept) {
  const std::string word = std::string(300000, '\xE0');
  std::string input = "A " + word + "\xE1.\r\nc d.\r\n\r\n";
  Outcome outcome = RunProgram({.program = FirstLast, .input = input, .pausesAt = {2 + word.size(), 3 + word.size()}});
  ExpectNormalRun(outcome, Expected(FirstLast, input));
}

// A pipe on standard input is widened at start to 1 MiB, the most Linux
// grants by default, so that reader and writer take turns less often.
TEST(InputPipe, IsWidenedToOneMebibyteAtStart) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_LT(::fcntl(in[1], F_GETPIPE_SZ), 1 << 20);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    ExecProgram(LetterSets);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The program widens the pipe as it starts, before it reads: the size is
  // read back until it changes, or the program has had long enough.
  for (int waited = 0; ::fcntl(in[1], F_GETPIPE_SZ) < 1 << 20 && waited < 500; ++waited) ::usleep(10000);
  EXPECT_EQ(::fcntl(in[1], F_GETPIPE_SZ), 1 << 20);
  std::string output;
  char buffer[256];
  ASSERT_EQ(::write(in[1], Sentences.data(), Sentences.size()), static_cast<ssize_t>(Sentences.size()));
  ::close(in[1]);
  for (ssize_t count; (count = ::read(out[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(count));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(output, Expected(LetterSets, Sentences));
}

#if !UNDER_ADDRESS_SANITIZER
// However little memory a program is given, it runs as with enough, or
// says "out of memory" with status 1, for every kind of set: never an
// abort. Below the least it starts in, the system's loader refuses it
// before it runs. The limits run in steps up to the least at which the
// plain run goes through.
TEST(OutOfMemory, AnyLimitEndsInTheRunOrInOutOfMemory) {
  if (UnderEmulator()) GTEST_SKIP() << "the emulator does not honour an address-space limit";
  const std::string input = "Ab cd.\r\nEf gh ij.\r\n\r\n";
  auto run = [&](const std::string& program, const std::vector<std::string>& arguments, std::size_t limit) {
    return RunProgram({.program = program, .arguments = arguments, .input = input, .addressSpaceLimit = limit});
  };
  for (const std::string& program : {LetterSets, FirstLast}) {
    std::size_t low = 1u << 20, high = 64u << 20;  // fails, runs
    ASSERT_EQ(run(program, {}, high).exitStatus, 0);
    while (high - low > 4096) {
      std::size_t middle = (low + high) / 2 / 4096 * 4096;
      (run(program, {}, middle).exitStatus == 0 ? high : low) = middle;
    }
    std::size_t outOfMemory = 0;
    for (const char* set : {"", "--encoding=UTF-8", "--encoding=GB18030"}) {
      std::vector<std::string> arguments;
      if (*set) arguments.push_back(set);
      Outcome whole = run(program, arguments, 0);
      ASSERT_EQ(whole.exitStatus, 0) << set;
      for (std::size_t limit = high - (512u << 10); limit <= high + (1u << 20); limit += 16384) {
        SCOPED_TRACE(ProgramName(program) + " " + set + " in " + std::to_string(limit / 1024) + " KiB");
        Outcome outcome = run(program, arguments, limit);
        ASSERT_EQ(outcome.signal, 0);
        if (outcome.exitStatus == 0) {
          ASSERT_EQ(outcome.output, whole.output);
        } else if (outcome.error.starts_with(ProgramName(program) + ":")) {
          ASSERT_EQ(outcome.error, ProgramName(program) + ": out of memory\n");
          ASSERT_EQ(outcome.exitStatus, 1);
          ++outOfMemory;
        } else {
          ASSERT_EQ(outcome.exitStatus, 127)
              << "neither the run, nor out of memory, nor the loader's refusal: " << outcome.error;
        }
      }
    }
    EXPECT_GT(outOfMemory, 0u) << ProgramName(program) << " never ran short of memory between these limits";
  }
}

TEST(OutOfMemory, AWordTooLongToKeepIsReported) {
  if (UnderEmulator()) GTEST_SKIP() << "the emulator does not honour an address-space limit";
  std::string input = std::string(256u << 20, 'w') + " b.\r\n.\r\n\r\n";
  Outcome outcome = RunProgram({.program = FirstLast, .input = input, .addressSpaceLimit = 128u << 20});
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.error, "firstlast: out of memory\n");
  EXPECT_EQ(outcome.output, Cp1251("Введите 1е предложение:\r\n"));  // written before the failure
}
#endif

INSTANTIATE_TEST_SUITE_P(BothPrograms, InputStream, testing::Values(LetterSets, FirstLast),
                         [](const auto& info) { return ProgramName(info.param); });

// firstlast reads its input once and reports what it read: a word of a file
// is held like any other, not read from the file again for the report. Each
// run below holds the report up by not reading it until its first bytes have
// come, by which time both sentences have been read, and meanwhile changes
// what the file would give if read again. A word just over 1 MiB is enough;
// its letters run through the alphabet, so that a piece out of place shows.
const std::string LongWordInput = [] {
  std::string word;
  while (word.size() < (1u << 20) + 4097) word += static_cast<char>('a' + word.size() % 26);
  return word + " x.\r\ny z.\r\n\r\n";
}();

struct HeldOutcome {
  std::string output, error;
  int status = -1;
};

// Runs firstlast with input on standard input and output on standard output,
// or with output -1 a pipe that the test reads only once the report has begun
// (or the program has ended) and meanwhile has run.
HeldOutcome RunWithReportHeld(int input, int output, const std::function<void()>& meanwhile) {
  int out[2], err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(input, 0);
    ::dup2(output >= 0 ? output : out[1], 1);
    ::dup2(err[1], 2);
    ExecProgram(FirstLast);
  }
  ::close(out[1]);
  ::close(err[1]);
  HeldOutcome outcome;
  pollfd ready{out[0], POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 20000), 1);
  meanwhile();
  char buffer[1 << 16];
  for (ssize_t count; (count = ::read(out[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, count);
  for (ssize_t count; (count = ::read(err[0], buffer, sizeof buffer)) > 0;) outcome.error.append(buffer, count);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

void ExpectReportOf(const HeldOutcome& outcome, const std::string& input) {
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.error, "");
  EXPECT_TRUE(outcome.output == ReferenceFirstLast(input)) << outcome.output.size() << " bytes";
}

// What may happen to a file while a report of it is still being written.
struct FileChangeCase {
  const char* name;
  void (*change)(const std::string& path);
};

void PrintTo(const FileChangeCase& change, std::ostream* out) { *out << change.name; }

// clang-format off
const FileChangeCase FileChangeCases[] = {
    {"OverwrittenInPlace", [](const std::string& path) {  // as dd conv=notrunc does
       int fd = ::open(path.c_str(), O_WRONLY);
       EXPECT_EQ(::pwrite(fd, "B. \x1A", 4, 300000), 4);
       ::close(fd);
     }},
    {"Truncated", [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 10), 0); }},  // as log rotation does
    {"Rewritten", [](const std::string& path) { std::ofstream(path, std::ios::binary) << "short. text.\r\n"; }},
};
// clang-format on

class ChangedInputFile : public testing::TestWithParam<FileChangeCase> {};

TEST_P(ChangedInputFile, LeavesTheReportAsTheFileWasRead) {
  InputFile file(LongWordInput);
  int input = ::open(file.path.c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  ExpectReportOf(RunWithReportHeld(input, -1, [&] { GetParam().change(file.path); }), LongWordInput);
  ::close(input);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedInputFile, testing::ValuesIn(FileChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "firstlast < f 1<>f": the report overwrites its own input as it is written.
TEST(InputFile, ReportWrittenOverItsOwnInputIsWhole) {
  InputFile file(LongWordInput);
  int input = ::open(file.path.c_str(), O_RDONLY);
  int output = ::open(file.path.c_str(), O_RDWR);
  ASSERT_GE(input, 0);
  ASSERT_GE(output, 0);
  HeldOutcome outcome = RunWithReportHeld(input, output, [] {});
  ::close(input);
  ::close(output);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.error, "");
  std::ifstream written(file.path, std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(report == ReferenceFirstLast(LongWordInput)) << report.size() << " bytes";
}

// "(firstlast > s1 & firstlast > s2; wait) < file": two programs share one
// open file, so each reads the blocks the other does not. Which blocks each
// gets depends on the scheduler, but each block is reported once between the
// two reports, and each report holds its blocks in the file's order. The file
// is one word of numbered 16-byte records, so every block is whole records.
TEST(InputFile, TwoReadersOfOneOpenFileReportEachBlockOnce) {
  constexpr int Records = (3 << 20) / 16;
  std::string word;
  for (int i = 0; i < Records; ++i) {
    char record[17];
    std::snprintf(record, sizeof record, "%015d\n", i);
    word += record;
  }
  InputFile file(word);
  int input = ::open(file.path.c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  std::string reports[2];
  int out[2][2];
  pid_t children[2];
  for (int reader = 0; reader < 2; ++reader) {
    ASSERT_EQ(::pipe(out[reader]), 0);
    children[reader] = ::fork();
    if (children[reader] == 0) {
      ::dup2(input, 0);
      ::dup2(out[reader][1], 1);
      ExecProgram(FirstLast);
    }
    ::close(out[reader][1]);
  }
  // Both pipes are read at once, so that neither program waits on the test.
  pollfd fds[2] = {{out[0][0], POLLIN, 0}, {out[1][0], POLLIN, 0}};
  for (int open = 2; open > 0;) {
    ASSERT_GT(::poll(fds, 2, 20000), 0);
    for (int reader = 0; reader < 2; ++reader) {
      if (fds[reader].fd < 0 || !fds[reader].revents) continue;
      char buffer[1 << 16];
      ssize_t count = ::read(fds[reader].fd, buffer, sizeof buffer);
      if (count > 0) {
        reports[reader].append(buffer, count);
      } else {
        ::close(fds[reader].fd);
        fds[reader].fd = -1;
        --open;
      }
    }
  }
  ::close(input);
  std::vector<bool> reported(Records, false);
  const std::string prompts = Cp1251("Введите 1е предложение:\r\nВведите 2е предложение:\r\n");
  for (int reader = 0; reader < 2; ++reader) {
    int status = 0;
    ::waitpid(children[reader], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // No space and no full stop: all a program read is its first sentence's last word.
    const std::string& report = reports[reader];
    ASSERT_EQ(report.compare(0, prompts.size() + 1, prompts + "_"), 0);
    ASSERT_GE(report.size(), prompts.size() + 6);
    ASSERT_EQ(report.substr(report.size() - 5), "___\r\n");
    std::string read = report.substr(prompts.size() + 1, report.size() - prompts.size() - 6);
    ASSERT_EQ(read.size() % 16, 0u);
    int previous = -1;
    for (std::size_t at = 0; at < read.size(); at += 16) {
      int record = std::stoi(read.substr(at, 15));
      ASSERT_TRUE(record > previous && record < Records) << "reader " << reader << " record " << record;
      ASSERT_FALSE(reported[record]) << "record " << record << " reported twice";
      reported[record] = true;
      previous = record;
    }
  }
  EXPECT_EQ(std::count(reported.begin(), reported.end(), true), Records);
}

// /proc/PID/environ of a process that ends while the report is still being
// written: what was read is reported, though the file can no longer be read.
TEST(InputFile, AProcFileWhoseProcessHasEndedIsReportedAsRead) {
  // An environment of one word over 1 MiB: its strings are joined by NULs.
  std::vector<std::string> variables;
  for (int i = 0; i < 12; ++i) variables.push_back("V" + std::to_string(i) + "=" + std::string(100000, 'e'));
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  pid_t owner = ::fork();
  if (owner == 0) {
    char sleep[] = "sleep", seconds[] = "60";
    char* argv[] = {sleep, seconds, nullptr};
    ::execve("/bin/sleep", argv, environment.data());
    ::_exit(127);
  }
  std::string path = "/proc/" + std::to_string(owner) + "/environ";
  std::string environ;
  // The environment is in place once the new program runs.
  for (int i = 0; i < 500 && environ.size() < (1u << 20); ++i) {
    std::ifstream file(path, std::ios::binary);
    environ.assign((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (environ.size() < (1u << 20)) ::usleep(10000);
  }
  ASSERT_GT(environ.size(), 1u << 20);
  int input = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  HeldOutcome outcome = RunWithReportHeld(input, -1, [owner] {
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
  });
  ::close(input);
  ExpectReportOf(outcome, environ);
}

}  // namespace
