// The first-and-last-word run on the in-memory console.
#include <gtest/gtest.h>

#include <string>

#include "FirstLast.h"
#include "support/Encoding.h"
#include "support/Memory.h"
#include "support/RandomRuns.h"
#include "support/Reference.h"

namespace {

struct SentenceCase {
  const char* name;
  const char* input;      // UTF-8
  const char* firstWord;  // UTF-8
  const char* lastWord;
};

void PrintTo(const SentenceCase& sentence, std::ostream* out) { *out << sentence.name; }

// How the words are kept: as copies of their bytes, or, in an input that can
// be read again, as places there, from the first byte or once they pass three.
struct Keeping {
  const char* name;
  bool inputReadAgain;
  std::size_t longestCopy;
};

void PrintTo(const Keeping& keeping, std::ostream* out) { *out << keeping.name; }

const Keeping Keepings[] = {{"Copied", false, 1 << 20}, {"ReadAgain", true, 0}, {"ReadAgainPastThree", true, 3}};

class FirstLastSentence : public testing::TestWithParam<std::tuple<SentenceCase, std::size_t, Keeping>> {
 protected:
  void TearDown() override { LongestCopy = 1 << 20; }
};

TEST_P(FirstLastSentence, TakesTheFirstAndTheLastWord) {
  const auto& [sentence, readSize, keeping] = GetParam();
  std::string input = Cp1251(sentence.input) + Cp1251("Хвост.\r\n");
  std::string output;
  console::UseMemory(input, output, readSize,
                     keeping.inputReadAgain ? std::optional<std::string_view>(input) : std::nullopt);
  LongestCopy = keeping.longestCopy;
  bool firstPending = true;
  Stretch first, last;
  ReadSentence(Cp1251("1е"), firstPending, first, last);
  EXPECT_EQ(firstPending, std::string_view(sentence.input).find(' ') > std::string_view(sentence.input).find('.'));
  // The rest of the sentence's line is skipped, and no more.
  EXPECT_EQ(console::ReadChar(), static_cast<unsigned char>(Cp1251("Х")[0]));
  // Each word is where its place says, and is written from its copy or from there.
  EXPECT_EQ(Utf8(input.substr(first.position, first.length)), sentence.firstWord);
  EXPECT_EQ(Utf8(input.substr(last.position, last.length)), sentence.lastWord);
  WriteWord(first);
  console::WriteText("_");
  WriteWord(last);
  console::Finish();
  EXPECT_EQ(Utf8(output), std::string("Введите 1е предложение:\r\n") + sentence.firstWord + "_" + sentence.lastWord);
  if (!keeping.inputReadAgain) {
    EXPECT_EQ(first.bytes.View().size(), first.length);
  }
}

// clang-format off
const SentenceCase SentenceCases[] = {
    {"ThreeWords", "Мама мыла раму.\r\n", "Мама", "раму"},
    {"TwoWords", "Мама мыла.\r\n", "Мама", "мыла"},
    {"OneWord", "Мама.\r\n", "", "Мама"},
    {"OneWordThenSpace", "Мама .\r\n", "Мама", ""},
    {"NoWord", ".\r\n", "", ""},
    {"OnlySpaces", "   .\r\n", "", ""},
    {"LeadingSpace", " Мама мыла раму.\r\n", "", "раму"},
    {"SpaceBeforeFullStop", "Папа ел кашу .\r\n", "Папа", ""},
    {"TwoSpacesAndTextAfterFullStop", "Мама  мыла раму. хвост\r\n", "Мама", "раму"},
    {"CaseKept", "мАмА мыла РАМУ.\r\n", "мАмА", "РАМУ"},
    {"LineEndsInsideAWord", "Мама\r\nмыла раму.\r\n", "Мама\r\nмыла", "раму"},
    {"TabIsNoSpace", "Мама\tмыла.\r\n", "", "Мама\tмыла"},
};
// clang-format on

std::string SentenceName(const testing::TestParamInfo<FirstLastSentence::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_ReadBy" + std::to_string(std::get<1>(info.param)) + "_" +
         std::get<2>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Sentences, FirstLastSentence,
                         testing::Combine(testing::ValuesIn(SentenceCases), testing::Values(1, 2, 5, 1 << 16),
                                          testing::ValuesIn(Keepings)),
                         SentenceName);

// An empty text may have no address at all.
TEST(FirstLastRunTest, RunsOnNoInputAtAll) {
  EXPECT_EQ(RunOnMemory(RunFirstLast, std::string_view()), ReferenceFirstLast(""));
}

TEST(FirstLastRunTest, MatchesTheByteByByteRunOnRandomInput) {
  ExpectReferenceRunsOnRandomInput(RunFirstLast, ReferenceFirstLast,
                                   Cp1251(" .аЯ") + "z\r\n\x1A" + std::string(1, '\0'), 2);
}

// Words longer than two bytes are read again, so that both ways meet in one run.
TEST(FirstLastRunTest, MatchesTheByteByByteRunOnRandomInputThatCanBeReadAgain) {
  LongestCopy = 2;
  ExpectReferenceRunsOnRandomInput(RunFirstLast, ReferenceFirstLast,
                                   Cp1251(" .аЯ") + "z\r\n\x1A" + std::string(1, '\0'), 3, true);
  LongestCopy = 1 << 20;
}

// The place of a word no longer holds it: the run fails, after what it has
// written, rather than write other bytes in the word's place.
TEST(FirstLastRunDeathTest, InputGrownShorterWhenReadAgainIsAFailure) {
  std::string input = Cp1251("Мама мыла раму.\r\nПапа ел кашу.\r\n\r\n");
  std::string shortened = input.substr(0, 20);
  EXPECT_EXIT(
      {
        std::string output;
        console::UseMemory(input, output, 1 << 16, shortened);
        LongestCopy = 0;
        RunFirstLast();
      },
      testing::ExitedWithCode(1), "standard input has grown shorter since it was read");
}

}  // namespace
