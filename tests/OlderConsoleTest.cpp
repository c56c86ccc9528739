// The console's Windows streams on an older console host, which fails a
// read of more than 16 KiB for lack of its own buffer memory. The test
// links its own ReadConsoleA and GetConsoleMode in place of the system's
// (MinGW's and MSVC's import slots are plain pointers), so that standard
// input is such a console whatever the test runs on.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Streams.h"

namespace {

constexpr DWORD OlderConsoleMost = 16 * 1024;
const std::string Typed = "a b.\r\n";
std::vector<DWORD> ReadsAsked;

BOOL WINAPI OlderConsoleRead(HANDLE, LPVOID buffer, DWORD count, LPDWORD read, LPVOID) {
  ReadsAsked.push_back(count);
  if (count > OlderConsoleMost) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  Typed.copy(static_cast<char*>(buffer), Typed.size());
  *read = static_cast<DWORD>(Typed.size());
  return TRUE;
}

// Standard input is a console in line mode; any other handle is as the
// system says.
BOOL WINAPI ConsoleModeOfInput(HANDLE handle, LPDWORD mode) {
  if (handle == GetStdHandle(STD_INPUT_HANDLE)) {
    *mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    return TRUE;
  }
  static auto system = reinterpret_cast<decltype(&GetConsoleMode)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetConsoleMode")));
  return system(handle, mode);
}

}  // namespace

extern "C" {
extern decltype(&ReadConsoleA) __imp_ReadConsoleA;
extern decltype(&GetConsoleMode) __imp_GetConsoleMode;
decltype(&ReadConsoleA) __imp_ReadConsoleA = OlderConsoleRead;
decltype(&GetConsoleMode) __imp_GetConsoleMode = ConsoleModeOfInput;
}

// The first read asks for 32 KiB, so that a long typed line fits; refused
// for lack of memory, it is asked again at 16 KiB, and so is every read
// after it, with no failure reported.
TEST(OlderConsole, ReadsAgainInTheSizeItTakes) {
  int error = 0;
  ASSERT_TRUE(console::platform::Start(error)) << error;
  ASSERT_TRUE(console::platform::InputIsTyped());
  unsigned char buffer[1 << 16];
  for (int read = 0; read < 2; ++read) {
    std::size_t count = console::platform::Read(buffer, sizeof buffer, error);
    EXPECT_EQ(error, 0) << "read " << read;
    EXPECT_EQ(std::string(buffer, buffer + count), Typed) << "read " << read;
  }
  EXPECT_EQ(ReadsAsked, (std::vector<DWORD>{32 * 1024, OlderConsoleMost, OlderConsoleMost}));
}
