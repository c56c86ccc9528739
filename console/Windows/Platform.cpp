// The console on Windows: the console itself is switched to code page 1251,
// so bytes pass through unconverted; reads and writes go straight to the
// standard handles.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <string>

#include "../Platform.h"

namespace console::platform {

namespace {

const char* ProgramName = "";
HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
bool OutputConsole = false;

// The largest count one ReadFile or WriteFile call takes.
constexpr std::size_t MaxTransfer = 1u << 30;

[[noreturn]] void Report(std::string message) {
  message.insert(0, ": ").insert(0, ProgramName).append("\r\n");
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  // Nothing is left to tell if standard error fails too; the exit status still does.
  if (error != nullptr && error != INVALID_HANDLE_VALUE)
    WriteFile(error, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  ExitProcess(1);
}

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "unknown error";
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace

void Start(const char* programName) {
  ProgramName = programName;
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  OutputConsole = GetConsoleMode(Output, &mode) != 0;
}

bool OutputIsInteractive() { return OutputConsole; }

std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error) {
  DWORD count = 0;
  if (ReadFile(Input, buffer, static_cast<DWORD>(std::min(capacity, MaxTransfer)), &count, nullptr)) return count;
  DWORD failure = GetLastError();
  // The writer of a pipe has gone: the input has ended.
  if (failure != ERROR_BROKEN_PIPE) error = static_cast<int>(failure);
  return 0;
}

bool Write(const unsigned char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(Output, bytes, static_cast<DWORD>(std::min(count, MaxTransfer)), &written, nullptr)) {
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

void FailIo(int error, const char* during) {
  std::string message = "I/O error ";
  message.append(std::to_string(error)).append(" (").append(SystemMessage(static_cast<DWORD>(error))).append(") ").append(during);
  Report(message);
}

void Fail(const char* message) { Report(message); }

}  // namespace console::platform
