// The sentence scanner and the letter sets, on the in-memory console.
#include <gtest/gtest.h>

#include <string>

#include "LetterSets.h"
#include "console/InMemory.h"
#include "support/Encoding.h"
#include "support/InMemoryRuns.h"
#include "support/LetterSetsRun.h"
#include "support/RandomRuns.h"
#include "support/Reference.h"

namespace {

using namespace lettersets;
using lettersets::LetterSet;

// Walks the bytes upwards, so the members come out in Windows-1251 order, not alphabetical: Ё
// (0xA8) stands before А (0xC0), which is why the table expects "ЁАКЛ" for "ёлка".
std::string Members(const LetterSet& set) {
  std::string members;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int c = 0; c < 256; ++c)
    if (set[c]) members += static_cast<char>(c);
  return members;
}

struct SentenceCase {
  const char* name;
  const char* input;      // UTF-8
  const char* firstWord;  // the set's members, UTF-8, in byte order
  const char* lastWord;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure.
void PrintTo(const SentenceCase& sentence, std::ostream* out) { *out << sentence.name; }

class LetterSetsSentence : public testing::TestWithParam<std::tuple<SentenceCase, std::size_t>> {};

TEST_P(LetterSetsSentence, FillsFirstAndLastWordSets) {
  const auto& [sentence, readSize] = GetParam();
  // A second sentence follows, so that the test can see where reading stopped.
  std::string input = Cp1251(sentence.input) + Cp1251("Хвост.\r\n");
  std::string output;
  console::UseMemory(input, output, readSize);
  LetterSet first, last;
  // Both sets start empty, so the members compared below come from this sentence alone.
  ClearSet(first);
  ClearSet(last);
  ReadSentence("1e", first, last);
  EXPECT_EQ(Utf8(Members(first)), sentence.firstWord);
  EXPECT_EQ(Utf8(Members(last)), sentence.lastWord);
  // The rest of the sentence's line is skipped, and no more.
  EXPECT_EQ(console::ReadChar(), static_cast<unsigned char>(Cp1251("Х")[0]));
  // The output is compared only after Finish, and must hold the prompt and nothing else.
  console::Finish();
  EXPECT_EQ(output, Cp1251("Введите 1e предложение:\r\n"));
}

// clang-format off
const SentenceCase SentenceCases[] = {
    {"ThreeWords", "Мама мыла раму.\r\n", "АМ", "АМРУ"},
    {"CaseIgnored", "мама мыла РАМУ.\r\n", "АМ", "АМРУ"},
    {"UpperCaseFirst", "МАМА мыла раму.\r\n", "АМ", "АМРУ"},
    {"YoIsUpperCased", "ёж ёлка.\r\n", "ЁЖ", "ЁАКЛ"},
    {"RunsOfSpaces", "   Мама   мыла   раму.\r\n", "АМ", "АМРУ"},
    {"TwoWords", "Мама мыла.\r\n", "АМ", "АЛМЫ"},
    {"ShortSecondWord", "Мама я.\r\n", "АМ", "Я"},
    {"SpaceBeforeFullStop", "Мама мыла раму .\r\n", "АМ", "АМРУ"},
    {"OneWord", "Мама.\r\n", "", ""},
    {"OneWordThenSpace", "Мама .\r\n", "", ""},
    {"NoWord", ".\r\n", "", ""},
    {"OnlySpaces", "   .\r\n", "", ""},
    {"TextAfterFullStop", "Мама мыла раму. Папа\r\n", "АМ", "АМРУ"},
    {"OverTwoLines", "Мама мыла\r\nраму.\r\n", "АМ", "\n\rАЛМРУЫ"},
    {"TabIsNoSpace", "Мама\tмыла.\r\n", "", ""},
    {"OtherCyrillicLetters", "ђѓљњќћџ ўіґєјѕїµ.\r\n", "ЂЃЉЊЌЋЏ", "ЎЈҐЄЇІµЅ"},
    {"LatinAndDigits", "abc1 XyZ9.\r\n", "1ABC", "9XYZ"},
};
// clang-format on

std::string SentenceName(const testing::TestParamInfo<LetterSetsSentence::ParamType>& info) {
  // The read size keeps the names unique, since each case runs once per size: ThreeWords_ReadBy1,
  // ThreeWords_ReadBy2 and so on.
  return std::string(std::get<0>(info.param).name) + "_ReadBy" + std::to_string(std::get<1>(info.param));
}

// 17 cases by 4 read sizes give 68 tests; the sets must not depend on the size.
INSTANTIATE_TEST_SUITE_P(Sentences, LetterSetsSentence,
                         testing::Combine(testing::ValuesIn(SentenceCases), testing::Values(1, 2, 5, 1 << 16)),
                         SentenceName);

// The 73 are 26 Latin letters, 33 Russian ones and the 14 other Cyrillic ones of the
// OtherCyrillicLetters case.
TEST(UpperCharTest, MapsTheSeventyThreeSmallLettersAndNothingElse) {
  int changed = 0;
  for (int c = 0; c < 256; ++c) {
    unsigned char upper = UpperChar(static_cast<unsigned char>(c));
    if (upper != c) ++changed;
    // A capital must map to itself, so mapping twice equals mapping once.
    EXPECT_EQ(UpperChar(upper), upper) << "byte " << c;
  }
  EXPECT_EQ(changed, 73);
  // The list holds plain chars, where '\xB5' may be negative; converting to unsigned char gives
  // back 0xB5.
  for (unsigned char same : {' ', '.', '0', '\r', '\n', '\0', '\xB5', '\x98'}) EXPECT_EQ(UpperChar(same), same);
}

// An empty text may have no address at all.
TEST(LetterSetsRunTest, RunsOnNoInputAtAll) {
  // A default string_view has a null data pointer and length 0, unlike "".
  EXPECT_EQ(RunOnMemory(RunLetterSetsAfresh, std::string_view()), ReferenceLetterSets(""));
}

TEST(LetterSetsRunTest, EndOfInputBeforeTheFullStopEndsTheSentence) {
  EXPECT_EQ(RunOnMemory(RunLetterSetsAfresh, Cp1251("Мама мыла раму")),
            RunOnMemory(RunLetterSetsAfresh, Cp1251("Мама мыла раму.\r\n")));
}

TEST(LetterSetsRunTest, MatchesTheByteByByteRunOnRandomInput) {
  // The NUL is added as a counted string, because appending the literal "\0" would stop at its
  // first byte and add nothing.
  ExpectReferenceRunsOnRandomInput(RunLetterSetsAfresh, ReferenceLetterSets,
                                   Cp1251(" .аяЁё") + "aZ\r\n\t\x1A" + std::string(1, '\0'), 1251);
}

}  // namespace
