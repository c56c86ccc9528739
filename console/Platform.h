// What each platform's implementation file provides to Console.cpp: Unix/
// and Windows/ for the programs, Memory/ for the tests and fuzz targets. Not
// part of the console's interface.
#pragma once

#include <cstddef>

namespace console::platform {

// Code page 1251 on a Windows console; the terminal's character set elsewhere.
void Start();

// Puts back what Start changed, at the end of a normal run, and closes
// standard output where a file system may report a write's failure only at
// close; false on failure, with the error number in error. ExitReporting
// puts back what Start changed too, on its way out.
bool Finish(int& error);

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Fills buffer with Windows-1251 bytes, waiting until there are some; 0 at end
// of input, or on failure with the system's error number in error.
std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error);

// Whether a large read is best made straight into the caller's memory rather
// than into the console's buffer and copied from there.
bool ReadsStraightIntoCallers();

// Writes all count bytes; false on failure, with the error number in error.
bool Write(const unsigned char* bytes, std::size_t count, int& error);

// As Write, for Windows-1251 text with CR LF line ends that is meant for a
// person to read: written as the platform shows text wherever it goes.
bool WriteLocaleText(const unsigned char* bytes, std::size_t count, int& error);

// The system's text for an error number, without a final full stop or line
// end, in a buffer of size bytes.
void DescribeError(int error, char* text, std::size_t size);

// Writes "<programName>: <message>" and a line end to standard error, whole
// at any length, and ends the program with exitStatus. Needs no memory of
// its own: the failure may be a lack of it.
[[noreturn]] void ExitReporting(const char* programName, const char* message, int exitStatus);

}  // namespace console::platform
