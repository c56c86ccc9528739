// The first-and-last-word run on the in-memory console.
#include <gtest/gtest.h>

#include <string>

#include "FirstLast.h"
#include "support/Memory.h"
#include "support/RandomRuns.h"
#include "support/Reference.h"
#include "support/Encoding.h"

namespace {

// An empty text may have no address at all.
TEST(FirstLastRunTest, RunsOnNoInputAtAll) {
  EXPECT_EQ(RunOnMemory(RunFirstLast, std::string_view()), ReferenceFirstLast(""));
}

TEST(FirstLastRunTest, MatchesTheByteByByteRunOnRandomInput) {
  ExpectReferenceRunsOnRandomInput(RunFirstLast, ReferenceFirstLast, Cp1251(" .аЯ") + "z\r\n\x1A" + std::string(1, '\0'),
                                   2);
}

}  // namespace
