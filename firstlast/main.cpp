// firstlast: reads two sentences and writes their first and last words,
// joined by "_".
#include <new>

#include "Description.h"  // made from Description.txt
#include "FirstLast.h"
#include "commandline/CommandLine.h"
#include "console/Console.h"

// The frame of a run: the console started, the command line answered or the
// run gone on with, the console switched for it, the run, and the console
// left as it was found. The C++ library's lack of memory is caught here
// alone; the console and the texts report their own.
int main(int argc, char** argv) try {
  constexpr const char* Name = "firstlast";
  console::Start(Name);
  if (!commandline::Answered(argc, argv, Name, {View(DescriptionInRussian), View(DescriptionInEnglish)})) {
    console::SwitchConsole();
    firstlast::Run();
  }
  console::Finish();
  return 0;
} catch (const std::bad_alloc&) {
  console::Fail("out of memory");
}
