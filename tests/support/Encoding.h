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

// What the programs read from text in another character set, given as its
// characters, in Windows-1251: each character's byte, or "?" where the code
// page lacks it; an LF not after a CR as CR LF.
std::string Cp1251FromCharacters(std::u32string_view characters);
// The same for UTF-8 bytes of any kind, decoded by Unicode's table of
// well-formed sequences: a sequence cut off or broken gives one "?" for as
// much of it as could begin a well-formed one (at least its first byte); a
// byte-order mark at the very start gives nothing.
std::string Cp1251FromUtf8Bytes(std::string_view utf8);
// The characters of Windows-1251 text, with "?" for 0x98, which has none.
std::u32string CharactersOf(std::string_view cp1251);
// The text with each CR LF made LF, as the programs write text in another
// character set on a system whose text files end their lines so.
std::string WithLfLineEnds(std::string_view text);
// ASCII in code units of unit bytes (UTF-16, UTF-32), in the order given.
std::string Widened(std::string_view ascii, std::size_t unit, bool bigEndian);
