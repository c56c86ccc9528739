// The console's streams on memory, for tests and fuzzing: reads come from a
// text, in pieces of a chosen size, and writes are appended to another. The
// character sets are the system's, as in the programs.
#include "../Streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../PosixConventions.h"
#include "console/Console.h"
#include "console/InMemory.h"

namespace console {

namespace {

std::string_view Input;
std::string* Output = nullptr;
std::size_t ReadSize = 1;

}  // namespace

void UseMemory(std::string_view input, std::string& output, std::size_t readSize) {
  Input = input;
  Output = &output;
  ReadSize = std::max<std::size_t>(readSize, 1);
  Start("memory");
}

namespace platform {

bool Start(int&) { return true; }

bool Finish(int&) { return true; }

bool OutputIsInteractive() { return false; }

std::size_t Read(unsigned char* buffer, std::size_t capacity, int&) {
  std::size_t count = std::min({Input.size(), ReadSize, capacity});
  if (count > 0) std::memcpy(buffer, Input.data(), count);
  Input.remove_prefix(count);
  return count;
}

bool ReadsStraightIntoCallers() { return true; }

bool InputIsTyped() { return false; }

// No terminal: text meant for a person stays Windows-1251, with LF line
// ends as on POSIX systems, so that a test can count characters by bytes.
const char* TerminalCharsetName() { return nullptr; }

const bool LfLineEnds = true;

bool SwitchConsole(bool, int&) { return true; }

bool SwitchOutputForText(int&) { return true; }

bool Write(const unsigned char* bytes, std::size_t count, int&) {
  Output->append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

void DescribeError(int error, char* text, std::size_t size) { DescribeWithStrerror(error, text, size); }

void ExitReporting(const char* programName, const char* message, int exitStatus) {
  std::fprintf(stderr, "%s: %s\n", programName, message);
  std::fflush(stderr);
  std::_Exit(exitStatus);
}

}  // namespace platform

}  // namespace console
