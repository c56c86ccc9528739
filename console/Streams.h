// The standard streams and the terminal or console they may be, as each
// platform's implementation file provides them to Console.cpp: Unix/ and
// Windows/ for the programs, InMemory/ for the tests and fuzz targets. Not
// part of the console's interface.
#pragma once

#include <cstddef>

namespace console::platform {

// Takes the standard streams as they are, with what a console's modes are
// then, and on Windows the handler of Ctrl+C; false where that cannot be
// set up, with the error number in error.
bool Start(int& error);

// Puts back what SwitchConsole and SwitchOutputForText changed, at the end
// of a normal run, after which Ctrl+C is too late to change how the program
// ends, and closes standard output where it is a file, whose file system
// may report a write's failure only at close; false on failure, with the
// error number in error. ExitReporting puts back what they changed too, on
// its way out.
bool Finish(int& error);

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Whether standard input is a terminal or a console: typed text, which
// --encoding leaves alone.
bool InputIsTyped();

// The name of the character set that a terminal's text is in, where the
// console converts it: the locale's on POSIX systems (the C locale's ASCII
// counting as UTF-8); null on Windows, whose console is switched to code
// page 1251 instead. Text meant for a person (console::WriteLocaleText) is
// written in it too.
const char* TerminalCharsetName();

// Whether text is written with LF line ends rather than CR LF, as the
// system's own text files are.
extern const bool LfLineEnds;

// Sets the console up for the run, once the arguments are read:
// streamsConverted where the bytes of standard input and output that are
// not typed or shown carry another character set than Windows-1251. On
// Windows the code pages are switched to 1251 where the streams show there,
// and the modes for typing and writing set where they are the console.
// False where the console refuses, with the error number in error.
bool SwitchConsole(bool streamsConverted, int& error);

// Sets the console up for text written for a person in place of a run: on
// Windows the output code page alone is switched to 1251, and only where
// standard output is the console; no mode is touched. False as for
// SwitchConsole.
bool SwitchOutputForText(int& error);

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
