// The whole lettersets run as the program makes it once: the sets that an
// earlier run in the same test process left are emptied first, as they are
// at start, which the program itself never needs.
#pragma once

#include "LetterSets.h"

inline void RunLetterSetsAfresh() {
  for (lettersets::LetterSet* set :
       {&lettersets::FirstWordSet1, &lettersets::LastWordSet1, &lettersets::FirstWordSet2, &lettersets::LastWordSet2})
    lettersets::ClearSet(*set);
  lettersets::Run();
}
