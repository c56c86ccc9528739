/*
 * Runs one program to its end, feeding its standard input from a string or a file and collecting
 * its output, error text and exit status. The child gets one end of each pipe and this process
 * keeps the other. Three threads then serve the pipes while the calling thread waits for the exit
 * or the timeout, and they are joined before the outcome is returned.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "../Process.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "StartProcess.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::to_string(GetLastError()));
}

// Ends when ReadFile fails, as it does once every write end of the pipe is closed, and closes the
// handle it was given.
void ReadAll(HANDLE from, std::string& into) {
  char buffer[1 << 16];
  DWORD count = 0;
  while (ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0) into.append(buffer, count);
  CloseHandle(from);
}

// A pipe whose one end the child inherits.
void InheritablePipe(HANDLE& read, HANDLE& write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Check(CreatePipe(&read, &write, &inherit, 0), "CreatePipe");
  // A child that inherited the write end of its own input would never see that input end.
  SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

Outcome RunProgram(const Launch& launch) {
  if ((launch.inputKind != InputKind::Bytes && launch.inputKind != InputKind::Path) ||
      (launch.outputKind != OutputKind::Pipe && launch.outputKind != OutputKind::PipeClosedByReader))
    throw std::invalid_argument("not a stream set-up this platform's tests make");
  HANDLE inRead = nullptr, inWrite = nullptr, outRead, outWrite, errRead, errWrite;
  if (launch.inputKind == InputKind::Path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    inRead = CreateFileA(launch.input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(inRead != INVALID_HANDLE_VALUE, "CreateFile");
    LARGE_INTEGER offset{};
    // The child inherits this handle with its file position, so its first read starts at the
    // offset.
    offset.QuadPart = static_cast<LONGLONG>(launch.inputOffset);
    Check(SetFilePointerEx(inRead, offset, nullptr, FILE_BEGIN), "SetFilePointerEx");
  } else {
    InheritablePipe(inRead, inWrite, true);
  }
  InheritablePipe(outRead, outWrite, false);
  InheritablePipe(errRead, errWrite, false);
  if (launch.outputKind == OutputKind::PipeClosedByReader) {
    // Closed before the child starts, so even its first write finds no reader.
    CloseHandle(outRead);
    outRead = nullptr;
  }

  std::string arguments;
  for (const std::string& argument : launch.arguments) arguments += " " + argument;  // no quoting needed here
  HANDLE process = StartProcess(launch.program, arguments, inRead, outWrite, errWrite);
  Check(process != nullptr, "CreateProcess");
  // While this process held a write end, the readers below would never finish.
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);

  Outcome outcome;
  // Writing and reading run side by side, since a child blocked on a full output pipe may stop
  // taking input.
  std::thread writer([&] {
    if (!inWrite) return;
    DWORD written = 0;
    if (!launch.input.empty())
      WriteFile(inWrite, launch.input.data(), static_cast<DWORD>(launch.input.size()), &written, nullptr);
    CloseHandle(inWrite);
  });
  std::thread outReader([&] {
    if (outRead) ReadAll(outRead, outcome.output);
  });
  std::thread errReader([&] { ReadAll(errRead, outcome.error); });

  if (WaitForSingleObject(process, static_cast<DWORD>(launch.timeoutSeconds * 1000)) != WAIT_OBJECT_0) {
    outcome.timedOut = true;
    TerminateProcess(process, 255);
    // Termination is asynchronous, and the exit code is read only after it completes.
    WaitForSingleObject(process, INFINITE);
  }
  writer.join();
  outReader.join();
  errReader.join();
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  outcome.exitStatus = static_cast<int>(exitCode);
  CloseHandle(process);
  return outcome;
}
