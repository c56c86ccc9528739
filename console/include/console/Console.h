// Console text channels on standard input and standard output, in Windows-1251.
//
// Reads and writes go through large buffers. End of input (no more bytes, a
// byte 26, a broken pipe) is not a failure: from then on every read gives
// EndOfInput. Any other failed operation reports "I/O error N" on standard
// error with the program's name and ends the program with exit status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/Characters.h"

namespace console {

using text::EndOfInput;

// Brings the console to Windows-1251 (or sets up the conversion at a terminal
// that works in another character set). Call once, before any other operation.
void Start(const char* programName);

// Runs the operations on memory instead of the standard streams: input is
// delivered at most readSize bytes at a time, output is appended to output.
// With inputReadAgain, the input can be read again, and gives those bytes
// then (the same as input, unless a test means the input to change). For
// tests and fuzzing; the caller keeps all of them alive while they are in use.
void UseMemory(std::string_view input, std::string& output, std::size_t readSize = 1 << 16,
               std::optional<std::string_view> inputReadAgain = std::nullopt);

namespace detail {
// The unread input that is known to hold no byte 26 runs from Next to Checked.
extern const unsigned char* Next;
extern const unsigned char* Checked;
unsigned char ReadCharSlow();
}  // namespace detail

// The next byte of input, or EndOfInput at end of input.
inline unsigned char ReadChar() { return detail::Next != detail::Checked ? *detail::Next++ : detail::ReadCharSlow(); }

// Input already read but not yet consumed, refilled first when there is
// none: at least one byte, and empty only at end of input. Never holds the
// byte 26.
std::span<const unsigned char> Buffered();
// As Buffered(), but up to and including the first c in the input already
// read, if that holds one, found in the same pass that looks for byte 26: so
// it ends with c exactly when c was found.
std::span<const unsigned char> BufferedThrough(unsigned char c);
// Marks the first count bytes of the last Buffered() or BufferedThrough() as read.
inline void Consume(std::size_t count) { detail::Next += count; }

// Reads and discards input through the next line feed, or to end of input.
void SkipLine();

// Whether the input can be read again where it was read before, as a file
// can: then a long stretch of it need not be kept, only its place.
bool InputCanBeReadAgain();
// The place in the input of the next byte not yet consumed.
std::uint64_t InputPosition();
// Writes the count bytes of input from position, read from the input again.
// Input that has grown shorter since is a failure.
void WriteInputAgain(std::uint64_t position, std::uint64_t count);

// One call is one write statement: on a terminal it shows at once.
void WriteText(std::string_view text);
void WriteChar(unsigned char c);
void EndLine();

// Writes out what is still buffered, at the end of a run.
void Finish();

// Ends the program with exitStatus after reporting message with the program's
// name, for a failure outside the console such as lack of memory.
[[noreturn]] void Fail(const char* message, int exitStatus = 1);

}  // namespace console
