// The programs at a real terminal, typed at as a person would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Charsets.h"
#include "support/Encoding.h"
#include "support/Process.h"
#include "support/RunFolder.h"
#include "support/Unix/Terminal.h"

namespace {

// A terminal in a UTF-8 locale, unless another is given.
std::vector<std::pair<std::string, std::string>> Locale(const std::string& name = "C.UTF-8",
                                                        const std::string& path = "") {
  if (path.empty()) return {{"LC_ALL", name}};
  return {{"LC_ALL", name}, {"LOCPATH", path}};
}

struct Step {
  const char* shows;  // waited for on the screen before the keys are typed
  const char* keys;
};

struct Session {
  const char* name;
  const char* program;
  std::vector<Step> steps;
  const char* report;  // on the screen at the end; the program then exits with 0
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

// A terminal in another character set than Windows-1251 or UTF-8 needs the
// C library's iconv modules, which the cross C library an emulator uses lacks.
constexpr const char* NoConversionUnderEmulator = "the emulated C library has no iconv modules to convert with";

class TerminalSession : public testing::TestWithParam<Session> {};

TEST_P(TerminalSession, ShowsEachPromptBeforeWaitingAndTheReport) {
  const Session& session = GetParam();
  Terminal terminal(ProgramCommand(session.program), Locale());
  for (const Step& step : session.steps) {
    ASSERT_TRUE(terminal.Shows(step.shows)) << terminal.output;
    terminal.Type(step.keys);
  }
  EXPECT_TRUE(terminal.Shows(session.report)) << terminal.output;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

// clang-format off
const Session Sessions[] = {
    {"LetterSetsExample",
     LETTERSETS_PATH,
     {{"Введите 1e предложение:\r", "Мама мыла раму.\r"},
      {"Введите 2e предложение:\r", "Папа ел кашу.\r"},
      {"Для последних слов: { К, М, Р, Ш, }", "\r"}},
     // Written with LF line ends, as to a person, which the terminal shows as CR LF.
     "Для первых слов: { А, }\r\nДля последних слов: { К, М, Р, Ш, }\r\n"},
    // The terminal shows the listed line feed as a new line.
    {"ASentenceOverTwoLinesCarriesCarriageReturnAndLineFeed",
     LETTERSETS_PATH,
     {{"Введите 1e предложение:\r", "Мама мыла\rраму.\r"}, {"Введите 2e предложение:\r", "Папа ел кашу.\r\r"}},
     "Для последних слов: { \r\n, \r, К, Л, М, Р, Ш, Ы, }"},
    {"FirstLastExample",
     FIRSTLAST_PATH,
     {{"Введите 1е предложение:\r", "Мама мыла раму.\r"},
      {"Введите 2е предложение:\r", "Папа ел кашу.\r"},
      {"Мама_раму_Папа_кашу_", "\r"}},
     "Мама_раму_Папа_кашу_"},
    // A character Windows-1251 lacks, an invalid byte, and one it has.
    {"WhatWindows1251LacksArrivesAsQuestionMarks",
     FIRSTLAST_PATH,
     {{"Введите 1е предложение:\r", "中\xFF€ ok.\r.\r\r"}},
     "??€_ok___"},
    // Ctrl+D on a line of its own ends the input, even where the line before
    // it ended in an incomplete character (a KOI8-R "я" in a UTF-8 locale).
    {"EndOfInputAfterAWord", FIRSTLAST_PATH, {{"Введите 1е предложение:\r", "a b\x04\x04"}}, "a_b___"},
    {"EndOfInputAfterAnIncompleteCharacter",
     FIRSTLAST_PATH,
     {{"Введите 1е предложение:\r", "a b\xD0\x04\x04"}},
     "a_b?___"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sessions, TerminalSession, testing::ValuesIn(Sessions),
                         [](const auto& info) { return std::string(info.param.name); });

// The report stays on the screen, the program still running, until one
// more Enter: a window opened for the run would otherwise close on it.
struct ProgramAndReport {
  const char* program;
  const char* report;
};

void PrintTo(const ProgramAndReport& row, std::ostream* out) { *out << ProgramName(row.program); }

class LastEnter : public testing::TestWithParam<ProgramAndReport> {};

TEST_P(LastEnter, KeepsTheProgramRunningAfterItsReportUntilEnter) {
  const auto& [program, report] = GetParam();
  Terminal terminal(ProgramCommand(program), Locale());
  terminal.Type("Мама мыла раму.\rПапа ел кашу.\r");
  ASSERT_TRUE(terminal.Shows(report)) << terminal.output;
  // A second with the report shown: a program that did not wait has ended by then.
  EXPECT_EQ(terminal.ExitStatus(1), -1) << "ended without waiting for Enter after its report";
  terminal.Type("\r");
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LastEnter,
                         testing::Values(ProgramAndReport{LETTERSETS_PATH, "Для последних слов: { К, М, Р, Ш, }"},
                                         ProgramAndReport{FIRSTLAST_PATH, "Мама_раму_Папа_кашу_"}),
                         [](const auto& info) { return std::string(info.index == 0 ? "LetterSets" : "FirstLast"); });

// Input ended in mid-line, by Ctrl+D twice, leaves the cursor after what
// was typed: the next prompt, or the report, starts on a line of its own.
TEST(TerminalTest, InputEndedInMidLineLeavesWhatFollowsOnALineOfItsOwn) {
  for (const char* program : {LETTERSETS_PATH, FIRSTLAST_PATH}) {
    SCOPED_TRACE(ProgramName(program));
    Terminal first(ProgramCommand(program), Locale());
    ASSERT_TRUE(first.Shows("предложение:\r\n")) << first.output;
    first.Type("Мама мыла\x04\x04");
    EXPECT_TRUE(first.Shows("Мама мыла\r\nВведите 2")) << first.output;
    EXPECT_EQ(first.ExitStatus(), 0);
    Terminal second(ProgramCommand(program), Locale());
    second.Type("Мама мыла раму.\r");
    ASSERT_TRUE(second.Shows("Введите 2")) << second.output;
    second.Type("Папа ел\x04\x04");
    EXPECT_TRUE(second.ReadUntil([&] { return second.output.find("Папа ел\r\n") != std::string::npos; }))
        << second.output;
    EXPECT_EQ(second.output.find("Папа елДля"), std::string::npos) << second.output;
    EXPECT_EQ(second.ExitStatus(), 0);
  }
}

// The terminal's character set is the locale's, whatever it is, and its line
// end LF arrives as CR LF even where its bytes are Windows-1251 already.
struct CharsetCase {
  const char* charset;
  const char* prompt;  // "Введите 1е "
  const char* mama;    // "Мама"
  const char* myla;    // "мыла"
  const char* ramu;    // "раму"
  const char* usage;   // "Использование"
};

// Makes a ru_RU locale in charset under path; false where localedef cannot.
bool MakeLocale(const std::string& charset, const std::string& path) {
  std::string make = "localedef -i ru_RU -f " + charset + " " + path + "/ru_RU." + charset + " >/dev/null 2>&1";
  return std::system(("mkdir -p " + path).c_str()) == 0 && std::system(make.c_str()) == 0;
}

void PrintTo(const CharsetCase& charset, std::ostream* out) { *out << charset.charset; }

// Each case runs in a ru_RU locale of its charset, made for it; it is
// skipped where that locale cannot be made or spoken in.
class TerminalCharset : public testing::TestWithParam<CharsetCase> {
 protected:
  void SetUp() override {
    const CharsetCase& charset = GetParam();
    if (UnderEmulator() && std::string(charset.charset) != "CP1251") GTEST_SKIP() << NoConversionUnderEmulator;
    std::string localePath = testing::TempDir() + "locale-" + charset.charset;
    if (!MakeLocale(charset.charset, localePath))
      GTEST_SKIP() << "localedef cannot make a " << charset.charset << " locale here";
    locale = Locale("ru_RU." + std::string(charset.charset), localePath);
  }

  std::vector<std::pair<std::string, std::string>> locale;
};

TEST_P(TerminalCharset, IsSpokenInAndKeepsLineEnds) {
  const CharsetCase& charset = GetParam();
  Terminal terminal(ProgramCommand(FIRSTLAST_PATH), locale);
  ASSERT_TRUE(terminal.Shows(charset.prompt)) << terminal.output;
  terminal.Type(std::string(charset.mama) + "\r" + charset.myla + " " + charset.ramu + ".\r.\r\r");
  // The first word holds the typed line end, written as LF, which the
  // terminal shows as a new line.
  EXPECT_TRUE(terminal.Shows(std::string(charset.mama) + "\r\n" + charset.myla + "_" + charset.ramu + "___"))
      << terminal.output;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalCharset,
    testing::Values(CharsetCase{"KOI8-R", "\xF7\xD7\xC5\xC4\xC9\xD4\xC5 1\xC5 ", "\xED\xC1\xCD\xC1", "\xCD\xD9\xCC\xC1",
                                "\xD2\xC1\xCD\xD5", "\xE9\xD3\xD0\xCF\xCC\xD8\xDA\xCF\xD7\xC1\xCE\xC9\xC5"},
                    CharsetCase{"CP1251", "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 1\xE5 ", "\xCC\xE0\xEC\xE0", "\xEC\xFB\xEB\xE0",
                                "\xF0\xE0\xEC\xF3", "\xC8\xF1\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xED\xE8\xE5"}),
    [](const auto& info) {
      std::string name = info.param.charset;
      name.erase(name.find('-') == std::string::npos ? name.size() : name.find('-'), 1);
      return name;
    });

// Help piped or written to a file reads as at the terminal: in the locale's
// character set, with LF line ends (which the terminal shows as CR LF).
TEST_P(TerminalCharset, HelpIsTheTerminalsTextWhereverItGoes) {
  const CharsetCase& charset = GetParam();
  for (const char* program : {LETTERSETS_PATH, FIRSTLAST_PATH}) {
    Terminal terminal(ProgramCommand(program, {"--help"}), locale);
    EXPECT_EQ(terminal.ExitStatus(), 0);
    terminal.ReadToEnd();
    std::string shown = terminal.output;
    for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
    Outcome piped = RunProgram({.program = program, .arguments = {"--help"}, .environment = locale});
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.output, shown);
    EXPECT_EQ(piped.output.find(charset.usage), 0u) << piped.output;
  }
}

// Each stream is converted on its own: typed at a UTF-8 terminal with the
// output going to a file, the input is converted and the file holds raw
// Windows-1251.
TEST(TerminalTest, OnlyTheTerminalsSideIsConverted) {
  RunFolder folder;
  std::string file = folder.Path("output.txt");
  std::vector<std::string> command = {"sh", "-c", "exec \"$@\" > \"$0\"", file};
  for (const std::string& word : ProgramCommand(FIRSTLAST_PATH)) command.push_back(word);
  Terminal terminal(command, Locale());
  terminal.Type("Мама мыла раму.\rПапа ел кашу.\r\r");
  EXPECT_EQ(terminal.ExitStatus(), 0) << terminal.output;
  std::ifstream written(file, std::ios::binary);
  std::string output((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(output, Cp1251("Введите 1е предложение:\r\nВведите 2е предложение:\r\nМама_раму_Папа_кашу_\r\n"));
}

// --encoding is for pipes and files: typed at a UTF-8 terminal with the
// output going to a file, the file holds KOI8-R with LF line ends; read from
// a KOI8-R file, the terminal still shows UTF-8.
TEST(TerminalTest, WithEncodingOnlyThePipesAndFilesAreInTheNamedSet) {
  if (UnderEmulator()) GTEST_SKIP() << NoConversionUnderEmulator;
  RunFolder folder;
  std::string file = folder.Path("encoded.txt");
  std::vector<std::string> command = {"sh", "-c", "exec \"$@\" > \"$0\"", file};
  for (const std::string& word : ProgramCommand(FIRSTLAST_PATH, {"--encoding=KOI8-R"})) command.push_back(word);
  Terminal typed(command, Locale());
  typed.Type("Мама мыла раму.\rПапа ел кашу.\r\r");
  EXPECT_EQ(typed.ExitStatus(), 0) << typed.output;
  std::ifstream written(file, std::ios::binary);
  std::string output((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  std::string expected;
  ASSERT_TRUE(
      InCharset("KOI8-R", U"Введите 1е предложение:\nВведите 2е предложение:\nМама_раму_Папа_кашу_\n", expected));
  EXPECT_EQ(output, expected);

  std::string input;
  ASSERT_TRUE(InCharset("KOI8-R", U"Мама мыла раму.\nПапа ел кашу.\n", input));
  std::ofstream(file, std::ios::binary) << input;
  command = {"sh", "-c", "exec \"$@\" < \"$0\"", file};
  for (const std::string& word : ProgramCommand(FIRSTLAST_PATH, {"--encoding=KOI8-R"})) command.push_back(word);
  Terminal shown(command, Locale());
  EXPECT_TRUE(shown.Shows("Мама_раму_Папа_кашу_")) << shown.output;
  EXPECT_EQ(shown.ExitStatus(), 0);
}

// The C locale's ASCII would turn every Russian letter into "?": it counts
// as UTF-8, for a typed session and for the help wherever it goes.
TEST(TerminalTest, TheCLocaleSpeaksUtf8) {
  Terminal terminal(ProgramCommand(FIRSTLAST_PATH), Locale("C"));
  ASSERT_TRUE(terminal.Shows("Введите 1е предложение:")) << terminal.output;
  terminal.Type("Мама мыла раму.\rПапа ел кашу.\r\r");
  EXPECT_TRUE(terminal.Shows("Мама_раму_Папа_кашу_")) << terminal.output;
  EXPECT_EQ(terminal.ExitStatus(), 0);
  Outcome piped = RunProgram({.program = LETTERSETS_PATH, .arguments = {"--help"}, .environment = Locale("C")});
  EXPECT_EQ(piped.exitStatus, 0);
  EXPECT_EQ(piped.output.find("Использование: lettersets"), 0u) << piped.output;
}

TEST(TerminalTest, AHangUpMidSentenceEndsTheProgram) {
  Terminal terminal(ProgramCommand(LETTERSETS_PATH), Locale());
  ASSERT_TRUE(terminal.Shows(" 1e "));  // the prompt, in any character set
  terminal.Type("Мама мы");
  terminal.HangUp();
  // As any program at a terminal that goes away: ended by the hang-up
  // signal, whose default it keeps, with no report.
  EXPECT_EQ(terminal.ExitStatus(), 128 + SIGHUP) << "not ended by the hang-up: " << terminal.output;
  EXPECT_EQ(terminal.output.find("{"), std::string::npos) << terminal.output;
}

}  // namespace
