// The first-and-last-word program: the first and the last word of two
// sentences, as typed, on one line joined by "_".
#pragma once

#include <string_view>

#include "text/Text.h"

using text::Text;

extern Text Segment;
extern Text FirstWord1;
extern Text LastWord1;
extern Text FirstWord2;
extern Text LastWord2;
extern bool FirstPending1;
extern bool FirstPending2;

// Prompts with label and reads one sentence segment by segment: firstWord is
// what stands before its first space (taken while firstPending), lastWord what
// stands between its last space and its full stop.
void ReadSentence(std::string_view label, bool& firstPending, Text& firstWord, Text& lastWord);

// The whole run on a started console, from empty words to the last wait.
void RunFirstLast();
