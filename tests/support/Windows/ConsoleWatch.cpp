// console_watch REPORT [OPTION...] PROGRAM [ARGUMENT...]: starts PROGRAM on
// this process's console and watches the console from outside: its code
// pages and its input and output modes before PROGRAM starts, while it runs
// and after it ends, written to the file REPORT as lines
//
//   before|during|after INPUT-CODE-PAGE OUTPUT-CODE-PAGE INPUT-MODE OUTPUT-MODE
//   exit CODE                      PROGRAM's exit code, in hex (0xdead
//                                  where it was ended by force)
//   asked-exit CODE                where PROGRAM was ended by force though
//                                  it had asked to end, with this code
//   event c|break seen|unseen      whether this process saw the event it sent
//   shown-at-sample yes|no         whether PROGRAM had written to the console
//                                  (moved its cursor) by the "during" line
//   running-before-then-keys yes|no  with --then-keys: whether PROGRAM was
//                                  still running just before they were typed
//   modes-changed yes|no           with --poll: whether the console's input or
//                                  output mode differed from before at any
//                                  look while PROGRAM ran
//
// Options, each given as --name=value or --name:
//   --code-pages=N        both code pages set to N before the run
//   --add-input-mode=HEX  these input mode bits set before the run
//   --clear-output-mode=HEX  these output mode bits cleared before the run
//   --input=PATH, --output=PATH, --error=PATH  the stream from or into a file
//   --output-pipe         standard output into a pipe that this process drains
//   --output-pipe-nowait  standard output the client end of a named byte pipe
//                         in PIPE_NOWAIT, which this process drains slowly
//   --input-pipe-nowait   standard input the client end of a named byte pipe
//                         in PIPE_NOWAIT, into which this process writes
//                         --input's bytes slowly, then closes it
//   --output-pipe-full    standard output into a pipe that nobody reads, whose
//                         read end is closed 50 ms after the event is sent;
//                         the event comes MS after the pipe first holds bytes
//   --reader-gone-first   with --output-pipe-full, the read end closed as soon
//                         as the pipe holds bytes, before the event if any
//   --output-write-only   standard output the console opened for writing alone
//   --then=PROGRAM2       PROGRAM's output piped into PROGRAM2, whose output is
//                         the console; PROGRAM2 starts once PROGRAM has set
//                         the output code page to 1251, as when a shell
//                         starts both and the first is quicker. PROGRAM's
//                         --input then comes through a pipe, written once
//                         PROGRAM2 has written to the console (its prompt),
//                         so that both have started before either ends
//   --then-argument=ARG   an argument of PROGRAM2 (given again for more)
//   --then-start=after|together|first  PROGRAM2 started as above, at once
//                         after PROGRAM, or before it, PROGRAM then starting
//                         once PROGRAM2 has set the output code page to 1251
//   --sample=MS           the "during" line, MS milliseconds after the start
//                         (with --then, before PROGRAM's input is written)
//   --keys=TEXT           typed at the console once sampled (\r for Enter)
//   --then-keys=TEXT      typed MS after --keys, MS from --then-keys-after
//                         (default 1000)
//   --ctrl-c=MS, --ctrl-break=MS  the event sent to the console MS after
//                         PROGRAM first writes to it (moves its cursor)
//   --ignore-ctrl-c       PROGRAM started with Ctrl+C ignored, as "start /b" does
//   --timeout=MS          PROGRAM ended by force after MS (default 30000)
//   --poll                the console's modes looked at over and over while
//                         PROGRAM runs
// Exits with 0 once the report is written.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "StartProcess.h"

namespace {

HANDLE ConsoleInput = INVALID_HANDLE_VALUE;
HANDLE ConsoleOutput = INVALID_HANDLE_VALUE;
std::atomic<DWORD> EventSeen{0xFFFFFFFF};

HANDLE OpenConsole(const char* name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                     nullptr);
}

