// Runs a built program as a process with its standard streams set up as a
// test needs them, and collects what it wrote and how it ended.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class InputKind { Bytes, Path, Closed, BytesThenSilence };
enum class OutputKind { Pipe, Path, Closed, PipeClosedByReader };

struct Launch {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's; POSIX only
  InputKind inputKind = InputKind::Bytes;
  std::string input;            // the bytes, or the path
  std::size_t inputOffset = 0;  // for InputKind::Path: where in the file the program starts reading
  // For InputKind::Bytes: places in the input where the writing of it stops
  // for pauseSeconds, so that the program reads what came before alone; POSIX only.
  std::vector<std::size_t> pausesAt;
  double pauseSeconds = 0.3;
  OutputKind outputKind = OutputKind::Pipe;
  std::string outputPath;  // for OutputKind::Path
  bool closeError = false;
  bool nonBlockingInput = false;
  bool nonBlockingOutput = false;            // POSIX only
  double outputUnreadSeconds = 0;            // how long the output pipe goes unread at first; POSIX only
  std::size_t addressSpaceLimit = 0;         // bytes; 0 for none
  std::optional<std::size_t> fileSizeLimit;  // bytes
  double timeoutSeconds = 20;
};

struct Outcome {
  std::string output;
  std::string error;
  int exitStatus = -1;  // -1 when killed by a signal
  int signal = 0;
  bool timedOut = false;
  double cpuSeconds = 0;
};

Outcome RunProgram(const Launch& launch);

// The command that runs program with arguments: on a machine that runs the
// programs under an emulator (a cross build), the emulator's command first.
// RunProgram starts its program this way; so must a test that starts one itself.
// A program's name from its path, without a folder or ".exe": what it calls
// itself in its reports.
inline std::string ProgramName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  return name.substr(0, name.find('.'));
}

std::vector<std::string> ProgramCommand(const std::string& program, const std::vector<std::string>& arguments = {});
// In a child process: replaces it with program, started as ProgramCommand
// says; exits with 127 if that fails.
[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& arguments = {});
// Whether the programs run under an emulator, which counts its own memory in
// theirs and need not honour the limits a test sets.
bool UnderEmulator();
