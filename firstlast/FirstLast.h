// The first-and-last-word program: the first and the last word of two
// sentences, as typed, on one line joined by "_".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/Text.h"

// A stretch of the input: its place there, and a copy of its bytes unless it
// is longer than LongestCopy and the input can be read again, as a file can.
// Then the bytes are read again when they are written.
struct Stretch {
  std::uint64_t position = 0;
  std::uint64_t length = 0;
  text::Text bytes;  // all length bytes, or none
};

extern Stretch Segment;
extern Stretch FirstWord1;
extern Stretch LastWord1;
extern Stretch FirstWord2;
extern Stretch LastWord2;
extern bool FirstPending1;
extern bool FirstPending2;
// 1 MiB, so that a file's long words cost no memory and its short ones no
// reads; tests set it lower to try both ways on short words.
extern std::size_t LongestCopy;

// Prompts with label and reads one sentence segment by segment: firstWord is
// what stands before its first space (taken while firstPending), lastWord what
// stands between its last space and its full stop.
void ReadSentence(std::string_view label, bool& firstPending, Stretch& firstWord, Stretch& lastWord);

// Writes a word with the console, from its copy or from the input again.
void WriteWord(const Stretch& word);

// The whole run on a started console, from empty words to the last wait.
void RunFirstLast();
