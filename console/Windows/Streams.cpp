// The console on Windows: the console itself is switched to code page 1251,
// so its bytes pass through unconverted, as do those of pipes and files
// unless --encoding names another code page; reads and writes go straight
// to the standard handles. The console is left as it was found: what the program
// changed of its code pages and modes is put back on every way out.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "../Streams.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "text/Cp1251.h"

namespace console::platform {

namespace {

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
bool OutputConsole = false;
bool InputConsole = false;
bool InputPipe = false;
bool OutputPipe = false;
// Whether the console's output modes could be read, and so can be put back:
// not where the console's output handle was opened for writing alone.
bool OutputModeKnown = false;

// The console as found, and what of it this program changed: only that is
// put back. Each code page is touched only where its stream is the console,
// so that a program reading a file or writing into one never races another
// on the same console (as in "lettersets < in.txt | firstlast"); and a code
// page found at 1251 was not changed: another of these programs may have
// set it, and that one puts it back. A program writing raw Windows-1251 into
// a pipe sets the output code page too and leaves it at 1251, since a
// program after it on the same console may still be showing its bytes (as
// in "lettersets < in.txt | more"). An answer (--help, --version) reads
// nothing and touches the output code page alone, only where its output is
// the console, and puts it back. This is the code-page rule that the
// README tells users and the guide tests.
UINT FoundInputCodePage = 0;
UINT FoundOutputCodePage = 0;
bool RestoreInputCodePage = false;
bool RestoreOutputCodePage = false;
// The modes, like the code pages, are set only by the run's switch, where
// its streams are the console: an answer touches none.
DWORD FoundInputMode = 0;
DWORD FoundOutputMode = 0;
bool RestoreInputMode = false;
bool RestoreOutputMode = false;

// Line input, echo and Ctrl+C handled by the console, which typing a
// sentence needs whatever an earlier program left; and no virtual-terminal
// input, under which keys such as the arrows would put escape sequences into
// the line.
constexpr DWORD TypingMode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
constexpr DWORD NoTypingMode = ENABLE_VIRTUAL_TERMINAL_INPUT;
// CR and LF as moves of the cursor, not as characters to draw.
constexpr DWORD WritingMode = ENABLE_PROCESSED_OUTPUT;

constexpr UINT Windows1251 = text::Cp1251CodePage;

// What is put back of the console is put back whatever else fails: nothing
// more could be done about one that refuses on the way out.
void RestoreConsole() {
  if (RestoreInputCodePage) SetConsoleCP(FoundInputCodePage);
  if (RestoreOutputCodePage) SetConsoleOutputCP(FoundOutputCodePage);
  if (RestoreInputMode) SetConsoleMode(Input, FoundInputMode);
  if (RestoreOutputMode) SetConsoleMode(Output, FoundOutputMode);
  RestoreInputCodePage = RestoreOutputCodePage = RestoreInputMode = RestoreOutputMode = false;
}

// A write to the console in progress while Ctrl+C puts the code pages back
// would show in the old code page: the handler stops output first, waits for
// the write under way, and only then restores. The writer tests the flag
// under the lock before each piece, so it cannot start another. The same
// lock holds the console's switch, a failure's report and the end of a run
// whole: Ctrl+C ends the program before or after them, never inside.
std::atomic<bool> OutputStopped{false};
SRWLOCK WriteLock = SRWLOCK_INIT;
// Set when the run has finished, under the lock: a Ctrl+C from then on comes
// too late to change how it ends.
bool Finished = false;

// Ends the program as Windows ends an interrupted console program.
[[noreturn]] void EndInterrupted() {
  RestoreConsole();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Ctrl+C or Ctrl+Break outside a read, on a thread of the handler's own.
// Some consoles' default handling (Wine's) ends with status 0 instead. A
// write that the console holds up (its output paused by a selection, say)
// is waited for only so long: the program still ends. The wait is measured
// by the clock, since a Sleep(1) may last a whole timer tick (15.6 ms).
BOOL WINAPI EndOnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  OutputStopped = true;
  ULONGLONG deadline = GetTickCount64() + 2000;
  bool locked = false;
  while (!(locked = TryAcquireSRWLockExclusive(&WriteLock)) && GetTickCount64() < deadline) Sleep(1);
  if (locked && Finished) {
    ReleaseSRWLockExclusive(&WriteLock);
    return TRUE;  // the run ends as it finished
  }
  EndInterrupted();
}

// Waits for the handler to end the program, once output is stopped.
[[noreturn]] void AwaitTheEnd() {
  for (;;) Sleep(INFINITE);
}

// Takes the lock for a step that Ctrl+C must not cut in two; where Ctrl+C
// has come first, the step is never taken, and the handler ends the program.
void LockOrAwaitTheEnd() {
  AcquireSRWLockExclusive(&WriteLock);
  if (!OutputStopped) return;
  ReleaseSRWLockExclusive(&WriteLock);
  AwaitTheEnd();
}

// Ends a step that failed, with the system's error number in error.
bool Failed(int& error) {
  error = static_cast<int>(GetLastError());
  ReleaseSRWLockExclusive(&WriteLock);
  return false;
}

// The largest count one ReadFile or WriteFile call is given. Older consoles
// fail transfers over 16 KiB for lack of their own buffer memory: a console
// is written 16 KiB at a time, which every console takes, and read 32 KiB
// at a time, so that a typed line of that many characters fits, or in 16
// KiB where the console fails that.
constexpr std::size_t MaxTransfer = 1u << 30;
constexpr std::size_t MaxConsoleRead = 1u << 15;
constexpr std::size_t OldConsoleTransfer = 1u << 14;
std::size_t InputLimit = MaxTransfer;
std::size_t OutputLimit = MaxTransfer;

// A console output handle has modes to read, or is a character device that
// takes a console write: one opened for writing alone (CONOUT$ with
// GENERIC_WRITE) has no modes to read. NUL is a character device too, but no
// console.
bool IsConsoleOutput(HANDLE handle) {
  DWORD mode = 0, written = 0;
  return GetConsoleMode(handle, &mode) ||
         (GetFileType(handle) == FILE_TYPE_CHAR && WriteConsoleA(handle, "", 0, &written, nullptr));
}

// A Windows pipe, named or anonymous; a handle that is a pipe to the system
// but none of these (a host's pipe under Wine) ends its input with a read of
// nothing, as a file does.
bool IsPipe(HANDLE handle) {
  return GetFileType(handle) == FILE_TYPE_PIPE && GetNamedPipeInfo(handle, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

bool Start(int& error) {
  // The handler comes first, so that Ctrl+C at any moment after the console
  // has been changed puts it back; without it, nothing could.
  if (!SetConsoleCtrlHandler(EndOnInterrupt, TRUE)) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  InputConsole = GetConsoleMode(Input, &FoundInputMode) != 0;
  OutputModeKnown = GetConsoleMode(Output, &FoundOutputMode) != 0;
  OutputConsole = IsConsoleOutput(Output);
  InputPipe = !InputConsole && IsPipe(Input);
  OutputPipe = !OutputConsole && IsPipe(Output);
  if (OutputConsole) OutputLimit = OldConsoleTransfer;
  if (InputConsole) InputLimit = MaxConsoleRead;
  return true;
}

// Decided once the arguments are read: with --encoding, a pipe's bytes are
// no longer Windows-1251, and the output code page is none of this
// program's business unless its output is the console.
namespace {

// The output code page switched to 1251 where it is found at another, put
// back at the end where the output is the console; false where the console
// refuses.
bool SwitchOutputCodePage() {
  FoundOutputCodePage = GetConsoleOutputCP();
  if (FoundOutputCodePage == 0 || FoundOutputCodePage == Windows1251) return true;
  if (!SetConsoleOutputCP(Windows1251)) return false;
  RestoreOutputCodePage = OutputConsole;
  return true;
}

}  // namespace

// Under the lock, so that Ctrl+C puts back all that the switch changed, or
// finds nothing changed yet. A console that refuses a change ends the run
// before anything is read: its letters would show wrong, or its typing go
// astray, without a word.
bool SwitchConsole(bool streamsConverted, int& error) {
  LockOrAwaitTheEnd();
  FoundInputCodePage = GetConsoleCP();
  if (InputConsole && FoundInputCodePage != Windows1251) {
    if (!SetConsoleCP(Windows1251)) return Failed(error);
    RestoreInputCodePage = true;
  }
  if ((OutputConsole || (OutputPipe && !streamsConverted)) && !SwitchOutputCodePage()) return Failed(error);
  if (InputConsole) {
    if (!SetConsoleMode(Input, (FoundInputMode | TypingMode) & ~NoTypingMode)) return Failed(error);
    RestoreInputMode = true;
  }
  if (OutputModeKnown) {
    if (!SetConsoleMode(Output, FoundOutputMode | WritingMode)) return Failed(error);
    RestoreOutputMode = true;
  }
  ReleaseSRWLockExclusive(&WriteLock);
  return true;
}

// An answer shows on the console alone: a pipe or a file that it goes into
// is left to whoever reads it.
bool SwitchOutputForText(int& error) {
  if (!OutputConsole || RestoreOutputCodePage) return true;
  LockOrAwaitTheEnd();
  if (!SwitchOutputCodePage()) return Failed(error);
  ReleaseSRWLockExclusive(&WriteLock);
  return true;
}

// A file is closed here, where a file system that takes a write and fails it
// later (a network share) says so at the latest.
bool Finish(int& error) {
  LockOrAwaitTheEnd();
  RestoreConsole();
  Finished = true;
  ReleaseSRWLockExclusive(&WriteLock);
  if (GetFileType(Output) == FILE_TYPE_DISK && !CloseHandle(Output)) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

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
  for (;;) {
    DWORD count = 0;
    if (ReadFile(Input, buffer, static_cast<DWORD>(std::min(capacity, InputLimit)), &count, nullptr)) {
      // A pipe's writer may send a message of no bytes; only its going
      // (ERROR_BROKEN_PIPE) ends the input. A writer that sends nothing else
      // is waited on, not spun on.
      if (count == 0 && InputPipe) {
        Sleep(1);
        continue;
      }
      return count;
    }
    DWORD failure = GetLastError();
    // A message-mode pipe's message longer than the read: these bytes are
    // read, and the rest of the message comes with the next read.
    if (failure == ERROR_MORE_DATA) return count;
    // A pipe read without waiting (PIPE_NOWAIT) that is empty for now.
    if (failure == ERROR_NO_DATA && InputPipe) {
      Sleep(1);
      continue;
    }
    // The writer of a pipe has gone, or never came: the input has ended.
    if (failure != ERROR_BROKEN_PIPE && failure != ERROR_PIPE_NOT_CONNECTED) error = static_cast<int>(failure);
    return 0;
  }
}

// Pipes on Windows are read straight into the caller's memory too: their
// reads are not known to hold up the writer as Linux's do.
bool ReadsStraightIntoCallers() { return true; }

namespace {

// Ctrl+C reaches every program on the console, in no set order: a reader of
// the output pipe may end on it before this program's handler has run, so
// that the write fails. Such a failure is no failure of the run: the report
// waits a moment for the handler, and once output is stopped it is never
// begun (ExitReporting awaits the end).
void AwaitAnInterruptThatEndedTheReader(DWORD failure) {
  if (!OutputPipe || (failure != ERROR_BROKEN_PIPE && failure != ERROR_NO_DATA) || GetConsoleCP() == 0) return;
  ULONGLONG deadline = GetTickCount64() + 200;
  while (!OutputStopped && GetTickCount64() < deadline) Sleep(1);
}

}  // namespace

bool Write(const unsigned char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    // Where Ctrl+C is ending the program, the handler ends it while this waits.
    LockOrAwaitTheEnd();
    DWORD written = 0;
    BOOL wrote = WriteFile(Output, bytes, static_cast<DWORD>(std::min(count, OutputLimit)), &written, nullptr);
    DWORD failure = GetLastError();
    ReleaseSRWLockExclusive(&WriteLock);
    if (!wrote) {
      AwaitAnInterruptThatEndedTheReader(failure);
      error = static_cast<int>(failure);
      return false;
    }
    // A pipe written without waiting (PIPE_NOWAIT) that is full for now.
    if (written == 0 && OutputPipe) {
      Sleep(1);
      continue;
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

bool InputIsTyped() { return InputConsole; }

// The console itself is switched to code page 1251: nothing is converted.
const char* TerminalCharsetName() { return nullptr; }

const bool LfLineEnds = false;

void DescribeError(int error, char* text, std::size_t size) {
  // Taken in UTF-16 and written in the code page that a console showing
  // standard error shows now (1251 where this program set it), or in 1251,
  // whatever the system's ANSI code page; what that page lacks becomes "?".
  UINT shown = IsConsoleOutput(GetStdHandle(STD_ERROR_HANDLE)) ? GetConsoleOutputCP() : 0;
  UINT codePage = shown != 0 ? shown : Windows1251;
  // UTF-8 and a few other pages take no flags and no character for what they lack.
  bool flagsTaken = codePage != CP_UTF8 && codePage < 50000;
  wchar_t message[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, message, static_cast<DWORD>(std::size(message)), nullptr);
  // The system's messages end with a full stop and a line end, which a report does without.
  while (length > 0 && (message[length - 1] == L'\n' || message[length - 1] == L'\r' || message[length - 1] == L' ' ||
                        message[length - 1] == L'.'))
    --length;
  // A text longer than the buffer is cut, a character at a time, until it fits.
  int written = 0;
  for (; length > 0 && written <= 0; --length) {
    written = WideCharToMultiByte(codePage, flagsTaken ? WC_NO_BEST_FIT_CHARS : 0, message, static_cast<int>(length),
                                  text, static_cast<int>(size - 1), flagsTaken ? "?" : nullptr, nullptr);
    if (written <= 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  if (written <= 0)
    std::snprintf(text, size, "no message");
  else
    text[written] = '\0';
}

// The report, the console put back and the end, whole under the lock: a
// Ctrl+C that came first ends the program with nothing said, one that comes
// later waits for them.
void ExitReporting(const char* programName, const char* message, int exitStatus) {
  LockOrAwaitTheEnd();
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // Nothing is left to tell if standard error fails too; the exit status still does.
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    for (const char* part : {programName, ": ", message, "\r\n"}) {
      DWORD written = 0;
      WriteFile(error, part, static_cast<DWORD>(std::strlen(part)), &written, nullptr);
    }
  }
  RestoreConsole();
  ExitProcess(static_cast<UINT>(exitStatus));
}

}  // namespace console::platform
