// firstlast: reads two sentences and writes their first and last words,
// joined by "_".
#include <new>

#include "console/Console.h"
#include "FirstLast.h"

int main() {
  console::Start("firstlast");
  try {
    RunFirstLast();
  } catch (const std::bad_alloc&) {
    console::Fail("out of memory");
  }
  return console::Finish();
}
