// The programs at a real terminal in a UTF-8 locale, typed at as a person would.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

struct Terminal {
  pid_t child = -1;
  int master = -1;
  std::string screen;  // everything the terminal has shown so far

  explicit Terminal(const char* program, const char* locale = "C.UTF-8", const std::string& localePath = "") {
    child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      ::setenv("LC_ALL", locale, 1);
      if (!localePath.empty()) ::setenv("LOCPATH", localePath.c_str(), 1);
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Terminal() {
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    if (master >= 0) ::close(master);
  }

  // Reads what the program shows until text has appeared, for at most 10 s.
  bool Shows(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd request{master, POLLIN, 0};
      if (::poll(&request, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t count = ::read(master, buffer, sizeof buffer);
      if (count <= 0) return false;
      screen.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }

  void Type(const std::string& keys) { ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // The exit status, once the program has ended by itself within 10 s; -1 otherwise.
  int ExitStatus() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      // Keeps the terminal drained, so that the program is never stuck writing.
      pollfd request{master, POLLIN, 0};
      char buffer[4096];
      if (::poll(&request, 1, 10) > 0 && ::read(master, buffer, sizeof buffer) <= 0) ::usleep(10000);
    }
    return -1;
  }
};

TEST(TerminalTest, LetterSetsTalksUtf8AndShowsEachPromptBeforeWaiting) {
  Terminal terminal(LETTERSETS_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1e предложение:\r")) << terminal.screen;
  terminal.Type("Мама мыла раму.\r");
  ASSERT_TRUE(terminal.Shows("Введите 2e предложение:\r")) << terminal.screen;
  terminal.Type("Папа ел кашу.\r");
  ASSERT_TRUE(terminal.Shows("Для последних слов: { К, М, Р, Ш, }")) << terminal.screen;
  EXPECT_NE(terminal.screen.find("Для первых слов: { А, }"), std::string::npos);
  terminal.Type("\r");
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

TEST(TerminalTest, ASentenceOverTwoLinesCarriesCarriageReturnAndLineFeed) {
  Terminal terminal(LETTERSETS_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1e предложение:\r"));
  terminal.Type("Мама мыла\rраму.\r");
  ASSERT_TRUE(terminal.Shows("Введите 2e предложение:\r"));
  terminal.Type("Папа ел кашу.\r\r");
  // The terminal shows the listed line feed as a new line.
  EXPECT_TRUE(terminal.Shows("Для последних слов: { \r\n, \r, К, Л, М, Р, Ш, Ы, }")) << terminal.screen;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

TEST(TerminalTest, FirstLastTalksUtf8) {
  Terminal terminal(FIRSTLAST_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1е предложение:\r"));
  terminal.Type("Мама мыла раму.\r");
  ASSERT_TRUE(terminal.Shows("Введите 2е предложение:\r"));
  terminal.Type("Папа ел кашу.\r");
  EXPECT_TRUE(terminal.Shows("Мама_раму_Папа_кашу_")) << terminal.screen;
  terminal.Type("\r");
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

TEST(TerminalTest, WhatWindows1251LacksArrivesAsQuestionMarks) {
  Terminal terminal(FIRSTLAST_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1е предложение:\r"));
  terminal.Type("中\xFF€ ok.\r.\r\r");  // a character Windows-1251 lacks, an invalid byte, one it has
  EXPECT_TRUE(terminal.Shows("??€_ok___")) << terminal.screen;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

// Ctrl+D on a line of its own ends the input, even where the line before it
// ended in an incomplete character (what a KOI8-R "я" is in a UTF-8 locale).
struct EndOfInputCase {
  const char* name;
  const char* keys;
  const char* report;
};

void PrintTo(const EndOfInputCase& end, std::ostream* out) { *out << end.name; }

class TerminalEndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(TerminalEndOfInput, EndsTheProgramAtOnce) {
  Terminal terminal(FIRSTLAST_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1е предложение:\r"));
  terminal.Type(GetParam().keys);
  EXPECT_TRUE(terminal.Shows(GetParam().report)) << terminal.screen;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalEndOfInput,
                         testing::Values(EndOfInputCase{"AfterAWord", "a b\x04\x04", "a_b___"},
                                         EndOfInputCase{"AfterAnIncompleteCharacter", "a b\xD0\x04\x04", "a_b?___"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal's character set is the locale's, whatever it is, and its line
// end LF arrives as CR LF even where its bytes are Windows-1251 already.
struct CharsetCase {
  const char* charset;
  const char* prompt;  // "Введите 1е "
  const char* mama;    // "Мама"
  const char* myla;    // "мыла"
  const char* ramu;    // "раму"
};

void PrintTo(const CharsetCase& charset, std::ostream* out) { *out << charset.charset; }

class TerminalCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(TerminalCharset, IsSpokenInAndKeepsLineEnds) {
  const CharsetCase& charset = GetParam();
  std::string localePath = testing::TempDir() + "locale-" + charset.charset;
  std::string make = "localedef -i ru_RU -f " + std::string(charset.charset) + " " + localePath + "/ru_RU." +
                     charset.charset + " >/dev/null 2>&1";
  if (std::system(("mkdir -p " + localePath).c_str()) != 0 || std::system(make.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make a " << charset.charset << " locale here";
  Terminal terminal(FIRSTLAST_PATH, ("ru_RU." + std::string(charset.charset)).c_str(), localePath);
  ASSERT_TRUE(terminal.Shows(charset.prompt)) << terminal.screen;
  terminal.Type(std::string(charset.mama) + "\r" + charset.myla + " " + charset.ramu + ".\r.\r\r");
  // The first word holds the typed line end; the terminal shows its LF as a new line.
  EXPECT_TRUE(terminal.Shows(std::string(charset.mama) + "\r\r\n" + charset.myla + "_" + charset.ramu + "___"))
      << terminal.screen;
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalCharset,
                         testing::Values(CharsetCase{"KOI8-R", "\xF7\xD7\xC5\xC4\xC9\xD4\xC5 1\xC5 ", "\xED\xC1\xCD\xC1",
                                                     "\xCD\xD9\xCC\xC1", "\xD2\xC1\xCD\xD5"},
                                         CharsetCase{"CP1251", "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 1\xE5 ", "\xCC\xE0\xEC\xE0",
                                                     "\xEC\xFB\xEB\xE0", "\xF0\xE0\xEC\xF3"}),
                         [](const auto& info) {
                           std::string name = info.param.charset;
                           name.erase(name.find('-') == std::string::npos ? name.size() : name.find('-'), 1);
                           return name;
                         });

TEST(TerminalTest, AHangUpMidSentenceEndsTheProgram) {
  Terminal terminal(LETTERSETS_PATH);
  ASSERT_TRUE(terminal.Shows("Введите 1e предложение:\r"));
  terminal.Type("Мама мы");
  ::close(terminal.master);
  terminal.master = -1;
  for (int i = 0; i < 200 && terminal.child > 0; ++i) {
    if (::waitpid(terminal.child, nullptr, WNOHANG) == terminal.child) terminal.child = -1;
    ::usleep(50000);
  }
  EXPECT_EQ(terminal.child, -1) << "still running after the hang-up";
}

}  // namespace
