// The prompt both programs write before each sentence: PromptStart, the
// sentence's label, PromptEnd, and a line end. Source files are UTF-8, so
// texts of the programs' own stand as Windows-1251 byte escapes.
#pragma once

#include <string_view>

namespace text {

inline constexpr std::string_view PromptStart = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 ";      // "Введите "
inline constexpr std::string_view PromptEnd = " \xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xE5:";  // " предложение:"

}  // namespace text
