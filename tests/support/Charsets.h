// Text in other character sets, made and read by the system's own
// conversion (iconv on POSIX systems, the code-page functions on Windows),
// for the runs with --encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The characters in the character set charset, as the programs' --encoding
// names it, converted as one stream (one byte-order mark, one shift back
// at the end), "?" for each that the set lacks; false where the system has
// no converter for the set.
bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out);

// The names of the sets that the system lists: iconv -l's on POSIX systems,
// the installed code pages' numbers on Windows.
std::vector<std::string> ListedCharsets();

// Every character that the set has, each written alone, one after another
// in the order of their code points; false where the system has no
// converter for the set.
bool EveryCharacterIn(const std::string& charset, std::string& out);

// The whole text decoded at once by the system's converter; false where it
// refuses any of it or has no converter for the set.
bool FromCharset(const std::string& charset, const std::string& bytes, std::u32string& characters);
