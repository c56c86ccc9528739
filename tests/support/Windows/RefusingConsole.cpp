// Linked into a test build of firstlast in place of the system's imports of
// the calls that set the console up (MinGW's and MSVC's import slots are
// plain pointers): the call that REFUSED_CONSOLE_CALL names fails each time,
// with ERROR_ACCESS_DENIED, as a console that refuses it would; every other
// call is the system's. Wine offers no console that refuses these.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace {

bool Refused(const char* call) {
  char named[64];
  DWORD size = GetEnvironmentVariableA("REFUSED_CONSOLE_CALL", named, sizeof named);
  if (size == 0 || size >= sizeof named || std::strcmp(named, call) != 0) return false;
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

template <typename Call>
Call SystemCall(const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

BOOL WINAPI RefusingSetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  static auto system = SystemCall<decltype(&SetConsoleCtrlHandler)>("SetConsoleCtrlHandler");
  return !Refused("SetConsoleCtrlHandler") && system(handler, add);
}

BOOL WINAPI RefusingSetConsoleCP(UINT codePage) {
  static auto system = SystemCall<decltype(&SetConsoleCP)>("SetConsoleCP");
  return !Refused("SetConsoleCP") && system(codePage);
}

BOOL WINAPI RefusingSetConsoleOutputCP(UINT codePage) {
  static auto system = SystemCall<decltype(&SetConsoleOutputCP)>("SetConsoleOutputCP");
  return !Refused("SetConsoleOutputCP") && system(codePage);
}

// Named for the handle it sets: SetConsoleMode(input) or SetConsoleMode(output).
BOOL WINAPI RefusingSetConsoleMode(HANDLE handle, DWORD mode) {
  static auto system = SystemCall<decltype(&SetConsoleMode)>("SetConsoleMode");
  bool input = handle == GetStdHandle(STD_INPUT_HANDLE);
  return !Refused(input ? "SetConsoleMode(input)" : "SetConsoleMode(output)") && system(handle, mode);
}

}  // namespace

extern "C" {
extern decltype(&SetConsoleCtrlHandler) __imp_SetConsoleCtrlHandler;
extern decltype(&SetConsoleCP) __imp_SetConsoleCP;
extern decltype(&SetConsoleOutputCP) __imp_SetConsoleOutputCP;
extern decltype(&SetConsoleMode) __imp_SetConsoleMode;
decltype(&SetConsoleCtrlHandler) __imp_SetConsoleCtrlHandler = RefusingSetConsoleCtrlHandler;
decltype(&SetConsoleCP) __imp_SetConsoleCP = RefusingSetConsoleCP;
decltype(&SetConsoleOutputCP) __imp_SetConsoleOutputCP = RefusingSetConsoleOutputCP;
decltype(&SetConsoleMode) __imp_SetConsoleMode = RefusingSetConsoleMode;
}
