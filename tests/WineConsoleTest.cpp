// The Windows programs at a real Windows console: each runs under Wine on a
// pseudo-terminal, which Wine's console then draws on, typed at as a person
// would. Built for the machine that runs Wine, not for Windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/RunFolder.h"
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

// A path as Wine's Windows programs see it, on drive Z.
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

bool WineInstalled() { return std::system("command -v wine >/dev/null 2>&1") == 0; }

// What the console on terminal shows now, as a function to call again.
std::function<std::string()> ScreenOf(Terminal& terminal) {
  auto screen = std::make_shared<Screen>(Columns, Rows);
  auto fed = std::make_shared<std::size_t>(0);
  return [&terminal, screen, fed] {
    screen->Feed(std::string_view(terminal.output).substr(*fed));
    *fed = terminal.output.size();
    return screen->Text();
  };
}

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
  std::vector<std::string> arguments = {};  // the program's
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
    // --encoding is for pipes and files: the console is still typed at and
    // shown in code page 1251.
    {"EncodingLeavesTheConsoleAsItIs",
     "FIRSTLAST_EXE",
     {{"Введите 1е предложение:", "Мама мыла раму.\r"},
      {"Введите 2е предложение:", "Папа ел кашу.\r"},
      {"Мама_раму_Папа_кашу_", "\r"}},
     "Введите 2е предложение:\nПапа ел кашу.\nМама_раму_Папа_кашу_\n", "", 0, {"--encoding=UTF-8"}},
};
// clang-format on

class WineConsole : public testing::TestWithParam<ConsoleCase> {};

