// The prompt both programs write before each sentence. Source files are
// UTF-8, so texts of the programs' own stand as Windows-1251 byte escapes.
#pragma once

#include <string_view>

#include "Console.h"

// "Введите <label> предложение:"
inline void WriteSentencePrompt(std::string_view label) {
  console::WriteText("\xC2\xE2\xE5\xE4\xE8\xF2\xE5 ");  // "Введите "
  console::WriteText(label);
  console::WriteText(" \xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xE5:");  // " предложение:"
  console::EndLine();
}
