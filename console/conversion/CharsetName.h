// How the user's name for a character set is read, by the conversion edge
// and by the system's sets where they open one: case, "-" and "_" do not
// count ("utf_8" is "UTF-8"), and a name holds only letters, digits and the
// separators that set names use, so that what the system would take apart
// or ignore ("//TRANSLIT", "=", a space) never reaches it.
#pragma once

#include <string>

namespace console {

// The name in capitals without "-" and "_"; empty where it is no name of a
// set at all: a character other than those, or no letter or digit.
inline std::string FoldedCharsetName(const char* name) {
  std::string folded;
  bool alphanumeric = false;
  for (const char* c = name; *c; ++c) {
    char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    bool letterOrDigit = (upper >= 'A' && upper <= 'Z') || (*c >= '0' && *c <= '9');
    alphanumeric = alphanumeric || letterOrDigit;
    if (letterOrDigit || *c == '.' || *c == ':')
      folded += upper;
    else if (*c != '-' && *c != '_')
      return {};
  }
  return alphanumeric ? folded : std::string();
}

}  // namespace console
