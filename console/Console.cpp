#include "console/Console.h"

#include <cstdio>
#include <cstring>

#include "Platform.h"
#include "text/Scan.h"

namespace console {

using text::CarriageReturn;
using text::FindByte;
using text::FindEitherByte;
using text::LineFeed;

namespace detail {
const unsigned char* Next = nullptr;
const unsigned char* Checked = nullptr;
}  // namespace detail

namespace {

constexpr std::size_t InputCapacity = 1 << 18;
constexpr std::size_t OutputCapacity = 1 << 16;

unsigned char InputBuffer[InputCapacity];
// The end of the bytes read: Checked is at most this, and a byte 26 found
// between the two moves it back to that byte.
const unsigned char* ReadEnd = nullptr;
unsigned char OutputBuffer[OutputCapacity];
std::size_t OutputCount = 0;
bool InputEnded = false;
bool Interactive = false;
const char* ProgramName = "";

// "<program>: <message>" on standard error, and the program ends.
[[noreturn]] void Report(const char* message, int exitStatus) {
  platform::ExitReporting(ProgramName, message, exitStatus);
}

// "I/O error N (the system's text) <during>".
[[noreturn]] void FailIo(int error, const char* during) {
  char text[256];
  platform::DescribeError(error, text, sizeof text);
  char message[384];
  std::snprintf(message, sizeof message, "I/O error %d (%s) %s", error, text, during);
  Report(message, 1);
}

// Output written so far still goes out when the program ends on a failure;
// a failure of that last write cannot be reported as well.
void FlushBeforeFailure() {
  int error = 0;
  if (OutputCount > 0) platform::Write(OutputBuffer, OutputCount, error);
  OutputCount = 0;
}

void WriteSink(const unsigned char* bytes, std::size_t count) {
  if (int error = 0; !platform::Write(bytes, count, error)) FailIo(error, "writing standard output");
}

void Flush() {
  if (OutputCount == 0) return;
  WriteSink(OutputBuffer, OutputCount);
  OutputCount = 0;
}

void Append(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty text may have no address, which memcpy must not get
  if (count > OutputCapacity - OutputCount) {
    Flush();
    if (count >= OutputCapacity) {
      WriteSink(bytes, count);
      return;
    }
  }
  std::memcpy(OutputBuffer + OutputCount, bytes, count);
  OutputCount += count;
}

void EndStatement() {
  if (Interactive) Flush();
}

// Reads the next bytes when all read so far are consumed; false at end of
// input, which lasts.
bool Refill() {
  if (InputEnded) return false;
  int error = 0;
  std::size_t count = platform::Read(InputBuffer, InputCapacity, error);
  if (error != 0) {
    FlushBeforeFailure();
    FailIo(error, "reading standard input");
  }
  if (count == 0) {
    InputEnded = true;
    return false;
  }
  detail::Next = detail::Checked = InputBuffer;
  ReadEnd = InputBuffer + count;
  return true;
}

// A byte 26 at stop ends the input there; what follows it is never read.
void EndInputAt(const unsigned char* stop) {
  ReadEnd = detail::Checked = stop;
  InputEnded = true;
}

// Makes unread bytes available, refilling when none are left; false at end of input.
bool HaveUnread() { return detail::Next != ReadEnd || Refill(); }

}  // namespace

void Start(const char* programName) {
  ProgramName = programName;
  detail::Next = detail::Checked = ReadEnd = nullptr;
  OutputCount = 0;
  InputEnded = false;
  platform::Start();
  Interactive = platform::OutputIsInteractive();
}

// The rest of the block is checked for byte 26 in one scan, so that the
// reads after this one take the inline path.
unsigned char detail::ReadCharSlow() {
  if (Buffered().empty()) return EndOfInput;
  return *Next++;
}

std::span<const unsigned char> Buffered() {
  using detail::Checked;
  using detail::Next;
  if (Next == Checked) {
    if (!HaveUnread()) return {};
    if (const unsigned char* stop = FindByte(Checked, ReadEnd, EndOfInput); stop != ReadEnd)
      EndInputAt(stop);
    else
      Checked = ReadEnd;
  }
  return {Next, Checked};
}

std::span<const unsigned char> BufferedThrough(unsigned char c) {
  using detail::Checked;
  using detail::Next;
  if (!HaveUnread()) return {};
  if (const unsigned char* found = FindByte(Next, Checked, c); found != Checked) return {Next, found + 1};
  const unsigned char* found = FindEitherByte(Checked, ReadEnd, c, EndOfInput);
  if (found == ReadEnd)
    Checked = ReadEnd;
  else if (*found == c)
    Checked = found + 1;
  else
    EndInputAt(found);
  return {Next, Checked};
}

void SkipLine() {
  for (auto run = BufferedThrough(LineFeed); !run.empty(); run = BufferedThrough(LineFeed)) {
    Consume(run.size());
    if (run.back() == LineFeed) return;
  }
}

void WriteText(std::string_view text) {
  Append(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  EndStatement();
}

void WriteChar(unsigned char c) {
  Append(&c, 1);
  EndStatement();
}

void EndLine() {
  static constexpr unsigned char LineEnd[] = {CarriageReturn, LineFeed};
  Append(LineEnd, sizeof LineEnd);
  EndStatement();
}

void Finish() {
  Flush();
  if (int error = 0; !platform::Finish(error)) FailIo(error, "writing standard output");
}

void WriteLocaleText(std::string_view text) {
  Flush();
  if (int error = 0;
      !platform::WriteLocaleText(reinterpret_cast<const unsigned char*>(text.data()), text.size(), error))
    FailIo(error, "writing standard output");
  EndStatement();
}

void Fail(const char* message, int exitStatus) {
  FlushBeforeFailure();
  Report(message, exitStatus);
}

}  // namespace console
