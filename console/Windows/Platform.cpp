// The console on Windows: the console itself is switched to code page 1251,
// so bytes pass through unconverted; reads and writes go straight to the
// standard handles.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "../Platform.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace console::platform {

namespace {

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
bool OutputConsole = false;
bool InputConsole = false;

// Set by the control handler, which runs on a thread of its own, when Ctrl+C
// or Ctrl+Break is pressed.
HANDLE Interrupted = nullptr;
// A console read that Ctrl+C interrupts ends with no bytes, as Ctrl+Z then
// Enter does; this long, at most, the handler has to say which it was.
constexpr DWORD InterruptWaitMilliseconds = 250;

// Ends the program as Windows ends an interrupted console program, whose
// default handling some consoles (Wine's) end with status 0 instead.
BOOL WINAPI EndOnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  SetEvent(Interrupted);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The largest count one ReadFile or WriteFile call is given. Older consoles
// fail larger transfers for lack of their own buffer memory.
constexpr std::size_t MaxTransfer = 1u << 30;
constexpr std::size_t MaxConsoleTransfer = 1u << 14;
std::size_t InputLimit = MaxTransfer;
std::size_t OutputLimit = MaxTransfer;

}  // namespace

void Start() {
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  OutputConsole = GetConsoleMode(Output, &mode) != 0;
  InputConsole = GetConsoleMode(Input, &mode) != 0;
  if (OutputConsole) OutputLimit = MaxConsoleTransfer;
  if (InputConsole) InputLimit = MaxConsoleTransfer;
  Interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (Interrupted) SetConsoleCtrlHandler(EndOnInterrupt, TRUE);
}

bool OutputIsInteractive() { return OutputConsole; }

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  DWORD count = 0;
  if (ReadFile(Input, buffer, static_cast<DWORD>(std::min(capacity, InputLimit)), &count, nullptr)) {
    // Nothing more may be written once Ctrl+C is pressed: the handler is ending the program.
    if (count == 0 && InputConsole && Interrupted &&
        WaitForSingleObject(Interrupted, InterruptWaitMilliseconds) == WAIT_OBJECT_0)
      ExitProcess(STATUS_CONTROL_C_EXIT);
    return count;
  }
  DWORD failure = GetLastError();
  // The writer of a pipe has gone: the input has ended.
  if (failure != ERROR_BROKEN_PIPE) error = static_cast<int>(failure);
  return 0;
}

bool Write(const unsigned char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(Output, bytes, static_cast<DWORD>(std::min(count, OutputLimit)), &written, nullptr)) {
      error = static_cast<int>(GetLastError());
      return false;
    }
    if (written == 0) {
      error = ERROR_WRITE_FAULT;
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

void DescribeError(int error, char* text, std::size_t size) {
  // Taken in UTF-16 and written in code page 1251, which the console now shows,
  // whatever the system's ANSI code page; what 1251 lacks becomes "?".
  wchar_t message[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, message, static_cast<DWORD>(std::size(message)), nullptr);
  // The system's messages end with a full stop and a line end, which a report does without.
  while (length > 0 && (message[length - 1] == L'\n' || message[length - 1] == L'\r' || message[length - 1] == L' ' ||
                        message[length - 1] == L'.'))
    --length;
  int written = length == 0 ? 0
                            : WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, message, static_cast<int>(length), text,
                                                  static_cast<int>(size - 1), "?", nullptr);
  if (written <= 0)
    std::snprintf(text, size, "no message");
  else
    text[written] = '\0';
}

void ExitReporting(const char* report, int exitStatus) {
  char line[520];
  int length = std::snprintf(line, sizeof line, "%s\r\n", report);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  // Nothing is left to tell if standard error fails too; the exit status still does.
  if (length > 0 && error != nullptr && error != INVALID_HANDLE_VALUE)
    WriteFile(error, line, static_cast<DWORD>(length), &written, nullptr);
  ExitProcess(static_cast<UINT>(exitStatus));
}

}  // namespace console::platform