TEST_P(WineConsole, ShowsWhatAPersonWouldSee) {
  if (!WineInstalled()) GTEST_SKIP() << "no wine here to run the Windows programs on a console";
  const ConsoleCase& run = GetParam();
  std::string program = Setting(run.program);
  ASSERT_FALSE(program.empty()) << run.program << " is not set";
  std::vector<std::string> command = {"wine", program};
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  Terminal terminal(command, {{"LC_ALL", "C.UTF-8"}}, Columns, Rows);
  auto text = ScreenOf(terminal);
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
      // A moment after the program has begun its read, as a person would: in
      // one loaded run, keys pressed at once were not seen to end the input.
      ::usleep(300000);
      std::string press = "wine '" + Setting("CONSOLE_KEYS_EXE") + "' '" +
                          program.substr(program.find_last_of('/') + 1) + "' ctrl-z enter";
      ASSERT_EQ(std::system(press.c_str()), 0) << press;
    }
  }
  EXPECT_EQ(terminal.ExitStatus(30), run.exitStatus);
  terminal.ReadToEnd();
  EXPECT_NE(text().find(run.shown), std::string::npos) << text();
  if (!run.notShown.empty()) {
    EXPECT_EQ(text().find(run.notShown), std::string::npos) << text();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WineConsole, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The programs leave the console as they found it: commands typed into an
// interactive "wine cmd", where chcp tells the code page before and after a
// run, and a program after one that turned echo off still shows what is typed.
struct CmdCase {
  const char* name;
  std::vector<std::string> commands;  // LETTERSETS, FIRSTLAST and CONSOLE_KEYS stand for the .exe files,
                                      // INPUT for a file of two sentences and an empty line
  std::string shown;                  // on the screen at the end
};

void PrintTo(const CmdCase& run, std::ostream* out) { *out << run.name; }

// clang-format off
const CmdCase CmdCases[] = {
    {"CodePageKeptByVersion", {"chcp", "LETTERSETS --version", "chcp"}, "lettersets (lettersets-firstlast) 1.0.0\n"},
    {"CodePageKeptByHelp", {"chcp", "FIRSTLAST --help > NUL", "chcp"}, ""},
    {"CodePageKeptByAPipedRun", {"chcp", "type INPUT | FIRSTLAST", "chcp"}, "\na_b_c_d_\n"},
    {"CodePageKeptByATypedRun", {"chcp", "FIRSTLAST", "a b.", "c d.", "", "chcp"}, "\na_b_c_d_\n"},
    {"CodePageKeptByAFailure", {"chcp", "LETTERSETS --unknown", "chcp"}, "unknown argument"},
    {"EchoKeptAfterAProgramTurnedItOff", {"CONSOLE_KEYS echo-off", "FIRSTLAST", "typed words.", "x y.", ""},
     "Введите 1е предложение:\ntyped words.\n"},
};
// clang-format on

class WineCmd : public testing::TestWithParam<CmdCase> {};

TEST_P(WineCmd, LeavesTheConsoleAsItWasFound) {
  if (!WineInstalled()) GTEST_SKIP() << "no wine here to run the Windows programs on a console";
  const CmdCase& run = GetParam();
  RunFolder folder;
  std::string input = folder.Path("input.txt");
  std::ofstream(input, std::ios::binary) << "a b.\r\nc d.\r\n\r\n";
  Terminal terminal({"wine", "cmd"}, {{"LC_ALL", "C.UTF-8"}}, Columns, Rows);
  auto text = ScreenOf(terminal);
  for (std::string command : run.commands) {
    for (const char* name : {"LETTERSETS", "FIRSTLAST", "CONSOLE_KEYS", "INPUT"}) {
      std::string path = std::strcmp(name, "INPUT") == 0 ? input : Setting((name + std::string("_EXE")).c_str());
      if (std::size_t at = command.find(name); at != std::string::npos)
        command.replace(at, std::strlen(name), WindowsPath(path));
    }
    // Each line is typed once the console reads: cmd's prompt, or a program's.
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.LineModeOff() && text().find('>') != std::string::npos; }, 30))
        << text();
    ::usleep(300000);
    terminal.Type(command + "\r");
  }
  ::usleep(500000);
  terminal.Type("exit\r");
  EXPECT_EQ(terminal.ExitStatus(30), 0) << text();
  terminal.ReadToEnd();
  std::string shown = text();
  EXPECT_NE(shown.find(run.shown), std::string::npos) << shown;
  // chcp's answer is the same after the run as before it, and never 1251.
  std::size_t first = shown.find("Active code page:");
  if (run.commands.front() == "chcp") {
    ASSERT_NE(first, std::string::npos) << shown;
    std::string before = shown.substr(first, shown.find('\n', first) - first);
    std::size_t second = shown.find("Active code page:", first + 1);
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(second, shown.find('\n', second) - second), before) << shown;
  }
  EXPECT_EQ(shown.find("Active code page: 1251"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Sessions, WineCmd, testing::ValuesIn(CmdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The console watched from outside by console_watch, a Windows program that
// starts a program on its own console and reads the console's code pages and
// modes before the program starts, while it runs and after it ends; it also
// sends Ctrl+C and Ctrl+Break, and starts two programs as a pipeline. What it
// reads is what a real console host would show, where wine cmd shows only
// what chcp says after a run.
struct WatchCase {
  const char* name;
  std::vector<std::string> options;  // console_watch's, LETTERSETS, FIRSTLAST, INPUT, LONG_INPUT and OUTPUT
                                     // standing for the .exe files and files
  const char* program;               // the setting that holds the .exe's path
  std::string exitCode = "0x0";
  unsigned afterOutputCodePage = 0;  // the output code page after the run; 0 for as found, Either for that or 1251
  std::string shown;                 // on the screen at the end
  std::string notShown;              // never on the screen
  const char* wineCannot = nullptr;  // what Wine does not do, where it then cannot show the row
  std::vector<std::string> arguments = {};  // the program's
  // The code pages while it runs, where the row samples them; 0 for as found.
  unsigned duringInputCodePage = 1251, duringOutputCodePage = 1251;
  bool shownBeforeTyping = false;  // the program's prompt on the console by the time the keys come
  bool quiet = false;              // nothing written to OUTPUT, standard error's file
  bool modesUntouched = false;     // the console's modes never changed while it ran (with --poll)
  // Ctrl+C against a failure's report: either the whole report and exit 1,
  // or nothing on OUTPUT and the exit of Ctrl+C.
  bool reportWholeOrNothing = false;
  bool waitsForTheLastEnter = false;  // still running once its report is shown, until the last Enter
  int runs = 1;                       // more for a race, which one run may not show
  // The console call that REFUSING_FIRSTLAST_EXE finds refused: the run
  // ends before anything is read, its report on OUTPUT.
  const char* refusedCall = nullptr;
};

void PrintTo(const WatchCase& run, std::ostream* out) { *out << run.name; }

constexpr unsigned Found = 437;
// Two programs started together set the output code page in either order:
// the second to come finds it at 1251 and leaves it so.
constexpr unsigned Either = 1;
constexpr const char* Typed = "--keys=a b.\\rc d.\\r\\r";
constexpr const char* WithoutTheLastEnter = "--keys=a b.\\rc d.\\r";
constexpr const char* Interrupted = "0xc000013a";
// Modes that a run changes, set before an answer, which must leave them.
constexpr const char* Untouched = "--add-input-mode=200";
constexpr const char* Unprocessed = "--clear-output-mode=1";

// clang-format off
const WatchCase WatchCases[] = {
    {"ATypedRun", {"--sample=1500", Typed}, "FIRSTLAST_EXE"},
    // The report stays until one more Enter, as a console window opened for
    // the run must: still running a second and a half after the sentences,
    // and ended by the one Enter typed then. (Wine's console does not draw a
    // typed run's later lines on the terminal, so the screen is not read.)
    {"FirstLastWaitsForTheLastEnter", {"--sample=1500", WithoutTheLastEnter, "--then-keys=\\r", "--then-keys-after=1500"},
     "FIRSTLAST_EXE", "0x0", 0, "", "", nullptr, {}, 1251, 1251, false, false, false, 0, true},
    {"LetterSetsWaitsForTheLastEnter", {"--sample=1500", WithoutTheLastEnter, "--then-keys=\\r", "--then-keys-after=1500"},
     "LETTERSETS_EXE", "0x0", 0, "", "", nullptr, {}, 1251, 1251, false, false, false, 0, true},
    {"VirtualTerminalInputOffWhileTyping", {"--add-input-mode=200", "--sample=1500", Typed}, "LETTERSETS_EXE"},
    {"LineEndsProcessedWhileWriting", {"--clear-output-mode=1", "--sample=1500", Typed}, "FIRSTLAST_EXE"},
    {"CtrlCAtAPrompt", {"--ctrl-c=500"}, "LETTERSETS_EXE", Interrupted},
    // A first word of 12 MB in Ж, whose byte shows as ╞ in code page 437:
    // Ctrl+C while it is written stops the writing before the code page goes back.
    {"CtrlCDuringALongWrite", {"--input=LONG_INPUT", "--ctrl-c=300"}, "FIRSTLAST_EXE", Interrupted, 0, "ЖЖЖЖЖЖЖЖ", "╞"},
    {"CtrlBreakAtAPrompt", {"--ctrl-break=500", "--timeout=5000"}, "FIRSTLAST_EXE", Interrupted, 0, "", "",
     "Wine does not deliver Ctrl+Break to the processes of a console"},
    {"CtrlCAtAPromptWithCtrlCIgnored", {"--ignore-ctrl-c", "--ctrl-c=500", "--timeout=5000"}, "LETTERSETS_EXE",
     Interrupted, 0, "", "",
     "Wine does not end a console read with no characters for a Ctrl+C that the program ignores, as a real "
     "console host does"},
    // The pipe rule keeps the output code page at 1251 for the reader after a
    // pipe, whatever the other streams are; the input code page is touched
    // by neither program, whose input is not the console: sampled while both
    // run, in every order the shell may start them in.
    {"ThePipelineLetterSetsIntoFirstLast", {"--input=INPUT", "--then=FIRSTLAST", "--sample=0"}, "LETTERSETS_EXE", "0x0",
     1251, "", "", nullptr, {}, Found},
    {"ThePipelineStartedTogether", {"--input=INPUT", "--then=FIRSTLAST", "--then-start=together", "--sample=0"},
     "LETTERSETS_EXE", "0x0", Either, "", "", nullptr, {}, Found},
    // The reader, started first, set the output code page and puts it back.
    {"ThePipelineReaderStartedFirst", {"--input=INPUT", "--then=FIRSTLAST", "--then-start=first", "--sample=0"},
     "LETTERSETS_EXE", "0x0", 0, "", "", nullptr, {}, Found},
    {"APipeReadOnTheConsole", {"--input=INPUT", "--output-pipe"}, "LETTERSETS_EXE", "0x0", 1251},
    {"AllStreamsRedirected", {"--input=INPUT", "--output-pipe", "--error=OUTPUT"}, "FIRSTLAST_EXE", "0x0", 1251, "", "",
     nullptr, {}, 1251, 1251, false, true},
    {"APipeWithErrorToNul", {"--input=INPUT", "--output-pipe", "--error=NUL"}, "FIRSTLAST_EXE", "0x0", 1251},
    {"OutputToAFile", {"--input=INPUT", "--output=OUTPUT"}, "LETTERSETS_EXE"},
    // NUL is a character device as the console is, but shows nothing: typed
    // at the console, the run leaves the output code page as it found it.
    {"OutputToNulWhileTyped", {"--output=NUL", "--sample=1500", Typed}, "FIRSTLAST_EXE", "0x0", 0, "", "", nullptr, {},
     1251, Found},
    // Output that waits while a pipe is full, or that the console takes
    // though its modes cannot be read.
    {"ANonBlockingInputPipe", {"--input=INPUT", "--input-pipe-nowait", "--output=OUTPUT"}, "FIRSTLAST_EXE"},
    {"ANonBlockingOutputPipe", {"--input=INPUT", "--output-pipe-nowait", "--error=OUTPUT"}, "FIRSTLAST_EXE", "0x0",
     1251, "", "", nullptr, {}, 1251, 1251, false, true},
    {"AWriteOnlyConsoleOutput", {"--output-write-only", "--sample=1500", Typed}, "LETTERSETS_EXE", "0x0", 0, "", "",
     nullptr, {}, 1251, 1251, true},
    // Ctrl+C while the reader of a full pipe goes: the failed write is no
    // failure of the run.
    {"CtrlCWhileTheReaderGoes", {"--input=LONG_INPUT", "--output-pipe-full", "--ctrl-c=300", "--error=OUTPUT"},
     "FIRSTLAST_EXE", Interrupted, 1251, "", "", nullptr, {}, 1251, 1251, false, true},
    // With --encoding the console is still typed at and shown in 1251; what
    // goes into a pipe is UTF-8, so the output code page is left alone
    // unless the output is the console.
    {"ATypedRunWithEncoding", {"--sample=1500", Typed}, "FIRSTLAST_EXE", "0x0", 0, "", "", nullptr,
     {"--encoding=UTF-8"}},
    {"EncodedOutputIntoAPipe", {"--input=INPUT", "--output-pipe"}, "LETTERSETS_EXE", "0x0", 0, "", "", nullptr,
     {"--encoding=UTF-8"}},
    {"EncodedOutputIntoAPipeWhileTyped", {"--output-pipe", "--sample=1500", Typed}, "FIRSTLAST_EXE", "0x0", 0, "", "",
     nullptr, {"--encoding=UTF-8"}, 1251, Found},
    {"TheEncodedPipeline", {"--input=INPUT", "--then=FIRSTLAST", "--then-argument=--encoding=UTF-8",
                            "--then-start=together", "--sample=0"},
     "FIRSTLAST_EXE", "0x0", 0, "предложение:", "", nullptr, {"--encoding=UTF-8"}, Found},
    // An answer reads nothing: it shows on the console in 1251 and puts the
    // output code page back, and leaves the console alone where it goes
    // into a pipe or a file.
    // No answer touches a mode, at the console or not: not the virtual-terminal
    // input that a run turns off, nor the processed output that it turns on.
    {"HelpAtTheConsole", {"--poll", Untouched, Unprocessed}, "LETTERSETS_EXE", "0x0", 0, "Usage: lettersets", "", nullptr, {"--help"},
     1251, 1251, false, false, true},
    {"HelpIntoAPipe", {"--output-pipe", "--poll", Untouched, Unprocessed}, "LETTERSETS_EXE", "0x0", 0, "", "", nullptr, {"--help"}, 1251,
     1251, false, false, true},
    {"HelpWithEncodingIntoAPipe", {"--output-pipe", "--poll", Untouched, Unprocessed}, "FIRSTLAST_EXE", "0x0", 0, "", "", nullptr,
     {"--encoding=UTF-8", "--help"}, 1251, 1251, false, false, true},
    {"VersionIntoAFile", {"--output=OUTPUT", "--poll", Untouched, Unprocessed}, "FIRSTLAST_EXE", "0x0", 0, "", "", nullptr, {"--version"},
     1251, 1251, false, false, true},
    {"VersionIntoAPipe", {"--output-pipe", "--poll", Untouched, Unprocessed}, "LETTERSETS_EXE", "0x0", 0, "", "", nullptr, {"--version"},
     1251, 1251, false, false, true},
    {"HelpFromAFile", {"--input=INPUT", "--output-pipe", "--poll", Untouched, Unprocessed}, "LETTERSETS_EXE", "0x0", 0, "", "", nullptr,
     {"--help"}, 1251, 1251, false, false, true},
    // The reader of the output goes, and no Ctrl+C comes: the broken pipe is
    // reported at once, not waited on as though Ctrl+C had ended the reader.
    {"ABrokenPipeAtTheConsole", {"--input=LONG_INPUT", "--output-pipe-full", "--reader-gone-first", "--timeout=5000"},
     "FIRSTLAST_EXE", "0x1", 1251},
    // The reader of the output ends on the same Ctrl+C, before this program's
    // handler has run: the failed write waits for the handler, and nothing is reported.
    {"CtrlCThatEndedTheReaderFirst",
     {"--input=LONG_INPUT", "--output-pipe-full", "--reader-gone-first", "--ctrl-c=0", "--error=OUTPUT"},
     "FIRSTLAST_EXE", Interrupted, 1251, "", "", nullptr, {}, 1251, 1251, false, true, false, false, false, 6},
    // The reader of the output goes, and the broken pipe is being reported
    // when Ctrl+C comes: the report is whole, or never begun.
    {"CtrlCWhileABrokenPipeIsReported",
     {"--input=LONG_INPUT", "--output-pipe-full", "--reader-gone-first", "--ctrl-c=200", "--error=OUTPUT"},
     "FIRSTLAST_EXE", Interrupted, 1251, "", "", nullptr, {}, 1251, 1251, false, false, false, true, false, 6},
    // A console that refuses a call that sets it up: the run ends before
    // anything is read, with the system's error and status 1, and what was
    // changed before the refusal is put back.
    {"ARefusedControlHandler", {"--error=OUTPUT", "--timeout=10000"}, "REFUSING_FIRSTLAST_EXE", "0x1", 0, "", "",
     nullptr, {}, 1251, 1251, false, false, false, false, false, 1, "SetConsoleCtrlHandler"},
    {"ARefusedInputCodePage", {"--error=OUTPUT", "--timeout=10000"}, "REFUSING_FIRSTLAST_EXE", "0x1", 0, "", "",
     nullptr, {}, 1251, 1251, false, false, false, false, false, 1, "SetConsoleCP"},
    {"ARefusedOutputCodePage", {"--error=OUTPUT", "--timeout=10000"}, "REFUSING_FIRSTLAST_EXE", "0x1", 0, "", "",
     nullptr, {}, 1251, 1251, false, false, false, false, false, 1, "SetConsoleOutputCP"},
    {"ARefusedInputMode", {"--error=OUTPUT", "--timeout=10000"}, "REFUSING_FIRSTLAST_EXE", "0x1", 0, "", "",
     nullptr, {}, 1251, 1251, false, false, false, false, false, 1, "SetConsoleMode(input)"},
    {"ARefusedOutputMode", {"--error=OUTPUT", "--timeout=10000"}, "REFUSING_FIRSTLAST_EXE", "0x1", 0, "", "",
     nullptr, {}, 1251, 1251, false, false, false, false, false, 1, "SetConsoleMode(output)"},
};
// clang-format on

class WatchedConsole : public testing::TestWithParam<WatchCase> {};

// A console state line: "when input-code-page output-code-page input-mode output-mode".
struct ConsoleState {
  unsigned inputCodePage = 0, outputCodePage = 0, inputMode = 0, outputMode = 0;
  bool seen = false;
};

ConsoleState StateIn(const std::string& report, const std::string& when) {
  ConsoleState state;
  std::size_t at = report.find(when + " ");
  if (at == std::string::npos) return state;
  state.seen = std::sscanf(report.c_str() + at + when.size(), "%u %u %x %x", &state.inputCodePage,
                           &state.outputCodePage, &state.inputMode, &state.outputMode) == 4;
  return state;
}

// The value of the line "name value", a name at the start of its line.
std::string ValueIn(const std::string& report, const std::string& name) {
  std::size_t at = report.starts_with(name + " ") ? 0 : report.find("\n" + name + " ");
  if (at == std::string::npos) return "";
  at += (at == 0 ? 0 : 1) + name.size() + 1;
  return report.substr(at, report.find('\n', at) - at);
}

void WatchOnce(const WatchCase& run) {
  RunFolder folder;
  std::string input = folder.Path("input.txt"), longInput = folder.Path("long_input.txt"),
              output = folder.Path("output.txt"), reportPath = folder.Path("report.txt");
  std::ofstream(input, std::ios::binary) << "a b.\r\nc d.\r\n\r\n";
  std::ofstream(longInput, std::ios::binary) << std::string(12000000, '\xC6') << " b.\r\nc d.\r\n\r\n";

  std::vector<std::string> command = {"wine", Setting("CONSOLE_WATCH_EXE"), WindowsPath(reportPath),
                                      "--code-pages=" + std::to_string(Found)};
  for (std::string option : run.options) {
    for (auto [name, path] :
         {std::pair{"LONG_INPUT", longInput}, std::pair{"INPUT", input}, std::pair{"OUTPUT", output},
          std::pair{"LETTERSETS", Setting("LETTERSETS_EXE")}, std::pair{"FIRSTLAST", Setting("FIRSTLAST_EXE")}})
      if (std::size_t at = option.find(name); at != std::string::npos)
        option.replace(at, std::strlen(name), WindowsPath(path));
    command.push_back(option);
  }
  command.push_back(WindowsPath(Setting(run.program)));
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  Terminal::Environment environment = {{"LC_ALL", "C.UTF-8"}};
  if (run.refusedCall) environment.emplace_back("REFUSED_CONSOLE_CALL", run.refusedCall);
  Terminal terminal(command, environment, Columns, Rows);
  ASSERT_EQ(terminal.ExitStatus(90), 0) << terminal.output.substr(0, 500);
  std::ifstream file(reportPath, std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(report.empty()) << "console_watch wrote no report";

  std::string exitCode = ValueIn(report, "exit");
  // Wine now and then never finishes ending a process that asked to end:
  // its last thread waits for ever inside NtTerminateProcess, on a lock of
  // Wine's own left held by the thread that it ended. The program did its
  // part; what it asked for is what the row judges, and the log says so.
  if (std::string asked = ValueIn(report, "asked-exit"); exitCode == "0xdead" && !asked.empty()) {
    std::printf("Wine did not finish ending the program, which asked to end with %s\n", asked.c_str());
    exitCode = asked;
  }
  if (run.wineCannot && (exitCode == "0xdead" || ValueIn(report, "event").ends_with("unseen")))
    GTEST_SKIP() << run.wineCannot << "\n" << report;
  if (run.reportWholeOrNothing) {
    std::ifstream errorFile(output, std::ios::binary);
    std::string error((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
    if (exitCode == "0x1") {
      std::string name = std::string(run.program) == "FIRSTLAST_EXE" ? "firstlast" : "lettersets";
      EXPECT_TRUE(error.starts_with(name + ": I/O error ") && error.ends_with(" writing standard output\r\n"))
          << "a report cut short: " << testing::PrintToString(error) << "\n"
          << report;
    } else {
      EXPECT_EQ(exitCode, run.exitCode) << report;
      EXPECT_EQ(error, "") << "a report begun and cut short by Ctrl+C\n" << report;
    }
  } else {
    EXPECT_EQ(exitCode, run.exitCode) << report;
  }
  if (run.refusedCall) {
    std::ifstream errorFile(output, std::ios::binary);
    std::string error((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(error.starts_with("firstlast: I/O error 5 (") && error.ends_with(") setting up the console\r\n"))
        << "expected the refusal's report, got " << testing::PrintToString(error) << "\n"
        << report;
  }
  if (run.waitsForTheLastEnter) {
    EXPECT_EQ(ValueIn(report, "running-before-then-keys"), "yes") << "ended before the last Enter\n" << report;
  }
  if (run.modesUntouched) {
    EXPECT_EQ(ValueIn(report, "modes-changed"), "no") << "an answer changed the console's modes\n" << report;
  }

  ConsoleState before = StateIn(report, "before"), after = StateIn(report, "after");
  ASSERT_TRUE(before.seen && after.seen) << report;
  ASSERT_EQ(before.inputCodePage, Found) << report;
  EXPECT_EQ(after.inputCodePage, before.inputCodePage) << report;
  if (run.afterOutputCodePage == Either)
    EXPECT_TRUE(after.outputCodePage == before.outputCodePage || after.outputCodePage == 1251u) << report;
  else
    EXPECT_EQ(after.outputCodePage, run.afterOutputCodePage ? run.afterOutputCodePage : before.outputCodePage)
        << report;
  EXPECT_EQ(after.inputMode, before.inputMode) << report;
  EXPECT_EQ(after.outputMode, before.outputMode) << report;

  // While a typed run waits: code page 1251, line input with echo and
  // Ctrl+C, no virtual-terminal input, and line ends processed.
  if (ConsoleState during = StateIn(report, "during"); during.seen) {
    EXPECT_EQ(during.inputCodePage, run.duringInputCodePage) << report;
    EXPECT_EQ(during.outputCodePage, run.duringOutputCodePage) << report;
    EXPECT_EQ(during.inputMode & 0x7u, 0x7u) << report;
    EXPECT_EQ(during.inputMode & 0x200u, 0u) << report;
    EXPECT_EQ(during.outputMode & 0x1u, 0x1u) << report;
  }
  if (run.shownBeforeTyping) {
    EXPECT_EQ(ValueIn(report, "shown-at-sample"), "yes") << report;
  }
  if (run.quiet) {
    std::ifstream errorFile(output, std::ios::binary);
    std::string error((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(error, "");
  }
  terminal.ReadToEnd();
  EXPECT_NE(terminal.output.find(run.shown), std::string::npos) << "not shown: " << run.shown << "\n"
                                                                << terminal.output;
  if (!run.notShown.empty()) {
    EXPECT_EQ(terminal.output.find(run.notShown), std::string::npos) << "shown after the code page went back";
  }
}

TEST_P(WatchedConsole, SeesTheConsoleChangedOnlyWhileTheProgramRuns) {
  if (!WineInstalled()) GTEST_SKIP() << "no wine here to run the Windows programs on a console";
  const WatchCase& run = GetParam();
  for (int time = 0; time < run.runs; ++time) {
    SCOPED_TRACE(testing::Message() << "run " << time + 1);
    WatchOnce(run);
    if (HasFatalFailure() || HasNonfatalFailure() || IsSkipped()) return;
  }
}

// Piped in from this machine's shell, the input is a pipe of the host's,
// which Wine ends with a read of nothing rather than with a broken pipe:
// that still ends the input, and the run.
TEST(WineHostPipe, EndsTheInputWhereItEnds) {
  if (!WineInstalled()) GTEST_SKIP() << "no wine here to run the Windows programs";
  for (const char* encoding : {"", "--encoding=UTF-8", "--encoding=932"}) {
    Terminal terminal({"sh", "-c", "printf 'a b.\\r\\nc d.' | wine \"$0\" $1", Setting("FIRSTLAST_EXE"), encoding},
                      {{"LC_ALL", "C.UTF-8"}}, Columns, Rows);
    auto text = ScreenOf(terminal);
    EXPECT_EQ(terminal.ExitStatus(30), 0) << encoding << ": still running\n" << text();
    terminal.ReadToEnd();
    EXPECT_NE(text().find("a_b_c_d_"), std::string::npos) << encoding << "\n" << text();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, WatchedConsole, testing::ValuesIn(WatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
