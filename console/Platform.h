// What each platform's implementation file provides to Console.cpp and the
// conversion edge: Unix/ and Windows/ for the programs, InMemory/ for the
// tests and fuzz targets. Not part of the console's interface.
#pragma once

#include <cstddef>

#include "Conversion.h"

namespace console::platform {

// Code page 1251 on a Windows console.
void Start();

// Puts back what Start changed, at the end of a normal run, and closes
// standard output where a file system may report a write's failure only at
// close; false on failure, with the error number in error. ExitReporting
// puts back what Start changed too, on its way out.
bool Finish(int& error);

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Whether standard input is a terminal or a console: typed text, which
// --encoding leaves alone.
bool InputIsTyped();

// The character set that a terminal's text is in, where it is converted:
// the locale's on POSIX systems; none on Windows, whose console is switched
// to code page 1251 instead.
bool TerminalCharset(conversion::Charset& charset);

// The character set that text meant for a person is written in, wherever it
// goes (console::WriteLocaleText).
void LocaleTextCharset(conversion::Charset& charset);

// Whether text is written with LF line ends rather than CR LF, as the
// system's own text files are.
extern const bool LfLineEnds;

// The character set that the user calls name; false where there is none of
// that name, or no converter for it here.
bool FindCharset(const char* name, conversion::Charset& charset);

// Whether the system knows a character set of that name, for which
// FindCharset found no converter.
bool KnowsCharset(const char* name);

// From now on the bytes of standard input and output that are not typed or
// shown carry another character set than Windows-1251.
void StreamsConverted();

// For a multi-byte set other than UTF-8: decodes from in into at most room
// code points, advancing in; a malformed sequence (or, atEnd, a character
// cut off by end) gives one U+FFFD for its first byte. Stops at a character
// cut off by end. Gives the number of code points.
std::size_t DecodeMultiByte(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                            std::size_t room, bool atEnd);
// The bytes of one code point in such a set, at most room of them; 0 where
// it has none.
std::size_t EncodeMultiByte(void* encoder, char32_t code, unsigned char* bytes, std::size_t room);

// Fills buffer with bytes of standard input as they come, waiting until
// there are some; 0 at end of input, or on failure with the system's error
// number in error.
std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error);

// Whether a large read is best made straight into the caller's memory rather
// than into the console's buffer and copied from there.
bool ReadsStraightIntoCallers();

// Writes all count bytes; false on failure, with the error number in error.
bool Write(const unsigned char* bytes, std::size_t count, int& error);

// The system's text for an error number, without a final full stop or line
// end, in a buffer of size bytes.
void DescribeError(int error, char* text, std::size_t size);

// Writes "<programName>: <message>" and a line end to standard error, whole
// at any length, and ends the program with exitStatus. Needs no memory of
// its own: the failure may be a lack of it.
[[noreturn]] void ExitReporting(const char* programName, const char* message, int exitStatus);

}  // namespace console::platform
