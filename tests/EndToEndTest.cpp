// The built programs as processes: Windows-1251 bytes in, bytes out, exit status.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/ProgramRuns.h"
#include "support/Reference.h"

namespace {

const std::string LetterSets = LETTERSETS_PATH;
const std::string FirstLast = FIRSTLAST_PATH;

using namespace std::literals;

struct RunCase {
  const char* name;
  std::string_view input;   // UTF-8
  std::string_view report;  // UTF-8, the lines after the two prompts
};

void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

std::string LetterSetsOutput(std::string_view report) {
  return Cp1251("Введите 1e предложение:\r\nВведите 2e предложение:\r\n"s.append(report));
}

std::string FirstLastOutput(std::string_view report) {
  return Cp1251("Введите 1е предложение:\r\nВведите 2е предложение:\r\n"s.append(report));
}

// Through a pipe and from a file, from its start and from past bytes before.
void ExpectRun(const std::string& program, const std::string& input, const std::string& expected) {
  SCOPED_TRACE("through a pipe");
  ExpectNormalRun(RunProgram({.program = program, .input = input}), expected);
  const std::string before = "junk before the input. ";
  for (std::size_t offset : {std::size_t{0}, before.size()}) {
    SCOPED_TRACE(testing::Message() << "from a file, at " << offset);
    // The program finds the file open at offset, past bytes that belong to nobody.
    InputFile file(before.substr(0, offset) + input);
    ExpectNormalRun(
        RunProgram({.program = program, .inputKind = InputKind::Path, .input = file.path, .inputOffset = offset}),
        expected);
  }
}

class LetterSetsRun : public testing::TestWithParam<RunCase> {};

TEST_P(LetterSetsRun, WritesTheReport) {
  ExpectRun(LetterSets, Cp1251(GetParam().input), LetterSetsOutput(GetParam().report));
}

// clang-format off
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
    {"EndOfInputInTheSecondWord", "Мама м", "Для первых слов: { }\r\nДля последних слов: { М, }\r\n"},
    {"EmptyInput", "", "Для первых слов: { }\r\nДля последних слов: { }\r\n"},
    {"Byte26EndsTheInput", "Мама мыла\x1Aраму.\r\nПапа ел кашу.\r\n", "Для первых слов: { }\r\nДля последних слов: { А, Л, М, Ы, }\r\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, LetterSetsRun, testing::ValuesIn(LetterSetsCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FirstLastRun : public testing::TestWithParam<RunCase> {};

TEST_P(FirstLastRun, WritesTheReport) {
  ExpectRun(FirstLast, Cp1251(GetParam().input), FirstLastOutput(GetParam().report));
}

// clang-format off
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
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, FirstLastRun, testing::ValuesIn(FirstLastCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Long words are held whole, from a file as through a pipe: of 1 MiB, just
// past it and well past it, in each of the four places.
struct LongWordCase {
  const char* name;
  std::size_t length;
  int place;  // 0 to 3: first and last word of sentence 1, then of sentence 2
};

void PrintTo(const LongWordCase& word, std::ostream* out) { *out << word.name; }

class FirstLastLongWord : public testing::TestWithParam<LongWordCase> {};

TEST_P(FirstLastLongWord, IsWrittenWhole) {
  std::string words[4] = {"Мама", "раму", "Папа", "кашу"};
  for (std::string& word : words) word = Cp1251(word);
  std::string& word = words[GetParam().place];
  for (std::size_t i = 0; word.size() < GetParam().length; ++i) word += static_cast<char>(0xC0 + i % 64);
  std::string input = words[0] + " мыла " + words[1] + ".\r\n" + words[2] + " ел " + words[3] + ".\r\n\r\n";
  ExpectRun(FirstLast, input, ReferenceFirstLast(input));
}

const LongWordCase LongWordCases[] = {
    {"FirstWordOfOneMebibyte", 1 << 20, 0},
    {"FirstWordJustPastOneMebibyte", (1 << 20) + 1, 0},
    {"LastWordJustPastOneMebibyte", (1 << 20) + 1, 1},
    {"SecondFirstWordOfThreeMebibytes", 3 << 20, 2},
    {"SecondLastWordOfThreeMebibytes", 3 << 20, 3},
};

INSTANTIATE_TEST_SUITE_P(Words, FirstLastLongWord, testing::ValuesIn(LongWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments every console program answers, with no sentence read.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string_view output;  // UTF-8: how the output starts
  std::string_view error;   // after "<program>: "
  int exitStatus;
};

void PrintTo(const ArgumentCase& argument, std::ostream* out) { *out << argument.name; }

class CommandLine : public testing::TestWithParam<std::tuple<std::string, ArgumentCase>> {};

// Help and version are written as the platform shows text: on Windows in
// Windows-1251 with CR LF, elsewhere in the locale's character set (here
// UTF-8) with LF, through a pipe as at a terminal.
#ifdef _WIN32
const std::vector<std::pair<std::string, std::string>> Utf8Locale;
std::string Shown(const std::string& output) { return Utf8(output); }
// The help's lines, each ended by LF alone.
std::string Utf8ToLines(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}
#define LINE_END "\r\n"
#define FORMS "[--encoding=NAME] [/? | -h | --help | --version]"
#else
const std::vector<std::pair<std::string, std::string>> Utf8Locale = {{"LC_ALL", "C.UTF-8"}};
// UTF-8 needs no iconv modules, so this holds under an emulator whose C
// library has none too.
std::string Shown(const std::string& output) { return output; }
// The help's lines, which must end with LF alone.
std::string Utf8ToLines(const std::string& text) {
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a CR in " << text;
  return text;
}
#define LINE_END "\n"
#define FORMS "[--encoding=NAME] [-h | --help | --version]"
#endif

TEST_P(CommandLine, IsAnsweredWithoutARun) {
  const auto& [program, argument] = GetParam();
  std::string name = ProgramName(program);
  Outcome outcome = RunProgram({.program = program,
                                .arguments = argument.arguments,
                                .environment = Utf8Locale,
                                .input = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n")});
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.exitStatus, argument.exitStatus);
  std::string output = Shown(outcome.output);
  std::string expected = std::string(argument.output);
  for (std::size_t at; (at = expected.find("PROGRAM")) != std::string::npos;) expected.replace(at, 7, name);
  EXPECT_EQ(output.substr(0, expected.size()), expected) << output;
  EXPECT_EQ(output.find("Введите"), std::string::npos) << "a sentence was asked for";
  if (argument.error.empty()) {
    EXPECT_EQ(outcome.error, "");
  } else {
    std::string error = std::string(argument.error);
    for (std::size_t at; (at = error.find("PROGRAM")) != std::string::npos;) error.replace(at, 7, name);
    EXPECT_EQ(outcome.error.substr(0, outcome.error.find_first_of("\r\n")), name + ": " + error);
  }
}

// An argument far longer than any line the report might once have been cut at.
const std::string LongArgument(2000, 'y');
const std::string LongArgumentError = "unknown argument \"" + LongArgument +
                                      "\"; the program reads standard input, as in \"PROGRAM < " + LongArgument + "\"";

// clang-format off
const ArgumentCase ArgumentCases[] = {
    {"Help", {"--help"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
    {"ShortHelp", {"-h"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
#ifdef _WIN32
    {"WindowsHelp", {"/?"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
#endif
    {"Version", {"--version"}, "PROGRAM (lettersets-firstlast) " PROGRAM_VERSION LINE_END "Copyright (c) ", "", 0},
    {"UnknownArgument", {"-x"}, "", "unknown argument \"-x\"; \"PROGRAM --help\" tells what it takes", 2},
    // In the order given: what follows an answer is not read; what comes before it is.
    {"ArgumentAfterHelp", {"--help", "x"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
    {"UnknownOptionAfterHelp", {"--help", "--bogus"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
    {"UnknownSetAfterVersion", {"--version", "--encoding=NO-SUCH-SET"}, "PROGRAM (lettersets-firstlast) " PROGRAM_VERSION LINE_END "Copyright (c) ", "", 0},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, "", "unknown argument \"--bogus\"; \"PROGRAM --help\" tells what it takes", 2},
    {"ArgumentBeforeHelp", {"x", "--help"}, "",
     "unknown argument \"x\"; the program reads standard input, as in \"PROGRAM < x\"", 2},
    // A file's name: the programs read standard input, and say so.
    {"AFileName", {"file.txt"}, "",
     "unknown argument \"file.txt\"; the program reads standard input, as in \"PROGRAM < file.txt\"", 2},
    // What follows "--" is no option, and is named as what it is.
    {"AfterTheEndOfOptions", {"--", "x"}, "",
     "unknown argument \"x\"; the program reads standard input, as in \"PROGRAM < x\"", 2},
    {"HelpTwice", {"--help", "--help"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
    {"HelpThenVersion", {"--help", "--version"}, "Использование: PROGRAM " FORMS LINE_END, "", 0},
    {"EncodingTwice", {"--encoding=UTF-8", "--encoding", "KOI8-R"}, "",
     "\"--encoding\" given twice, as \"UTF-8\" and \"KOI8-R\"; \"PROGRAM --help\" tells what it takes", 2},
    {"LongUnknownArgument", {LongArgument}, "", LongArgumentError, 2},
#ifndef _WIN32
    // Windows' form of asking for help names no file here.
    {"WindowsHelpElsewhere", {"/?"}, "", "unknown argument \"/?\"; \"PROGRAM --help\" tells what it takes", 2},
#endif
    {"AnOperandAfterStandardInput", {"-", "x"}, "",
     "unknown argument \"x\"; the program reads standard input, as in \"PROGRAM < x\"", 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(ArgumentCases)),
                         [](const auto& info) {
                           return ProgramName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// "--" ends the options, and with none before it the run is as with no
// arguments; "-" is standard input, before "--" or after it, as GNU
// programs take it.
TEST(CommandLineEndOfOptions, AloneRunsTheProgram) {
  std::string input = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");
  for (const std::string& program : {LetterSets, FirstLast}) {
    Outcome plain = RunProgram({.program = program, .input = input});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--"}, std::vector<std::string>{"-"}, std::vector<std::string>{"--", "-"}}) {
      Outcome ended = RunProgram({.program = program, .arguments = arguments, .input = input});
      EXPECT_EQ(ended.exitStatus, 0) << testing::PrintToString(arguments) << ": " << ended.error;
      EXPECT_EQ(ended.error, "");
      EXPECT_EQ(ended.output, plain.output);
    }
  }
}

TEST(CommandLineHelp, SaysWhatTheProgramDoesInBothLanguages) {
#ifdef _WIN32
  const char* platformPart = "code page 1251 (chcp)";
#else
  const char* platformPart = "KOI8-R";
#endif
  for (const std::string& program : {LetterSets, FirstLast}) {
    std::string help =
        Shown(RunProgram({.program = program, .arguments = {"--help"}, .environment = Utf8Locale}).output);
    for (const char* part :
         {"нажатия Enter.", "Каналы и файлы несут", "Код выхода: 0", "Usage: ", "waits for one more Enter",
          "Pipes and files carry", "Exit status: 0", "--encoding=UTF-8 < text.txt", platformPart})
      EXPECT_NE(help.find(part), std::string::npos) << part << " missing from\n" << help;
#ifdef _WIN32
    EXPECT_EQ(help.find("iconv"), std::string::npos) << "Windows has no iconv";
#endif
  }
}

// With the command that asked for it and the shell's next prompt, the help
// is on an 80 by 24 screen whole: at most 22 lines of at most 80 characters.
TEST(CommandLineHelp, FitsAnEightyByTwentyFourScreen) {
  for (const std::string& program : {LetterSets, FirstLast}) {
    std::string help =
        Utf8ToLines(Shown(RunProgram({.program = program, .arguments = {"--help"}, .environment = Utf8Locale}).output));
    std::size_t lines = 0;
    for (std::size_t at = 0; at < help.size(); ++lines) {
      std::size_t end = help.find('\n', at);
      std::string line = help.substr(at, end - at);
      std::size_t characters = 0;
      for (char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // UTF-8 lead bytes
      EXPECT_LE(characters, 80u) << line;
      at = end == std::string::npos ? help.size() : end + 1;
    }
    EXPECT_LE(lines, 22u) << help;
  }
}

}  // namespace
