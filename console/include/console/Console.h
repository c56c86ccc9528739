// Console text channels on standard input and standard output, in Windows-1251.
//
// Reads and writes go through large buffers. End of input (no more bytes, a
// byte 26, a broken pipe) is not a failure: from then on every read gives
// text::EndOfInput. Any other failed operation reports "<program>: I/O error
// N (the system's text) reading standard input" (or "writing standard
// output") on standard error and ends the program with exit status 1.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "text/Characters.h"

namespace console {

// --- Start, finish, failure -------------------------------------------------

// Brings the console to Windows-1251 (or sets up the conversion at a terminal
// that works in another character set) and starts with nothing read or
// written. Call before any other operation.
void Start(const char* programName);

// Writes out what is still buffered and leaves the console as it was found,
// at the end of a run.
void Finish();

// Ends the program with exitStatus after reporting message with the program's
// name, for a failure outside the console such as lack of memory.
[[noreturn]] void Fail(const char* message, int exitStatus = 1);

// --- The console operations -------------------------------------------------

namespace detail {
// The unread input that is known to hold no byte 26 runs from Next to CheckedEnd.
extern const unsigned char* Next;
extern const unsigned char* CheckedEnd;
unsigned char ReadCharSlow();
}  // namespace detail

// The next byte of input, or text::EndOfInput at end of input.
inline unsigned char ReadChar() {
  return detail::Next != detail::CheckedEnd ? *detail::Next++ : detail::ReadCharSlow();
}

// Reads and discards input through the next line feed, or to end of input.
void SkipLine();

// One call is one write statement: on a terminal it shows at once.
void WriteText(std::string_view text);
void WriteChar(unsigned char c);
void EndLine();

// Writes Windows-1251 text with CR LF line ends that is meant for a person to
// read rather than passed on, such as the usage text: on POSIX systems in the
// character set of the user's locale (the C locale counting as UTF-8) with LF
// line ends, wherever output goes, as other programs' help is; on Windows as
// it is, to a console in code page 1251.
void WriteLocaleText(std::string_view text);

// --- The input already read, for scans over whole blocks --------------------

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

}  // namespace console