std::string State(const char* when) {
  DWORD inputMode = 0, outputMode = 0;
  GetConsoleMode(ConsoleInput, &inputMode);
  GetConsoleMode(ConsoleOutput, &outputMode);
  char line[128];
  std::snprintf(line, sizeof line, "%s %u %u 0x%lx 0x%lx\n", when, GetConsoleCP(), GetConsoleOutputCP(), inputMode,
                outputMode);
  return line;
}

COORD Cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(ConsoleOutput, &info);
  return info.dwCursorPosition;
}

// This process stays through every event it sends to its console.
BOOL WINAPI Survive(DWORD event) {
  EventSeen = event;
  return TRUE;
}

HANDLE OpenFile(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A named byte pipe of this process's, named after it and purpose: the
// server end, kept here, and the client end, inherited by PROGRAM and set to
// PIPE_NOWAIT, which reads (inbound to PROGRAM) or writes it. False where
// either cannot be had.
bool NoWaitPipe(const char* purpose, bool toProgram, HANDLE& server, HANDLE& client) {
  char name[64];
  std::snprintf(name, sizeof name, "\\\\.\\pipe\\console_watch_%s_%lu", purpose, GetCurrentProcessId());
  server = CreateNamedPipeA(name, toProgram ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  client = CreateFileA(name, (toProgram ? GENERIC_READ : GENERIC_WRITE) | FILE_WRITE_ATTRIBUTES, 0, &inherit,
                       OPEN_EXISTING, 0, nullptr);
  DWORD noWait = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  return server != INVALID_HANDLE_VALUE && client != INVALID_HANDLE_VALUE &&
         SetNamedPipeHandleState(client, &noWait, nullptr, nullptr);
}

void TypeKeys(const std::string& keys) {
  std::vector<INPUT_RECORD> records;
  for (char c : keys) {
    for (int up = 0; up < 2; ++up) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = up == 0;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = c == '\r' ? VK_RETURN : 0;
      record.Event.KeyEvent.uChar.UnicodeChar = static_cast<unsigned char>(c);
      records.push_back(record);
    }
  }
  DWORD written = 0;
  WriteConsoleInputW(ConsoleInput, records.data(), static_cast<DWORD>(records.size()), &written);
}

// "\r" in TEXT stands for Enter.
std::string Unescape(const std::string& text) {
  std::string keys;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\\r") == 0) {
      keys += '\r';
      ++at;
    } else {
      keys += text[at];
    }
  }
  return keys;
}

// The options of the command line, by name; an option given without a value
// holds "". Only --then-argument may be given more than once.
std::map<std::string, std::string> Options;
std::string ThenArguments;

// Takes the options at the start of argv into Options, and gives the index
// of the first argument after them; argc for an unknown option.
int TakeOptions(int argc, char** argv) {
  // Each name between two spaces.
  constexpr std::string_view Known =
      " code-pages add-input-mode clear-output-mode input input-pipe-nowait output error output-pipe"
      " output-pipe-nowait"
      " output-pipe-full output-write-only then then-start sample keys ctrl-c ctrl-break ignore-ctrl-c timeout"
      " reader-gone-first poll then-keys then-keys-after ";
  int at = 2;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    std::string option = argv[at] + 2;
    std::size_t equals = option.find('=');
    std::string name = option.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    if (name == "then-argument")
      ThenArguments += " " + value;
    else if (Known.find(" " + name + " ") != std::string_view::npos)
      Options[name] = value;
    else
      return argc;
  }
  return at;
}

