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

#include "charsets/Found.h"
#include "text/Characters.h"

namespace console {

// --- Start, finish, failure -------------------------------------------------

// Takes the standard streams (and sets up the conversion at a terminal that
// works in another character set) and starts with nothing read or written.
// Call before any other operation.
void Start(const char* programName);

// Makes standard input and output, where they are not a terminal or a
// console, carry text in the character set called name (as --encoding
// gives it) in place of Windows-1251: what is read is decoded, each
// character that Windows-1251 lacks and each malformed sequence becoming
// "?", an LF not after a CR becoming CR LF, a byte-order mark at the very
// start dropped; what is written is encoded, 0x98 as "?", CR LF as LF where
// the system's text files have LF line ends. "locale" names the set of the
// terminal's text. Unknown, NotConverted or OutOfMemory, with nothing
// changed, where there is no set of that name, no exact conversion for it
// here (charsets/SystemCharsets.h says which are taken), or no memory to
// open it. Call at most once, after Start and before SwitchConsole.
charsets::Found UseEncoding(const char* name);

// A run's first step: on Windows, the console's code pages switched to 1251
// where the streams type or show there (the output code page also where raw
// Windows-1251 goes into a pipe, whose reader may show it on the same
// console), to be put back at the end; nothing on other systems. Call once,
// after UseEncoding and before the first read or write.
void SwitchConsole();

// Writes out what is still buffered and leaves the console as it was found,
// at the end of a run.
void Finish();

// Ends the program with exitStatus after reporting message with the program's
// name, for a failure outside the console such as lack of memory.
[[noreturn]] void Fail(const char* message, int exitStatus = 1);

// --- The console operations -------------------------------------------------

namespace detail {
// The input read and not yet taken runs from Next to End.
extern const unsigned char* Next;
extern const unsigned char* End;
unsigned char ReadCharSlow();
}  // namespace detail

// The next byte of input, or text::EndOfInput at end of input.
inline unsigned char ReadChar() {
  return detail::Next != detail::End && *detail::Next != text::EndOfInput ? *detail::Next++ : detail::ReadCharSlow();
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
// it is, where output is the console in code page 1251, to which it
// switches the output code page alone, to be put back at the end. For an
// answer in place of a run, which reads nothing: no SwitchConsole before it.
void WriteLocaleText(std::string_view text);

// --- The input already read, for scans over whole blocks --------------------
//
// The input ends at its first byte 26 (Ctrl+Z on Windows). A scan over the
// bytes below stops at byte 26 as at its own stops, in the same pass, and
// takes nothing from there on: the console alone reads it, as the end.

// The input read and not yet taken, refilled first when there is none: at
// least one byte, and empty at end of input, or where the next byte is 26.
std::span<const unsigned char> Unread();
// Marks the first count bytes of the last Unread() as read.
inline void Take(std::size_t count) { detail::Next += count; }

// For a long word, which is read into its own memory rather than copied
// there: the next input, at most count bytes (and at most one block), put
// at destination and taken. It is copied from what Unread() would give, or,
// where nothing is left there, read from the system straight to destination
// (a file is; a Linux pipe is read into the console's block and copied,
// which is faster there). 0 at end of input. The bytes may hold byte 26:
// what the caller does not take, from there at the latest, it puts back.
std::size_t ReadInto(unsigned char* destination, std::size_t count);
// Makes the last count bytes that the last ReadInto gave, at bytes, unread
// again, to be read before anything else.
void PutBack(const unsigned char* bytes, std::size_t count);

}  // namespace console
