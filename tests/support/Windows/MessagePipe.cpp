// message_pipe long|short PROGRAM: runs PROGRAM with its standard input the
// client end of a message-mode named pipe, and its other streams this one's.
// "long" sends two sentences and an empty line as one message longer than
// the program's reads; "short" sends two sentences with no line after them
// and then ends the pipe by disconnecting it, not by closing it. Exits with
// the program's exit code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  bool longMessage = std::strcmp(argv[1], "long") == 0;
  std::string name = "\\\\.\\pipe\\message_pipe_" + std::to_string(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_WAIT, 1, 1 << 20,
                                   1 << 20, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) return 3;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE client =
      CreateFileA(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE) return 4;
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(client, &mode, nullptr, nullptr)) return 5;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = client;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string command = std::string("\"") + argv[2] + "\"";
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return 6;
  CloseHandle(client);

  std::string message = longMessage ? std::string(300 << 10, 'x') + " b.\r\nc d.\r\n\r\n" : "a b.\r\nc d.";
  DWORD written = 0;
  if (!WriteFile(server, message.data(), static_cast<DWORD>(message.size()), &written, nullptr)) return 7;
  // Once the program has read the message, the pipe is disconnected under it.
  FlushFileBuffers(server);
  DisconnectNamedPipe(server);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}
