// The letter-set program: which characters the first words of two sentences
// share, and which occur in the last word of only one of them.
#pragma once

#include <array>
#include <string_view>

// One flag for each Windows-1251 byte value.
using LetterSet = std::array<bool, 256>;

extern LetterSet FirstWordSet1;
extern LetterSet LastWordSet1;
extern LetterSet FirstWordSet2;
extern LetterSet LastWordSet2;

void ClearSet(LetterSet& set);

// The Windows-1251 capital of c, or c itself where it has none.
unsigned char UpperChar(unsigned char c);

// Prompts with label and reads one sentence, leaving the upper-cased characters
// of its first word in firstSet and of its last word in lastSet. A sentence of
// fewer than two words empties firstSet and leaves lastSet as it was.
void ReadSentence(std::string_view label, LetterSet& firstSet, LetterSet& lastSet);

// The whole run on a started console, from all four sets empty to the last wait.
void RunLetterSets();
