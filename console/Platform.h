// What each platform's implementation file provides to Console.cpp. Not part
// of the console's interface.
#pragma once

#include <cstddef>

namespace console::platform {

// Code page 1251 on a Windows console; the terminal's character set elsewhere.
void Start(const char* programName);

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Fills buffer with Windows-1251 bytes, waiting until there are some; 0 at end
// of input, or on failure with the system's error number in error.
std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error);

// Writes all count bytes; false on failure, with the error number in error.
bool Write(const unsigned char* bytes, std::size_t count, int& error);

// Report "<program>: I/O error N (text) <during>", or "<program>: <message>",
// on standard error and end the program with exit status 1.
[[noreturn]] void FailIo(int error, const char* during);
[[noreturn]] void Fail(const char* message);

}  // namespace console::platform
