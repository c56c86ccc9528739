// The first-and-last-word run on the in-memory console.
#include <gtest/gtest.h>

#include <string>

#include "FirstLast.h"
#include "Storage.h"
#include "console/InMemory.h"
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

}  // namespace
