// console_keys PROGRAM KEY...: presses keys at the console of the running
// PROGRAM (an .exe name), as console input records, each KEY being ctrl-z or
// enter. A terminal under Wine cannot type Ctrl+Z: Wine's console drops it.
// console_keys echo-off: turns off echo and line input on its own console and
// leaves it so, as a careless program would.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "echo-off") == 0) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(input, &mode) && SetConsoleMode(input, mode & ~(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) ? 0
                                                                                                                  : 6;
  }
  if (argc < 3) return 2;
  // The first process of that name whose console can be joined: others of
  // the name may run on pipes, with no console.
  bool attached = false;
  if (!FreeConsole()) return 3;
  HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(processes, &entry); more && !attached; more = Process32Next(processes, &entry))
    attached = _stricmp(entry.szExeFile, argv[1]) == 0 && AttachConsole(entry.th32ProcessID);
  CloseHandle(processes);
  if (!attached) return 3;
  HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return 4;
  for (int i = 2; i < argc; ++i) {
    bool ctrlZ = std::strcmp(argv[i], "ctrl-z") == 0;
    INPUT_RECORD press[2] = {};
    for (int up = 0; up < 2; ++up) {
      KEY_EVENT_RECORD& key = press[up].Event.KeyEvent;
      press[up].EventType = KEY_EVENT;
      key.bKeyDown = up == 0;
      key.wRepeatCount = 1;
      key.wVirtualKeyCode = ctrlZ ? 'Z' : VK_RETURN;
      key.uChar.UnicodeChar = ctrlZ ? 0x1A : L'\r';
      key.dwControlKeyState = ctrlZ ? LEFT_CTRL_PRESSED : 0;
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(input, press, 2, &written) || written != 2) return 5;
  }
  return 0;
}
