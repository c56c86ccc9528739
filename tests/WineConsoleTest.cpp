// The Windows programs at a real Windows console: each runs under Wine on a
// pseudo-terminal, which Wine's console then draws on, typed at as a person
// would. Built for the machine that runs Wine, not for Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/Screen.h"
#include "support/Unix/Terminal.h"

namespace {

constexpr unsigned short Columns = 120, Rows = 40;
// Wine hands the shell the low byte of a Windows exit code.
constexpr int InterruptedStatus = 0xC000013A & 0xFF;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool WineInstalled() { return std::system("command -v wine >/dev/null 2>&1") == 0; }

enum class Keys { Typed, CtrlZThenEnter };

struct Step {
  std::string shows;  // waited for on the screen before the keys are pressed
  std::string keys;
  Keys how = Keys::Typed;
};

struct ConsoleCase {
  const char* name;
  const char* program;  // the setting that holds the .exe's path
  std::vector<Step> steps;
  std::string shown;     // on the screen at the end
  std::string notShown;  // never on the screen
  int exitStatus = 0;
};

void PrintTo(const ConsoleCase& run, std::ostream* out) { *out << run.name; }

// A typed line longer than one console transfer of 16 KiB.
const std::string LongWord(20000, 'x');

// clang-format off
const ConsoleCase Cases[] = {
    {"LetterSetsExample",
     "LETTERSETS_EXE",
     {{"Введите 1e предложение:", "Мама мыла раму.\r"},
      {"Введите 2e предложение:", "Папа ел кашу.\r"},
      {"Для последних слов: { К, М, Р, Ш, }", "\r"}},
     "Введите 1e предложение:\nМама мыла раму.\nВведите 2e предложение:\nПапа ел кашу.\n"
     "Для первых слов: { А, }\nДля последних слов: { К, М, Р, Ш, }\n"},
    {"FirstLastExample",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама мыла раму.\r"},
      {"Введите 2е предложение:", "Папа ел кашу.\r"},
      {"Мама_раму_Папа_кашу_", "\r"}},
     "Введите 2е предложение:\nПапа ел кашу.\nМама_раму_Папа_кашу_\n"},
    {"ASentenceOverTwoLines",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама\r"}, {"Мама\n", "мыла раму.\r"}, {"Введите 2е предложение:", "Папа ел кашу.\r"},
      {"кашу_", "\r"}},
     "Введите 1е предложение:\nМама\nмыла раму.\nВведите 2е предложение:\nПапа ел кашу.\nМама\nмыла_раму_Папа_кашу_\n"},
    {"CtrlZAtTheFirstPrompt",
     "LETTERSETS_EXE",
     {{"Введите 1e предложение:", "", Keys::CtrlZThenEnter}},
     "Введите 2e предложение:\nДля первых слов: { }\nДля последних слов: { }\n"},
    {"CtrlZAtTheSecondPrompt",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама мыла раму.\r"}, {"Введите 2е предложение:", "", Keys::CtrlZThenEnter}},
     "Мама_раму___\n"},
    {"CtrlZAtTheFinalWait",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама мыла раму.\r"},
      {"Введите 2е предложение:", "Папа ел кашу.\r"},
      {"Мама_раму_Папа_кашу_", "", Keys::CtrlZThenEnter}},
     "Мама_раму_Папа_кашу_\n"},
    {"CtrlCAtAPromptEndsTheProgramAtOnce",
     "LETTERSETS_EXE",
     {{"Введите 1e предложение:", "Мама"}, {"Мама", "\x03"}},
     "Введите 1e предложение:\nМама",
     "Введите 2e",
     InterruptedStatus},
    {"CtrlCEndsFirstLastToo",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама мыла раму.\r"}, {"Введите 2е предложение:", "\x03"}},
     "Введите 2е предложение:",
     "_",
     InterruptedStatus},
    {"ALineLongerThanOneConsoleTransfer",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "a " + LongWord + " b.\r"}, {"Введите 2е предложение:", "c d.\r"}, {"a_b_c_d_", "\r"}},
     "\na_b_c_d_\n"},
};
// clang-format on

class WineConsole : public testing::TestWithParam<ConsoleCase> {};

TEST_P(WineConsole, ShowsWhatAPersonWouldSee) {
  if (!WineInstalled()) GTEST_SKIP() << "no wine here to run the Windows programs on a console";
  const ConsoleCase& run = GetParam();
  std::string program = Setting(run.program);
  ASSERT_FALSE(program.empty()) << run.program << " is not set";
  Terminal terminal({"wine", program}, {{"LC_ALL", "C.UTF-8"}}, Columns, Rows);
  Screen screen(Columns, Rows);
  std::size_t fed = 0;
  auto text = [&] {
    screen.Feed(std::string_view(terminal.output).substr(fed));
    fed = terminal.output.size();
    return screen.Text();
  };
  auto shows = [&](const std::string& wanted) {
    return terminal.ReadUntil([&] { return text().find(wanted) != std::string::npos; }, 30);
  };
  for (const Step& step : run.steps) {
    ASSERT_TRUE(shows(step.shows)) << "waiting for " << step.shows << " on\n" << text();
    // Keys pressed before the program first reads would arrive cooked.
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.LineModeOff(); }, 30));
    if (step.how == Keys::Typed) {
      terminal.Type(step.keys);
    } else {
      std::string press = "wine '" + Setting("CONSOLE_KEYS_EXE") + "' '" +
                          program.substr(program.find_last_of('/') + 1) + "' ctrl-z enter";
      ASSERT_EQ(std::system(press.c_str()), 0) << press;
    }
  }
  EXPECT_EQ(terminal.ExitStatus(30), run.exitStatus);
  terminal.ReadUntil([] { return false; }, 0.2);
  EXPECT_NE(text().find(run.shown), std::string::npos) << text();
  if (!run.notShown.empty()) {
    EXPECT_EQ(text().find(run.notShown), std::string::npos) << text();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WineConsole, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
