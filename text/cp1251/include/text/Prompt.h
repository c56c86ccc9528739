// The prompt both programs write before each sentence, "Введите <label>
// предложение:": PromptStart, the sentence's label, PromptEnd, and a line end.
#pragma once

#include "text/Cp1251.h"

namespace text {

inline constexpr auto PromptStart = FromUtf8(u8"Введите ");
inline constexpr auto PromptEnd = FromUtf8(u8" предложение:");

}  // namespace text
