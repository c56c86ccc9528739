// The first-and-last-word program: the first and the last word of two
// sentences, as typed, on one line joined by "_".
#pragma once

#include <string>
#include <string_view>

extern std::string Segment;
extern std::string FirstWord1;
extern std::string LastWord1;
extern std::string FirstWord2;
extern std::string LastWord2;
extern bool FirstPending1;
extern bool FirstPending2;

// Prompts with label and reads one sentence segment by segment: firstWord is
// what stands before its first space (taken while firstPending), lastWord what
// stands between its last space and its full stop.
void ReadSentence(std::string_view label, bool& firstPending, std::string& firstWord, std::string& lastWord);

// The whole run on a started console, from empty words to the last wait.
void RunFirstLast();
