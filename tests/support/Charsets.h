// Text in other character sets, made by the system's own conversion (iconv
// on POSIX systems, WideCharToMultiByte on Windows), for the runs with
// --encoding.
#pragma once

#include <string>
#include <string_view>

// The characters in the character set charset, as the programs' --encoding
// names it, converted as one stream (one byte-order mark, one shift back
// at the end), "?" for each that the set lacks; false where the system has
// no converter for the set.
bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out);
