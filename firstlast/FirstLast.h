// The first-and-last-word program: the first and the last word of two
// sentences, as typed, on one line joined by "_".
#pragma once

#include <string_view>

#include "text/Text.h"

namespace firstlast {

// The program's state, besides the segment being read: the four words, and
// whether each sentence's first word is still to come.
extern text::Text FirstWord1;
extern text::Text LastWord1;
extern text::Text FirstWord2;
extern text::Text LastWord2;
extern bool FirstPending1;
extern bool FirstPending2;

// Prompts with label and reads one sentence segment by segment: firstWord is
// what stands before its first space (taken while firstPending), lastWord what
// stands between its last space and its full stop.
void ReadSentence(std::string_view label, bool& firstPending, text::Text& firstWord, text::Text& lastWord);

// The whole run on a started console, from the words empty and both first
// words pending, as they are at start, to the last wait.
void Run();

}  // namespace firstlast
