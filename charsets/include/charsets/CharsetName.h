// How the user's name for a character set is read, by the character sets
// and by the console where it asks for the locale's: case, "-" and "_" do
// not count ("utf_8" is "UTF-8"), and a name holds only letters, digits and
// the separators that set names use, so that what the system would take
// apart or ignore ("//TRANSLIT", "=", a space) never reaches it. Folding
// needs no memory of its own, so that it works when there is none to spare.
#pragma once

#include <cstddef>
#include <string_view>

namespace charsets {

// Longer than any set's name, folded.
inline constexpr std::size_t LongestFoldedName = 63;

struct FoldedName {
  char text[LongestFoldedName + 1] = {};
  std::size_t size = 0;
};

inline std::string_view View(const FoldedName& folded) { return {folded.text, folded.size}; }

// The name in capitals without "-" and "_"; empty where it is no name of a
// set at all: a character other than those, no letter or digit, or more of
// them than any set's name has.
inline FoldedName FoldedCharsetName(const char* name) {
  FoldedName folded;
  bool alphanumeric = false;
  for (const char* c = name; *c; ++c) {
    char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    bool letterOrDigit = (upper >= 'A' && upper <= 'Z') || (*c >= '0' && *c <= '9');
    alphanumeric = alphanumeric || letterOrDigit;
    if (letterOrDigit || *c == '.' || *c == ':') {
      if (folded.size == LongestFoldedName) return {};
      folded.text[folded.size++] = upper;
    } else if (*c != '-' && *c != '_') {
      return {};
    }
  }
  return alphanumeric ? folded : FoldedName{};
}

}  // namespace charsets
