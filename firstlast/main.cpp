// firstlast: reads two sentences and writes their first and last words,
// joined by "_".
#include "Description.h"  // made from Description.txt
#include "FirstLast.h"
#include "commandline/CommandLine.h"

int main(int argc, char** argv) {
  return commandline::AnswerOrRun(argc, argv, "firstlast", {View(DescriptionInRussian), View(DescriptionInEnglish)},
                                  firstlast::Run);
}
