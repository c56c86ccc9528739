// The whole firstlast run as the program makes it once: the words that an
// earlier run in the same test process left are emptied and both first words
// made pending first, as they are at start, which the program itself never
// needs.
#pragma once

#include "FirstLast.h"

inline void RunFirstLastAfresh() {
  for (text::Text* word :
       {&firstlast::FirstWord1, &firstlast::LastWord1, &firstlast::FirstWord2, &firstlast::LastWord2})
    text::Clear(*word);
  firstlast::FirstPending1 = firstlast::FirstPending2 = true;
  firstlast::Run();
}
