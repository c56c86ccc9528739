// The console on Windows: the console itself is switched to code page 1251,
// so bytes pass through unconverted; reads and writes go straight to the
// standard handles.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "../Platform.h"

namespace console::platform {

namespace {

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
bool OutputConsole = false;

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
  if (OutputConsole) OutputLimit = MaxConsoleTransfer;
  if (GetConsoleMode(Input, &mode)) InputLimit = MaxConsoleTransfer;
}

bool OutputIsInteractive() { return OutputConsole; }

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  DWORD count = 0;
  if (ReadFile(Input, buffer, static_cast<DWORD>(std::min(capacity, InputLimit)), &count, nullptr)) return count;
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
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, text, static_cast<DWORD>(size), nullptr);
  // The system's messages end with a full stop and a line end, which a report does without.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ' ||
                        text[length - 1] == '.'))
    --length;
  if (length == 0) std::snprintf(text, size, "no message");
  else text[length] = '\0';
}

void ExitReporting(const char* report) {
  char line[520];
  int length = std::snprintf(line, sizeof line, "%s\r\n", report);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  // Nothing is left to tell if standard error fails too; the exit status still does.
  if (length > 0 && error != nullptr && error != INVALID_HANDLE_VALUE)
    WriteFile(error, line, static_cast<DWORD>(length), &written, nullptr);
  ExitProcess(1);
}

}  // namespace console::platform
