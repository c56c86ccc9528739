// lettersets: reads two sentences and lists the characters that their first
// words share and those that only one of their last words holds.
#include <new>

#include "console/Console.h"
#include "LetterSets.h"

int main() {
  console::Start("lettersets");
  try {
    RunLetterSets();
  } catch (const std::bad_alloc&) {
    console::Fail("out of memory");
  }
  return console::Finish();
}
