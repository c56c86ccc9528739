// lettersets: reads two sentences and lists the characters that their first
// words share and those that only one of their last words holds.
#include "Description.h"  // made from Description.txt
#include "LetterSets.h"
#include "commandline/CommandLine.h"

int main(int argc, char** argv) {
  return commandline::AnswerOrRun(argc, argv, "lettersets", {View(DescriptionInRussian), View(DescriptionInEnglish)},
                                  lettersets::Run);
}
