// How the Windows test programs start a program: with the three standard
// handles given, and every inheritable handle inherited.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

// Starts program (a path) with arguments (each after a space, quoted as
// needed by the caller). Wine, busy with other tests, now and then fails a
// CreateProcess with ERROR_INTERNAL_ERROR, and the same call a moment later
// succeeds: it is tried a few times before it counts as failed. Gives the
// process's handle, or null with the failure in GetLastError(); and, where
// mainThread is given, the handle of its first thread there.
inline HANDLE StartProcess(const std::string& program, const std::string& arguments, HANDLE input, HANDLE output,
                           HANDLE error, HANDLE* mainThread = nullptr) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  std::string command = "\"" + program + "\"" + arguments;
  PROCESS_INFORMATION process{};
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
      if (mainThread)
        *mainThread = process.hThread;
      else
        CloseHandle(process.hThread);
      return process.hProcess;
    }
    if (GetLastError() != ERROR_INTERNAL_ERROR) break;
    Sleep(200);
  }
  return nullptr;
}
