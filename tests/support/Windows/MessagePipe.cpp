// message_pipe KIND PROGRAM: runs PROGRAM with its standard input the client
// end of a named pipe, and its other streams this one's. KIND says what the
// server sends:
//   long    two sentences and an empty line as one message longer than the
//           program's reads;
//   short   two sentences with no line after them, and then ends the pipe by
//           disconnecting it, not by closing it;
//   empty   "a b", a message of no bytes, then " c.\r\nd e.\r\n\r\n": an
//           empty message is no end of input;
//   nowait  "a b" and, 300 ms later, " c.\r\nd e.\r\n\r\n" on a byte pipe that
//           the program reads without waiting (PIPE_NOWAIT), so that some of
//           its reads find the pipe empty.
// Exits with the program's exit code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "StartProcess.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string_view kind = argv[1];
  std::vector<std::string> messages;
  if (kind == "long")
    messages = {std::string(300 << 10, 'x') + " b.\r\nc d.\r\n\r\n"};
  else if (kind == "short")
    messages = {"a b.\r\nc d."};
  else if (kind == "empty")
    messages = {"a b", "", " c.\r\nd e.\r\n\r\n"};
  else if (kind == "nowait")
    messages = {"a b", " c.\r\nd e.\r\n\r\n"};
  else
    return 2;
  bool byteMode = kind == "nowait";
  std::string name = "\\\\.\\pipe\\message_pipe_" + std::to_string(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, (byteMode ? PIPE_TYPE_BYTE : PIPE_TYPE_MESSAGE) | PIPE_WAIT,
                       1, 1 << 20, 1 << 20, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) return 3;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE client =
      CreateFileA(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE) return 4;
  DWORD mode = byteMode ? PIPE_READMODE_BYTE | PIPE_NOWAIT : PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(client, &mode, nullptr, nullptr)) return 5;

  HANDLE process = StartProcess(argv[2], "", client, GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE));
  if (!process) return 6;
  CloseHandle(client);

  for (const std::string& message : messages) {
    DWORD written = 0;
    if (!WriteFile(server, message.data(), static_cast<DWORD>(message.size()), &written, nullptr)) return 7;
    if (byteMode) Sleep(300);
  }
  // Once the program has read the messages, the pipe is disconnected under it.
  FlushFileBuffers(server);
  DisconnectNamedPipe(server);
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(process, &exitCode);
  return static_cast<int>(exitCode);
}
