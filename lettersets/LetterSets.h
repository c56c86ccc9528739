// The letter-set program: which characters the first words of two sentences
// share, and which occur in the last word of only one of them.
#pragma once

#include <string_view>

#include "text/Scan.h"

namespace lettersets {

// The characters of a word: one flag for each byte value.
using LetterSet = text::ByteSet;

// The program's state: the characters of each sentence's first and last word.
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

// The whole run on a started console, from the four sets empty, as they are
// at start, to the last wait.
void Run();

}  // namespace lettersets
