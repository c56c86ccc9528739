// The built programs as processes: Windows-1251 bytes in, bytes out, exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/Process.h"
#include "support/Text.h"

namespace {

const std::string LetterSets = LETTERSETS_PATH;
const std::string FirstLast = FIRSTLAST_PATH;

using namespace std::literals;

struct RunCase {
  const char* name;
  std::string_view input;   // UTF-8
  std::string_view report;  // UTF-8, the lines after the two prompts
};

std::string LetterSetsOutput(std::string_view report) {
  return Cp1251("Введите 1e предложение:\r\nВведите 2e предложение:\r\n"s.append(report));
}

std::string FirstLastOutput(std::string_view report) {
  return Cp1251("Введите 1е предложение:\r\nВведите 2е предложение:\r\n"s.append(report));
}

void ExpectRun(const std::string& program, const std::string& input, const std::string& expected) {
  Outcome outcome = RunProgram({.program = program, .input = input});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.output, expected) << Utf8(outcome.output);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exitStatus, 0);
}

class LetterSetsRun : public testing::TestWithParam<RunCase> {};

TEST_P(LetterSetsRun, WritesTheReport) {
  ExpectRun(LetterSets, Cp1251(GetParam().input), LetterSetsOutput(GetParam().report));
}

const RunCase LetterSetsCases[] = {
    {"Example", "Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n", "Для первых слов: { А, }\r\nДля последних слов: { К, М, Р, Ш, }\r\n"},
    {"SameSentenceTwice", "Мама мыла раму.\r\nМама мыла раму.\r\n\r\n", "Для первых слов: { А, М, }\r\nДля последних слов: { }\r\n"},
    {"CaseIgnored", "мама мыла РАМУ.\r\nМАМА мыла раму.\r\n\r\n", "Для первых слов: { А, М, }\r\nДля последних слов: { }\r\n"},
    {"TwoWordSentences", "Мама мыла.\r\nПапа ел.\r\n\r\n", "Для первых слов: { А, }\r\nДля последних слов: { А, Е, М, Ы, }\r\n"},
    {"OneWordSentenceAddsNothing", "Мама .\r\nПапа ел кашу.\r\n\r\n", "Для первых слов: { }\r\nДля последних слов: { А, К, У, Ш, }\r\n"},
    {"YoSortsBeforeA", "ёж ёлка.\r\nЁЖ ель.\r\n\r\n", "Для первых слов: { Ё, Ж, }\r\nДля последних слов: { Ё, А, Е, К, Ь, }\r\n"},
    {"SentenceOverTwoLines", "Мама мыла\r\nраму.\r\nПапа ел кашу.\r\n\r\n", "Для первых слов: { А, }\r\nДля последних слов: { \n, \r, К, Л, М, Р, Ш, Ы, }\r\n"},
    {"SpacesAndTextAfterFullStop", "   Мама   мыла раму . Папа\r\nМама мыла раму.\r\n\r\n", "Для первых слов: { А, М, }\r\nДля последних слов: { }\r\n"},
    {"NulAndTabInWords", "a\0b\tc d.\r\nA\0 x\0.\r\n\r\n"sv, "Для первых слов: { \0, A, }\r\nДля последних слов: { \0, D, X, }\r\n"sv},
    {"LineFeedAloneEndsALine", "Мама мыла раму.\nПапа ел кашу.\n\n", "Для первых слов: { А, }\r\nДля последних слов: { К, М, Р, Ш, }\r\n"},
    {"NoFinalEnter", "Мама мыла раму.\r\nПапа ел кашу.", "Для первых слов: { А, }\r\nДля последних слов: { К, М, Р, Ш, }\r\n"},
    {"EndOfInputEndsTheSentence", "Мама мыла раму", "Для первых слов: { }\r\nДля последних слов: { А, М, Р, У, }\r\n"},
    {"EndOfInputAfterASpace", "Мама мыла раму.\r\nПапа ", "Для первых слов: { }\r\nДля последних слов: { А, М, Р, У, }\r\n"},
    {"EmptyInput", "", "Для первых слов: { }\r\nДля последних слов: { }\r\n"},
    {"Byte26EndsTheInput", "Мама мыла\x1Aраму.\r\nПапа ел кашу.\r\n", "Для первых слов: { }\r\nДля последних слов: { А, Л, М, Ы, }\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LetterSetsRun, testing::ValuesIn(LetterSetsCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FirstLastRun : public testing::TestWithParam<RunCase> {};

TEST_P(FirstLastRun, WritesTheReport) {
  ExpectRun(FirstLast, Cp1251(GetParam().input), FirstLastOutput(GetParam().report));
}

const RunCase FirstLastCases[] = {
    {"Example", "Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n", "Мама_раму_Папа_кашу_\r\n"},
    {"OneWordSentences", "Мама.\r\nПапа.\r\n\r\n", "_Мама__Папа_\r\n"},
    {"EmptySentences", ".\r\n.\r\n\r\n", "____\r\n"},
    {"LeadingAndTrailingSpace", " Мама мыла раму.\r\nПапа ел кашу .\r\n\r\n", "_раму_Папа__\r\n"},
    {"TwoSpacesAndTextAfterFullStop", "Мама  мыла раму. хвост\r\nПапа ел кашу.\r\n\r\n", "Мама_раму_Папа_кашу_\r\n"},
    {"CaseKept", "мАмА мыла РАМУ.\r\nЁж и ёлка.\r\n\r\n", "мАмА_РАМУ_Ёж_ёлка_\r\n"},
    {"LineEndsInsideAWord", "Мама\r\nмыла раму.\r\nПапа ел кашу.\r\n\r\n", "Мама\r\nмыла_раму_Папа_кашу_\r\n"},
    {"NulAndTabInWords", "a\0b c\td.\r\n.\r\n\r\n"sv, "a\0b_c\td___\r\n"sv},
    {"EndOfInputEndsTheSentence", "Мама мыла раму", "Мама_раму___\r\n"},
    {"EndOfInputInTheFirstWord", "Мама", "_Мама___\r\n"},
    {"EndOfInputAfterASpace", "Мама мыла раму.\r\nПапа ", "Мама_раму_Папа__\r\n"},
    {"EmptyInput", "", "____\r\n"},
    {"Byte26EndsTheInput", "Мама мыла\x1Aраму.\r\nПапа ел кашу.\r\n", "Мама_мыла___\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstLastRun, testing::ValuesIn(FirstLastCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  Launch launch;       // all but the program
  const char* report;  // after "<program>: "; empty when standard error is closed
  bool promptsShown;   // the output written before the failure still reached it
};

class FailingRun : public testing::TestWithParam<std::tuple<std::string, FailureCase>> {};

TEST_P(FailingRun, ReportsTheErrorAndExitsWithOne) {
  const auto& [program, failure] = GetParam();
  Launch launch = failure.launch;
  launch.program = program;
  Outcome outcome = RunProgram(launch);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  std::string name = program.substr(program.find_last_of('/') + 1);
  if (*failure.report) {
    EXPECT_EQ(outcome.error, name + ": " + failure.report + "\n");
  }
  if (failure.promptsShown) {
    EXPECT_EQ(Utf8(outcome.output).substr(0, 14), "Введите");
  }
}

const std::string Sentences = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");

const FailureCase FailureCases[] = {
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

INSTANTIATE_TEST_SUITE_P(Faults, FailingRun,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(FailureCases)),
                         [](const auto& info) {
                           const std::string& program = std::get<0>(info.param);
                           return program.substr(program.find_last_of('/') + 1) + "_" + std::get<1>(info.param).name;
                         });

class InputStream : public testing::TestWithParam<std::string> {};

TEST_P(InputStream, NonBlockingInputIsWaitedOn) {
  Outcome outcome = RunProgram({.program = GetParam(), .input = Sentences, .nonBlockingInput = true});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.output.rfind("\r\n"), outcome.output.size() - 2);
  EXPECT_GT(outcome.output.size(), LetterSetsOutput("").size());  // the report came after the prompts
}

TEST_P(InputStream, SilentInputIsWaitedOnWithoutSpinning) {
  Outcome outcome = RunProgram(
      {.program = GetParam(), .inputKind = InputKind::BytesThenSilence, .input = Cp1251("Мама мыла"), .timeoutSeconds = 1});
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_LT(outcome.cpuSeconds, 0.2);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, InputStream, testing::Values(LetterSets, FirstLast),
                         [](const auto& info) { return info.param.substr(info.param.find_last_of('/') + 1); });

}  // namespace
