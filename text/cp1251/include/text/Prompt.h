// The prompt both programs write before each sentence, "Введите <label>
// предложение:"; the line end after it is the caller's.
#pragma once

#include <string_view>

#include "text/Cp1251.h"

namespace text {

inline constexpr auto PromptStart = FromUtf8(u8"Введите ");
inline constexpr auto PromptEnd = FromUtf8(u8" предложение:");

// The prompt for a sentence's label, a few bytes ("1e"); a longer label is
// cut to fit.
constexpr Cp1251Text<64> Prompt(std::string_view label) {
  Cp1251Text<64> prompt;
  for (std::string_view part : {View(PromptStart), label, View(PromptEnd)})
    for (char c : part)
      if (prompt.size < sizeof prompt.bytes) prompt.bytes[prompt.size++] = c;
  return prompt;
}

}  // namespace text
