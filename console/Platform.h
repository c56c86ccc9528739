// What each platform's implementation file provides to Console.cpp. Not part
// of the console's interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// Code page 1251 on a Windows console; the terminal's character set elsewhere.
void Start();

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Fills buffer with Windows-1251 bytes, waiting until there are some; 0 at end
// of input, or on failure with the system's error number in error.
std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error);

// Whether standard input can be read again where it was read before, as a
// file can; then position is the place where reading it begins.
bool InputCanBeReadAgain(std::uint64_t& position);

// Fills buffer with what standard input holds at position, as Read does; 0
// where it ends.
std::size_t ReadAgain(std::uint64_t position, unsigned char* buffer, std::size_t capacity, int& error);

// Writes all count bytes; false on failure, with the error number in error.
bool Write(const unsigned char* bytes, std::size_t count, int& error);

// The system's text for an error number, without a final full stop or line
// end, in a buffer of size bytes.
void DescribeError(int error, char* text, std::size_t size);

// Writes report and a line end to standard error and ends the program with
// exitStatus. Needs no memory of its own: the failure may be a lack of it.
[[noreturn]] void ExitReporting(const char* report, int exitStatus);

}  // namespace console::platform
