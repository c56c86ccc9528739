// The first-and-last-word run on the in-memory console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FirstLast.h"
#include "Storage.h"
#include "console/InMemory.h"
#include "console/InputBlock.h"
#include "support/Encoding.h"
#include "support/FirstLastRun.h"
#include "support/InMemoryRuns.h"
#include "support/RandomRuns.h"
#include "support/Reference.h"

namespace {

using namespace firstlast;
using text::Text;

struct SentenceCase {
  const char* name;
  const char* input;      // UTF-8
  const char* firstWord;  // UTF-8
  const char* lastWord;
};

void PrintTo(const SentenceCase& sentence, std::ostream* out) { *out << sentence.name; }

class FirstLastSentence : public testing::TestWithParam<std::tuple<SentenceCase, std::size_t>> {};

TEST_P(FirstLastSentence, TakesTheFirstAndTheLastWord) {
  const auto& [sentence, readSize] = GetParam();
  std::string input = Cp1251(sentence.input) + Cp1251("Хвост.\r\n");
  std::string output;
  console::UseMemory(input, output, readSize);
  bool firstPending = true;
  Text first, last;
  ReadSentence(Cp1251("1е"), firstPending, first, last);
  EXPECT_EQ(firstPending, std::string_view(sentence.input).find(' ') > std::string_view(sentence.input).find('.'));
  // The rest of the sentence's line is skipped, and no more.
  EXPECT_EQ(console::ReadChar(), static_cast<unsigned char>(Cp1251("Х")[0]));
  EXPECT_EQ(Utf8(std::string(View(first))), sentence.firstWord);
  EXPECT_EQ(Utf8(std::string(View(last))), sentence.lastWord);
  console::Finish();
  EXPECT_EQ(Utf8(output), "Введите 1е предложение:\r\n");
  text::storage::Release(first);
  text::storage::Release(last);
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
  return std::string(std::get<0>(info.param).name) + "_ReadBy" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Sentences, FirstLastSentence,
                         testing::Combine(testing::ValuesIn(SentenceCases), testing::Values(1, 2, 5, 1 << 16)),
                         SentenceName);

// An empty text may have no address at all.
TEST(FirstLastRunTest, RunsOnNoInputAtAll) {
  EXPECT_EQ(RunOnMemory(RunFirstLastAfresh, std::string_view()), ReferenceFirstLast(""));
}

TEST(FirstLastRunTest, MatchesTheByteByByteRunOnRandomInput) {
  ExpectReferenceRunsOnRandomInput(RunFirstLastAfresh, ReferenceFirstLast,
                                   Cp1251(" .аЯ") + "z\r\n\x1A" + std::string(1, '\0'), 2);
}

// A word of more than a block is read straight onto its own end, a block at
// a time, and what follows the word there goes back to the console: a word
// that ends at any place of such a block, by a space, a full stop or byte 26,
// leaves what comes after it to be read as usual, whether the input comes a
// block at a time or in short reads.
TEST(FirstLastRunTest, ALongWordEndsAtAnyPlaceOfABlockReadStraightIntoIt) {
  constexpr std::size_t Block = console::InputBlockSize;
  std::vector<std::size_t> places = {0, 1, 2, 31, 32, 33, 63, 64, 127, 128, 129, 4095, 4096, Block / 2};
  for (std::size_t place = Block - 70; place < Block; place += 7) places.push_back(place);
  places.push_back(Block - 1);
  const std::string ends[] = {" b.\r\nc d.\r\n\r\n", ".\r\nc d e.\r\n\r\n", "\x1A c d.\r\n", " b c.\r\nd.\r\n\r\n",
                              "  . \r\nc  d.\r\n\r\n"};
  for (std::size_t readSize : {Block, std::size_t{1000}, std::size_t{4093}}) {
    for (std::size_t place : places) {
      for (const std::string& end : ends) {
        for (bool first : {true, false}) {
          // The long word first in its sentence, or last after a short one.
          std::string input = (first ? "" : "a ") + std::string(Block + place, 'w') + end;
          ASSERT_TRUE(RunOnMemory(RunFirstLastAfresh, input, readSize) == ReferenceFirstLast(input))
              << "word of a block and " << place << ", read by " << readSize << ", ended by "
              << testing::PrintToString(end) << (first ? " first" : " last");
        }
      }
    }
  }
}

}  // namespace
