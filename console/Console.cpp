#include "console/Console.h"

#include <algorithm>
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

// The first of the bytes read last, and its place in the input.
const unsigned char* ReadBegin = nullptr;
std::uint64_t ReadBeginPosition = 0;
bool CanReadAgain = false;

// Memory streams, when UseMemory is in force.
bool OnMemory = false;
std::string_view MemoryInput;
std::string_view MemoryInputReadAgain;
std::string* MemoryOutput = nullptr;
std::size_t MemoryReadSize = 0;

// "<program>: <message>" on standard error, and the program ends.
[[noreturn]] void Report(const char* message, int exitStatus) {
  char report[512];
  std::snprintf(report, sizeof report, "%s: %s", ProgramName, message);
  platform::ExitReporting(report, exitStatus);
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
  if (!OnMemory && OutputCount > 0) platform::Write(OutputBuffer, OutputCount, error);
  OutputCount = 0;
}

std::size_t ReadSource(const unsigned char*& from) {
  if (!OnMemory) {
    from = InputBuffer;
    int error = 0;
    std::size_t count = platform::Read(InputBuffer, InputCapacity, error);
    if (error != 0) {
      FlushBeforeFailure();
      FailIo(error, "reading standard input");
    }
    return count;
  }
  std::size_t count = std::min(MemoryInput.size(), MemoryReadSize);
  from = reinterpret_cast<const unsigned char*>(MemoryInput.data());
  MemoryInput.remove_prefix(count);
  return count;
}

std::size_t ReadAgainSource(std::uint64_t position, unsigned char* buffer, std::size_t capacity) {
  if (!OnMemory) {
    int error = 0;
    std::size_t count = platform::ReadAgain(position, buffer, capacity, error);
    if (error != 0) {
      FlushBeforeFailure();
      FailIo(error, "reading standard input again");
    }
    return count;
  }
  if (position >= MemoryInputReadAgain.size()) return 0;
  return MemoryInputReadAgain.copy(reinterpret_cast<char*>(buffer), capacity, static_cast<std::size_t>(position));
}

void WriteSink(const unsigned char* bytes, std::size_t count) {
  if (OnMemory)
    MemoryOutput->append(reinterpret_cast<const char*>(bytes), count);
  else if (int error = 0; !platform::Write(bytes, count, error))
    FailIo(error, "writing standard output");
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
  const unsigned char* from = nullptr;
  std::size_t count = ReadSource(from);
  if (count == 0) {
    InputEnded = true;
    return false;
  }
  // Input that has ended is never read again, so ReadEnd still ends the bytes read last.
  ReadBeginPosition += static_cast<std::uint64_t>(ReadEnd - ReadBegin);
  detail::Next = detail::Checked = ReadBegin = from;
  ReadEnd = from + count;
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
  platform::Start();
  Interactive = platform::OutputIsInteractive();
  CanReadAgain = platform::InputCanBeReadAgain(ReadBeginPosition);
}

void UseMemory(std::string_view input, std::string& output, std::size_t readSize,
               std::optional<std::string_view> inputReadAgain) {
  OnMemory = true;
  MemoryInput = input;
  MemoryInputReadAgain = inputReadAgain.value_or(std::string_view());
  CanReadAgain = inputReadAgain.has_value();
  MemoryOutput = &output;
  MemoryReadSize = std::max<std::size_t>(readSize, 1);
  detail::Next = detail::Checked = ReadEnd = ReadBegin = nullptr;
  ReadBeginPosition = 0;
  OutputCount = 0;
  InputEnded = false;
  Interactive = false;
}

// Only the one byte is checked, so that the scan the caller makes next can
// look for byte 26 in the same pass.
unsigned char detail::ReadCharSlow() {
  if (!HaveUnread()) return EndOfInput;
  if (*Checked == EndOfInput) {
    EndInputAt(Checked);
    return EndOfInput;
  }
  ++Checked;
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

bool InputCanBeReadAgain() { return CanReadAgain; }

std::uint64_t InputPosition() { return ReadBeginPosition + static_cast<std::uint64_t>(detail::Next - ReadBegin); }

// Read straight into the output buffer, a piece at a time.
void WriteInputAgain(std::uint64_t position, std::uint64_t count) {
  while (count > 0) {
    if (OutputCount == OutputCapacity) Flush();
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, OutputCapacity - OutputCount));
    std::size_t got = ReadAgainSource(position, OutputBuffer + OutputCount, piece);
    if (got == 0) {
      FlushBeforeFailure();
      Report("standard input has grown shorter since it was read", 1);
    }
    OutputCount += got;
    position += got;
    count -= got;
  }
  EndStatement();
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

void Finish() { Flush(); }

void Fail(const char* message, int exitStatus) {
  FlushBeforeFailure();
  Report(message, exitStatus);
}

}  // namespace console