bool Given(const char* name) { return Options.count(name) != 0; }
std::string Text(const char* name, const char* otherwise = "") { return Given(name) ? Options[name] : otherwise; }
long long Number(const char* name, long long otherwise, int base = 10) {
  return Given(name) ? std::stoll(Options[name], nullptr, base) : otherwise;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string reportPath = argv[1];
  int at = TakeOptions(argc, argv);
  const std::string inputPath = Text("input"), outputPath = Text("output"), errorPath = Text("error");
  const std::string then = Text("then"), thenStart = Text("then-start", "after");
  const std::string keys = Unescape(Text("keys"));
  const bool outputPipe = Given("output-pipe"), outputPipeNowait = Given("output-pipe-nowait"),
             outputPipeFull = Given("output-pipe-full"), outputWriteOnly = Given("output-write-only"),
             ignoreCtrlC = Given("ignore-ctrl-c"), inputPipeNowait = Given("input-pipe-nowait"),
             readerGoneFirst = Given("reader-gone-first"), poll = Given("poll");
  const UINT codePages = static_cast<UINT>(Number("code-pages", 0));
  const DWORD addInputMode = static_cast<DWORD>(Number("add-input-mode", 0, 16));
  const DWORD clearOutputMode = static_cast<DWORD>(Number("clear-output-mode", 0, 16));
  const DWORD event = Given("ctrl-break") ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  const int eventAfter = static_cast<int>(Number(Given("ctrl-break") ? "ctrl-break" : "ctrl-c", -1));
  const int sampleAfter = static_cast<int>(Number("sample", -1)), timeout = static_cast<int>(Number("timeout", 30000));
  if (at == argc) return 2;
  std::string program = argv[at];
  std::string arguments;
  for (++at; at < argc; ++at) arguments += std::string(" ") + argv[at];

  ConsoleInput = OpenConsole("CONIN$");
  ConsoleOutput = OpenConsole("CONOUT$");
  if (ConsoleInput == INVALID_HANDLE_VALUE || ConsoleOutput == INVALID_HANDLE_VALUE) return 3;
  SetConsoleCtrlHandler(Survive, TRUE);
  if (codePages != 0) {
    SetConsoleCP(codePages);
    SetConsoleOutputCP(codePages);
  }
  DWORD mode = 0;
  if (addInputMode != 0 && GetConsoleMode(ConsoleInput, &mode)) SetConsoleMode(ConsoleInput, mode | addInputMode);
  if (clearOutputMode != 0 && GetConsoleMode(ConsoleOutput, &mode))
    SetConsoleMode(ConsoleOutput, mode & ~clearOutputMode);

  std::string report = State("before");
  DWORD inputModeBefore = 0, outputModeBefore = 0;
  GetConsoleMode(ConsoleInput, &inputModeBefore);
  GetConsoleMode(ConsoleOutput, &outputModeBefore);
  HANDLE input = inputPath.empty() ? ConsoleInput : OpenFile(inputPath, false);
  // The input file's bytes, passed on through feed.
  HANDLE feedSource = nullptr, feed = nullptr;
  if (!then.empty() && !inputPath.empty()) {
    feedSource = input;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&input, &feed, &inherit, 1 << 16)) return 4;
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE output = outputPath.empty() ? ConsoleOutput : OpenFile(outputPath, true);
  if (outputWriteOnly) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    output =
        CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  }
  HANDLE error = errorPath.empty() ? ConsoleOutput : OpenFile(errorPath, true);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) return 4;
  HANDLE pipeRead = nullptr, pipeWrite = nullptr;
  std::thread drain, slowFeed;
  if (inputPipeNowait) {
    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0) bytes.append(buffer, count);
    CloseHandle(input);
    HANDLE server = nullptr;
    if (!NoWaitPipe("input", true, server, input)) return 4;
    // A few bytes at a time, so that the reader finds the pipe empty often.
    slowFeed = std::thread([server, bytes] {
      DWORD written = 0;
      for (std::size_t at = 0; at < bytes.size(); at += 3) {
        Sleep(5);
        WriteFile(server, bytes.data() + at, static_cast<DWORD>(std::min<std::size_t>(3, bytes.size() - at)), &written,
                  nullptr);
      }
      FlushFileBuffers(server);
      CloseHandle(server);
    });
  }
  if (outputPipeNowait) {
    if (!NoWaitPipe("output", false, pipeRead, pipeWrite)) return 4;
    output = pipeWrite;
    drain = std::thread([pipeRead] {
      char buffer[16];
      DWORD count = 0;
      while (ReadFile(pipeRead, buffer, sizeof buffer, &count, nullptr) && count > 0) Sleep(2);
    });
  }
  if (outputPipe || outputPipeFull || !then.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipeRead, &pipeWrite, &inherit, outputPipeFull ? 4096 : 1 << 16)) return 4;
    output = pipeWrite;
    if (outputPipeFull) SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
    if (outputPipe) {
      SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
      drain = std::thread([pipeRead] {
        char buffer[1 << 16];
        DWORD count = 0;
        while (ReadFile(pipeRead, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        }
      });
    }
  }

  // "start /b": the ignoring of Ctrl+C passes to the child.
  if (ignoreCtrlC) SetConsoleCtrlHandler(nullptr, TRUE);
  if (!then.empty()) SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
  ULONGLONG started = GetTickCount64();
  auto elapsed = [&] { return static_cast<int>(GetTickCount64() - started); };
  COORD cursorAtStart = Cursor();
  auto cursorMoved = [cursorAtStart] { return Cursor().X != cursorAtStart.X || Cursor().Y != cursorAtStart.Y; };
  HANDLE second = nullptr;
  // PROGRAM2 inherits only its own end of the pipe: a write end of it held
  // by PROGRAM2 itself would never let its input end.
  auto startSecond = [&] {
    SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (thenStart == "first") SetHandleInformation(pipeWrite, HANDLE_FLAG_INHERIT, 0);
    second = StartProcess(then, ThenArguments, pipeRead, ConsoleOutput, ConsoleOutput);
    if (thenStart == "first") SetHandleInformation(pipeWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
  };
  // The first program to start is the first to switch the console, as a
  // quicker program would be: started alone, the second could switch it
  // before the first.
  auto awaitOutputCodePage = [] {
    for (int waited = 0; GetConsoleOutputCP() != 1251 && waited < 5000; waited += 5) Sleep(5);
  };
  if (!then.empty() && thenStart == "first") {
    startSecond();
    awaitOutputCodePage();
  }
  // Looks from before PROGRAM starts until it has ended.
  std::atomic<bool> firstEnded{false}, modesChanged{false};
  std::thread poller;
  if (poll) {
    poller = std::thread([&] {
      while (!firstEnded) {
        DWORD inputMode = 0, outputMode = 0;
        GetConsoleMode(ConsoleInput, &inputMode);
        GetConsoleMode(ConsoleOutput, &outputMode);
        if (inputMode != inputModeBefore || outputMode != outputModeBefore) modesChanged = true;
      }
    });
  }
  auto stopPolling = [&] {
    firstEnded = true;
    if (poller.joinable()) poller.join();
  };
  HANDLE firstThread = nullptr;
  HANDLE first = StartProcess(program, arguments, input, output, error, &firstThread);
  if (ignoreCtrlC) SetConsoleCtrlHandler(nullptr, FALSE);
  if (!first) {
    stopPolling();
    return 5;
  }
  bool sampled = false;
  if (!then.empty()) {
    CloseHandle(pipeWrite);
    if (thenStart == "after") awaitOutputCodePage();
    if (thenStart != "first") startSecond();
    CloseHandle(pipeRead);
    if (!second) {
      stopPolling();
      return 5;
    }
    for (int waited = 0; !cursorMoved() && waited < 5000; waited += 5) Sleep(5);
    if (sampleAfter >= 0) {
      if (elapsed() < sampleAfter) Sleep(static_cast<DWORD>(sampleAfter - elapsed()));
      report += State("during");
      sampled = true;
    }
    if (feed) {
      CloseHandle(input);
      char buffer[1 << 16];
      DWORD count = 0, written = 0;
      while (ReadFile(feedSource, buffer, sizeof buffer, &count, nullptr) && count > 0)
        WriteFile(feed, buffer, count, &written, nullptr);
      CloseHandle(feed);
    }
  } else if (pipeWrite) {
    CloseHandle(pipeWrite);
  }

  std::string shownAtSample;
  if (sampleAfter >= 0 && !sampled) {
    if (elapsed() < sampleAfter) Sleep(static_cast<DWORD>(sampleAfter - elapsed()));
    report += State("during");
    shownAtSample = cursorMoved() ? "yes" : "no";
    if (!keys.empty()) TypeKeys(keys);
    if (Given("then-keys")) {
      Sleep(static_cast<DWORD>(Number("then-keys-after", 1000)));
      report +=
          std::string("running-before-then-keys ") + (WaitForSingleObject(first, 0) == WAIT_TIMEOUT ? "yes\n" : "no\n");
      TypeKeys(Unescape(Text("then-keys")));
    }
  }
  // Into a full pipe, the event comes once its bytes are there, so that
  // PROGRAM is surely writing (and its handler long set) however slowly a
  // loaded machine starts it; the reader that goes first goes then, with
  // an event or without.
  if (outputPipeFull && (eventAfter >= 0 || readerGoneFirst)) {
    DWORD waiting = 0;
    for (int waited = 0; waiting == 0 && waited < 20000; waited += 5) {
      if (!PeekNamedPipe(pipeRead, nullptr, 0, nullptr, &waiting, nullptr)) break;
      if (waiting == 0) Sleep(5);
    }
    if (readerGoneFirst) CloseHandle(pipeRead);
  }
  if (eventAfter >= 0) {
    // Where PROGRAM writes to the console, the event comes once it has.
    bool writesToConsole = output == ConsoleOutput || outputWriteOnly;
    for (int waited = 0; writesToConsole && !cursorMoved() && waited < 10000; waited += 5) Sleep(5);
    Sleep(static_cast<DWORD>(eventAfter));
    GenerateConsoleCtrlEvent(event, 0);
    // The reader of a full pipe goes too, a moment later, as "more" does
    // when the same Ctrl+C ends it.
    if (outputPipeFull && !readerGoneFirst) {
      Sleep(50);
      CloseHandle(pipeRead);
    }
  }
  // Ending a process ends its other threads first, each with the process's
  // code: a first thread that has ended while the process runs on tells
  // that one of its threads asked to end it, and the end never finished.
  DWORD askedExit = STILL_ACTIVE;
  if (WaitForSingleObject(first, static_cast<DWORD>(timeout)) != WAIT_OBJECT_0) {
    GetExitCodeThread(firstThread, &askedExit);
    TerminateProcess(first, 0xDEAD);
  }
  WaitForSingleObject(first, INFINITE);
  stopPolling();
  DWORD exitCode = 0;
  GetExitCodeProcess(first, &exitCode);
  if (second) {
    if (WaitForSingleObject(second, static_cast<DWORD>(timeout)) != WAIT_OBJECT_0) TerminateProcess(second, 0xDEAD);
    WaitForSingleObject(second, INFINITE);
  }
  if (drain.joinable()) drain.join();
  if (slowFeed.joinable()) slowFeed.join();
  report += State("after");
  char line[64];
  std::snprintf(line, sizeof line, "exit 0x%lx\n", exitCode);
  report += line;
  if (askedExit != STILL_ACTIVE) {
    std::snprintf(line, sizeof line, "asked-exit 0x%lx\n", askedExit);
    report += line;
  }
  if (eventAfter >= 0) {
    report += std::string("event ") + (event == CTRL_C_EVENT ? "c " : "break ") +
              (EventSeen == event ? "seen\n" : "unseen\n");
  }
  if (!shownAtSample.empty()) report += "shown-at-sample " + shownAtSample + "\n";
  if (poll) report += std::string("modes-changed ") + (modesChanged ? "yes\n" : "no\n");
  FILE* file = std::fopen(reportPath.c_str(), "wb");
  if (!file) return 6;
  std::fputs(report.c_str(), file);
  std::fclose(file);
  return 0;
}
