// The command line on the in-memory console: the usage text and the version
// are written as text for a person, with LF line ends where the platform's
// text has them, and what they say of the program is its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline/CommandLine.h"
#include "console/Console.h"
#include "console/InMemory.h"

namespace {

const commandline::About SampleAbout = {"Russian line.\r\n", "English line.\r\n"};

std::string Answer(std::vector<std::string> arguments) {
  std::string output;
  console::UseMemory("", output);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  EXPECT_TRUE(commandline::Answered(static_cast<int>(argv.size()), argv.data(), "sample", SampleAbout));
  console::Finish();
  return output;
}

TEST(CommandLineTest, UsageTextHasLineFeedsOnlyAndSaysWhatTheProgramDoes) {
  std::string help = Answer({"sample", "--help"});
  EXPECT_EQ(help.find('\r'), std::string::npos);
#ifdef _WIN32
  EXPECT_NE(help.find("Usage: sample [/? | -h | --help | --version]\n"), std::string::npos) << help;
#else
  EXPECT_NE(help.find("Usage: sample [-h | --help | --version]\n"), std::string::npos) << help;
#endif
  EXPECT_NE(help.find("Russian line.\n"), std::string::npos);
  EXPECT_NE(help.find("English line.\n"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTest, VersionIsOneLineWithALineFeed) {
  EXPECT_EQ(Answer({"sample", "--version"}), "sample " PROGRAM_VERSION "\n");
}

TEST(CommandLineTest, NoArgumentsIsNoAnswer) {
  std::string output;
  console::UseMemory("", output);
  char name[] = "sample";
  char* argv[] = {name};
  EXPECT_FALSE(commandline::Answered(1, argv, "sample", SampleAbout));
  console::Finish();
  EXPECT_EQ(output, "");
}

}  // namespace
