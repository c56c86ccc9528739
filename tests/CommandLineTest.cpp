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

const commandline::ProgramDescription SampleDescription = {"Russian line.\r\n", "English line.\r\n"};

std::string Answer(std::vector<std::string> arguments) {
  std::string output;
  console::UseMemory("", output);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  EXPECT_TRUE(commandline::Answered(static_cast<int>(argv.size()), argv.data(), "sample", SampleDescription));
  console::Finish();
  return output;
}

TEST(CommandLineTest, UsageTextHasLineFeedsOnlyAndSaysWhatTheProgramDoes) {
  std::string help = Answer({"sample", "--help"});
  EXPECT_EQ(help.find('\r'), std::string::npos);
#ifdef _WIN32
  EXPECT_NE(help.find("Usage: sample [--encoding=NAME] [/? | -h | --help | --version]\n"), std::string::npos) << help;
#else
  EXPECT_NE(help.find("Usage: sample [--encoding=NAME] [-h | --help | --version]\n"), std::string::npos) << help;
#endif
  EXPECT_NE(help.find("Russian line.\n"), std::string::npos);
  EXPECT_NE(help.find("English line.\n"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
}

// As GNU programs give it: name, package and version, then the copyright,
// the licence and the warranty.
TEST(CommandLineTest, VersionNamesPackageVersionAndLicence) {
  std::string version = Answer({"sample", "--version"});
  EXPECT_EQ(version.substr(0, version.find('\n')), "sample (lettersets-firstlast) " PROGRAM_VERSION);
  EXPECT_EQ(version.find('\r'), std::string::npos);
  for (const char* line : {"\nCopyright (c) 2026 ", "\nLicense MIT: ", "\nThere is NO WARRANTY"})
    EXPECT_NE(version.find(line), std::string::npos) << line << " missing from\n" << version;
}

TEST(CommandLineTest, UsageTextEndsWithWhereToReadMore) {
  std::string help = Answer({"sample", "--help"});
#ifdef _WIN32
  EXPECT_TRUE(help.ends_with(" More: README.txt\n")) << help;
#else
  EXPECT_TRUE(help.ends_with(" More: man sample\n")) << help;
#endif
}

TEST(CommandLineTest, NoArgumentsIsNoAnswer) {
  std::string output;
  console::UseMemory("", output);
  char name[] = "sample";
  char* argv[] = {name};
  EXPECT_FALSE(commandline::Answered(1, argv, "sample", SampleDescription));
  console::Finish();
  EXPECT_EQ(output, "");
}

TEST(CommandLineTest, EndOfOptionsAloneIsNoAnswer) {
  std::string output;
  console::UseMemory("", output);
  char name[] = "sample", dashes[] = "--";
  char* argv[] = {name, dashes};
  EXPECT_FALSE(commandline::Answered(2, argv, "sample", SampleDescription));
  console::Finish();
  EXPECT_EQ(output, "");
}

}  // namespace
