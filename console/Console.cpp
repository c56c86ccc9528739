#include "console/Console.h"

#include <cstdio>
#include <cstring>

#include "Streams.h"
#include "charsets/Charsets.h"
#include "console/InputBlock.h"
#include "text/Scan.h"

namespace console {

using text::CarriageReturn;
using text::EndOfInput;
using text::FindByte;
using text::FindEitherByte;
using text::LineFeed;

namespace detail {
const unsigned char* Next = nullptr;
const unsigned char* End = nullptr;
}  // namespace detail

namespace {

constexpr std::size_t OutputCapacity = 1 << 16;

unsigned char InputBuffer[InputBlockSize];
unsigned char OutputBuffer[OutputCapacity];
std::size_t OutputCount = 0;
bool InputEnded = false;
// Whether --encoding named the set of the streams that are not typed or shown.
bool StreamsConverted = false;
// Whether the last ReadInto read from the system straight into the caller's
// memory, which leaves nothing of it in the buffer.
bool LastReadStraight = false;
bool Interactive = false;
bool Typed = false;
// Typed input that ends in mid-line (Ctrl+D twice on a POSIX terminal)
// leaves the cursor after what was typed: what is shown next starts on a
// line of its own, as after an Enter.
bool TypedLineOpen = false;
bool LineEndOwed = false;
const char* ProgramName = "";
// The name of the set a terminal's text is in, asked for once at start (null
// where terminals are not converted), and the set: raw Windows-1251 where
// they are not converted or the system has no converter for it.
const char* TerminalCharsetName = nullptr;
charsets::Charset TerminalText;

// Standard input in another character set is read into RawInput, and
// decoded from RawNext on into the block. Each raw byte decodes to at most
// two (an LF to CR LF) in most sets, so half a block of raw bytes mostly
// fits the block; what does not waits in RawInput for the next.
constexpr std::size_t RawCapacity = InputBlockSize / 2;
unsigned char RawInput[RawCapacity];
const unsigned char* RawNext = RawInput;
const unsigned char* RawEnd = RawInput;
bool RawInputEnded = false;
bool DecodesInput = false;
charsets::Decoder InputDecoder;

// Standard output in another character set, and text for a person.
bool EncodesOutput = false;
charsets::Encoder OutputEncoder;
charsets::Encoder LocaleTextEncoder;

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

// Writes bytes through encoder, in pieces; at the end of the output, its
// last bytes held back too.
bool WriteEncoded(charsets::Encoder& encoder, const unsigned char* bytes, std::size_t count, bool atEnd, int& error) {
  static unsigned char encoded[1 << 16];
  const unsigned char* end = bytes + count;
  while (bytes != end) {
    std::size_t size = charsets::Encode(encoder, bytes, end, encoded, sizeof encoded);
    if (!platform::Write(encoded, size, error)) return false;
  }
  return !atEnd || platform::Write(encoded, charsets::EncodeEnd(encoder, encoded), error);
}

bool WriteOut(const unsigned char* bytes, std::size_t count, bool atEnd, int& error) {
  if (!EncodesOutput) return platform::Write(bytes, count, error);
  return WriteEncoded(OutputEncoder, bytes, count, atEnd, error);
}

// Output written so far still goes out when the program ends on a failure;
// a failure of that last write cannot be reported as well.
void FlushBeforeFailure() {
  int error = 0;
  WriteOut(OutputBuffer, OutputCount, true, error);
  OutputCount = 0;
}

void WriteOrFail(const unsigned char* bytes, std::size_t count, bool atEnd = false) {
  if (int error = 0; !WriteOut(bytes, count, atEnd, error)) FailIo(error, "writing standard output");
}

void Flush(bool atEnd = false) {
  if (OutputCount == 0 && !atEnd) return;
  WriteOrFail(OutputBuffer, OutputCount, atEnd);
  OutputCount = 0;
}

void Append(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty text may have no address, which memcpy must not get
  if (LineEndOwed) {
    static constexpr unsigned char LineEnd[] = {CarriageReturn, LineFeed};
    LineEndOwed = false;
    Append(LineEnd, sizeof LineEnd);
  }
  if (count > OutputCapacity - OutputCount) {
    Flush();
    if (count >= OutputCapacity) {
      WriteOrFail(bytes, count);
      return;
    }
  }
  std::memcpy(OutputBuffer + OutputCount, bytes, count);
  OutputCount += count;
}

void FlushIfInteractive() {
  if (Interactive) Flush();
}

// Reads at most capacity bytes of standard input into buffer as they come;
// 0 at end of input. A failure ends the program.
std::size_t ReadRawOrFail(unsigned char* buffer, std::size_t capacity) {
  int error = 0;
  std::size_t count = platform::Read(buffer, capacity, error);
  if (error != 0) {
    FlushBeforeFailure();
    FailIo(error, "reading standard input");
  }
  return count;
}

// Decodes what is left of the raw input into buffer, of capacity bytes (a
// whole block), reading more only where what is left is a character cut
// off, or nothing; 0 at end of input.
std::size_t ReadDecodedOrFail(unsigned char* buffer, std::size_t capacity) {
  for (;;) {
    const unsigned char* before = RawNext;
    std::size_t decoded = charsets::Decode(InputDecoder, RawNext, RawEnd, buffer, capacity, RawInputEnded);
    if (decoded > 0) return decoded;
    if (RawInputEnded) return 0;
    if (RawNext != before) continue;
    auto left = static_cast<std::size_t>(RawEnd - RawNext);
    std::memmove(RawInput, RawNext, left);
    std::size_t count = ReadRawOrFail(RawInput + left, RawCapacity - left);
    RawNext = RawInput;
    RawEnd = RawInput + left + count;
    RawInputEnded = count == 0;
  }
}

// As ReadRawOrFail, in Windows-1251: decoded where the input is in another
// character set, into a buffer of a whole block.
std::size_t ReadOrFail(unsigned char* buffer, std::size_t capacity) {
  std::size_t count = DecodesInput ? ReadDecodedOrFail(buffer, capacity) : ReadRawOrFail(buffer, capacity);
  if (Typed && count > 0) TypedLineOpen = buffer[count - 1] != LineFeed;
  if (Typed && count == 0 && TypedLineOpen) {
    TypedLineOpen = false;
    LineEndOwed = Interactive;
  }
  return count;
}

void DecodeInput(const charsets::Charset& charset) {
  DecodesInput = true;
  RawNext = RawEnd = RawInput;
  RawInputEnded = false;
  charsets::StartDecoding(InputDecoder, charset);
}

void EncodeOutput(const charsets::Charset& charset) {
  EncodesOutput = charsets::SetUpEncoder(OutputEncoder, charset, platform::LfLineEnds);
}

// Whether this platform converts terminals (a Windows console is switched
// to code page 1251 instead), with the set their text is in found: where
// the system has no converter for it, the raw bytes are the best there is.
bool ConvertsTerminals() {
  TerminalText = charsets::Charset{};
  TerminalCharsetName = platform::TerminalCharsetName();
  if (!TerminalCharsetName) return false;
  if (charsets::FindCharset(TerminalCharsetName, TerminalCharsetName, TerminalText) != charsets::Found::Yes)
    TerminalText = charsets::Charset{};
  return true;
}

// Reads the next block when all read so far is taken; false at end of
// input, which lasts.
bool Refill() {
  if (InputEnded) return false;
  std::size_t count = ReadOrFail(InputBuffer, InputBlockSize);
  detail::Next = InputBuffer;
  detail::End = InputBuffer + count;
  InputEnded = count == 0;
  return count > 0;
}

}  // namespace

void Start(const char* programName) {
  ProgramName = programName;
  // Nothing is read or written yet in a program, which starts once; the
  // in-memory console starts again for each run of a test.
  detail::Next = detail::End = nullptr;
  OutputCount = 0;
  InputEnded = LastReadStraight = StreamsConverted = false;
  DecodesInput = EncodesOutput = false;
  if (int error = 0; !platform::Start(error)) FailIo(error, "setting up the console");
  Interactive = platform::OutputIsInteractive();
  Typed = platform::InputIsTyped();
  TypedLineOpen = LineEndOwed = false;
  bool terminalsConverted = ConvertsTerminals();
  if (terminalsConverted && Typed) DecodeInput(TerminalText);
  // A person's line ends: LF, which a POSIX terminal shows as CR LF itself.
  if (terminalsConverted && Interactive) EncodeOutput(TerminalText);
}

charsets::Found UseEncoding(const char* name) {
  charsets::Charset charset;
  charsets::Found found = charsets::FindCharset(name, TerminalCharsetName, charset);
  if (found != charsets::Found::Yes) return found;
  StreamsConverted = true;
  if (!Typed) DecodeInput(charset);
  if (!Interactive) EncodeOutput(charset);
  return found;
}

void SwitchConsole() {
  if (int error = 0; !platform::SwitchConsole(StreamsConverted, error)) FailIo(error, "setting up the console");
}

unsigned char detail::ReadCharSlow() { return Unread().empty() ? EndOfInput : *Next++; }

// A byte 26 first in the unread input ends the input there: what follows it
// is never read. This is the one place that reads it so.
std::span<const unsigned char> Unread() {
  if (detail::Next == detail::End && !Refill()) return {};
  if (*detail::Next == EndOfInput) {
    detail::End = detail::Next;
    InputEnded = true;
    return {};
  }
  return {detail::Next, detail::End};
}

std::size_t ReadInto(unsigned char* destination, std::size_t count) {
  count = count < InputBlockSize ? count : InputBlockSize;
  if (count == 0) return 0;
  // Decoded input needs the console's block, however little is asked for.
  LastReadStraight = detail::Next == detail::End && platform::ReadsStraightIntoCallers() && !DecodesInput;
  if (LastReadStraight) {
    if (InputEnded) return 0;
    std::size_t read = ReadOrFail(destination, count);
    if (read == 0) InputEnded = true;
    // Nothing is left in the buffer, which starts again at its start.
    detail::Next = detail::End = InputBuffer;
    return read;
  }
  auto unread = Unread();
  if (count > unread.size()) count = unread.size();
  if (count > 0) std::memcpy(destination, unread.data(), count);
  Take(count);
  return count;
}

void PutBack(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return;
  // Bytes copied from the buffer are still there, just before Next. A read
  // straight into the caller's memory left the buffer empty at its start.
  if (!LastReadStraight) {
    detail::Next -= count;
    return;
  }
  std::memcpy(InputBuffer, bytes, count);
  detail::Next = InputBuffer;
  detail::End = InputBuffer + count;
}

void SkipLine() {
  for (auto unread = Unread(); !unread.empty(); unread = Unread()) {
    const unsigned char* end = unread.data() + unread.size();
    const unsigned char* stop = FindEitherByte(unread.data(), end, LineFeed, EndOfInput);
    Take(static_cast<std::size_t>(stop - unread.data()));
    if (stop != end && *stop == LineFeed) {
      Take(1);
      return;
    }
  }
}

void WriteText(std::string_view text) {
  Append(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  FlushIfInteractive();
}

void WriteChar(unsigned char c) {
  Append(&c, 1);
  FlushIfInteractive();
}

void EndLine() {
  static constexpr unsigned char LineEnd[] = {CarriageReturn, LineFeed};
  Append(LineEnd, sizeof LineEnd);
  FlushIfInteractive();
}

void Finish() {
  Flush(true);
  if (int error = 0; !platform::Finish(error)) FailIo(error, "writing standard output");
}

void WriteLocaleText(std::string_view text) {
  Flush();
  if (int error = 0; !platform::SwitchOutputForText(error)) FailIo(error, "setting up the console");
  auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  int error = 0;
  bool written = charsets::SetUpEncoder(LocaleTextEncoder, TerminalText, platform::LfLineEnds)
                     ? WriteEncoded(LocaleTextEncoder, bytes, text.size(), true, error)
                     : platform::Write(bytes, text.size(), error);
  if (!written) FailIo(error, "writing standard output");
}

void Fail(const char* message, int exitStatus) {
  FlushBeforeFailure();
  Report(message, exitStatus);
}

}  // namespace console
