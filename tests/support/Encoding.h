// Test texts are written in UTF-8; the programs speak Windows-1251.
#pragma once

#include <string>
#include <string_view>

// The Windows-1251 bytes of a UTF-8 text of ASCII and Russian letters.
std::string Cp1251(std::string_view utf8);
// The UTF-8 form of Windows-1251 bytes, for readable failure messages.
std::string Utf8(std::string_view cp1251);
// The Unicode code point of a Windows-1251 byte, from the tests' own chart;
// 0 for 0x98, which has none.
char32_t Cp1251CodePoint(unsigned char c);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code);
