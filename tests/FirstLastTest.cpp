// The first-and-last-word run on the in-memory console.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FirstLast.h"
#include "support/Memory.h"
#include "support/Reference.h"
#include "support/Text.h"

namespace {

// An empty text may have no address at all.
TEST(FirstLastRunTest, RunsOnNoInputAtAll) {
  EXPECT_EQ(RunOnMemory(RunFirstLast, std::string_view()), ReferenceFirstLast(""));
}

TEST(FirstLastRunTest, MatchesTheByteByByteRunOnRandomInput) {
  const std::string alphabet = Cp1251(" .аЯ") + "z\r\n\x1A" + std::string(1, '\0');
  std::mt19937 random(2);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    std::size_t length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      std::size_t pick = random() % (alphabet.size() + 6);
      input += pick < alphabet.size() ? alphabet[pick] : pick % 2 ? ' ' : 'w';
    }
    std::size_t readSize = 1 + random() % 9;
    ASSERT_EQ(RunOnMemory(RunFirstLast, input, readSize), ReferenceFirstLast(input))
        << "input " << testing::PrintToString(input) << " read by " << readSize;
  }
}

}  // namespace
