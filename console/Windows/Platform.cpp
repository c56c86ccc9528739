// The console on Windows: the console itself is switched to code page 1251,
// so bytes pass through unconverted; reads and writes go straight to the
// standard handles. The console is left as it was found: its code pages and
// input mode are put back on every way out.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "../Platform.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace console::platform {

namespace {

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
bool OutputConsole = false;
bool InputConsole = false;

// The console as found: its code pages (0 where the process has no console)
// and its input mode. A program whose output is a pipe leaves the output code
// page at 1251, since a program after it on the same console may still be
// showing its bytes (as in "lettersets < in.txt | more").
UINT FoundInputCodePage = 0;
UINT FoundOutputCodePage = 0;
bool RestoreOutputCodePage = false;
DWORD FoundInputMode = 0;

// Line input, echo and Ctrl+C handled by the console, which typing a
// sentence needs whatever an earlier program left.
constexpr DWORD TypingMode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

void RestoreConsole() {
  if (FoundInputCodePage != 0) SetConsoleCP(FoundInputCodePage);
  if (FoundOutputCodePage != 0 && RestoreOutputCodePage) SetConsoleOutputCP(FoundOutputCodePage);
  if (InputConsole) SetConsoleMode(Input, FoundInputMode);
}

// Ends the program as Windows ends an interrupted console program.
[[noreturn]] void EndInterrupted() {
  RestoreConsole();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Ctrl+C or Ctrl+Break outside a read, on a thread of the handler's own.
// Some consoles' default handling (Wine's) ends with status 0 instead.
BOOL WINAPI EndOnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  EndInterrupted();
}

// The largest count one ReadFile or WriteFile call is given. A console read
// asks for 32 KiB, so that a typed line of that many characters fits; older
// consoles fail transfers over 16 KiB for lack of their own buffer memory,
// and are then read and written in 16 KiB.
constexpr std::size_t MaxTransfer = 1u << 30;
constexpr std::size_t MaxConsoleRead = 1u << 15;
constexpr std::size_t OldConsoleTransfer = 1u << 14;
std::size_t InputLimit = MaxTransfer;
std::size_t OutputLimit = MaxTransfer;

}  // namespace

void Start() {
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  OutputConsole = GetConsoleMode(Output, &mode) != 0;
  InputConsole = GetConsoleMode(Input, &FoundInputMode) != 0;
  FoundInputCodePage = GetConsoleCP();
  FoundOutputCodePage = GetConsoleOutputCP();
  RestoreOutputCodePage = GetFileType(Output) != FILE_TYPE_PIPE;
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
  if (InputConsole) SetConsoleMode(Input, FoundInputMode | TypingMode);
  if (OutputConsole) OutputLimit = OldConsoleTransfer;
  if (InputConsole) InputLimit = MaxConsoleRead;
  SetConsoleCtrlHandler(EndOnInterrupt, TRUE);
}

void Finish() { RestoreConsole(); }

bool OutputIsInteractive() { return OutputConsole; }

// A console is read with ReadConsoleA, which tells an interrupted read: it
// ends with no characters, or fails with ERROR_OPERATION_ABORTED. Nothing in
// the program cancels a read, so that is Ctrl+C or Ctrl+Break, whether or not
// the handler runs (it does not where Ctrl+C is ignored, as under "start /b").
// Ctrl+Z then Enter arrives as byte 26, which ends the input.
std::size_t ReadFromConsole(unsigned char* buffer, std::size_t capacity, int& error) {
  for (;;) {
    DWORD count = 0;
    if (ReadConsoleA(Input, buffer, static_cast<DWORD>(std::min(capacity, InputLimit)), &count, nullptr)) {
      if (count == 0) EndInterrupted();
      return count;
    }
    DWORD failure = GetLastError();
    if (failure == ERROR_OPERATION_ABORTED) EndInterrupted();
    if (failure == ERROR_NOT_ENOUGH_MEMORY && InputLimit > OldConsoleTransfer) {
      InputLimit = OldConsoleTransfer;
      continue;
    }
    error = static_cast<int>(failure);
    return 0;
  }
}

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  if (InputConsole) return ReadFromConsole(buffer, capacity, error);
  DWORD count = 0;
  if (ReadFile(Input, buffer, static_cast<DWORD>(std::min(capacity, InputLimit)), &count, nullptr)) return count;
  DWORD failure = GetLastError();
  // A message-mode pipe's message longer than the read: these bytes are
  // read, and the rest of the message comes with the next read.
  if (failure == ERROR_MORE_DATA) return count;
  // The writer of a pipe has gone, or never came: the input has ended.
  if (failure != ERROR_BROKEN_PIPE && failure != ERROR_PIPE_NOT_CONNECTED) error = static_cast<int>(failure);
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

bool WriteLocaleText(const unsigned char* bytes, std::size_t count, int& error) { return Write(bytes, count, error); }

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
  RestoreConsole();
  ExitProcess(static_cast<UINT>(exitStatus));
}

}  // namespace console::platform
