// Run with a Russian locale, whose ANSI code page is 1251: there the
// platform's single-byte upper-casing must be exactly the program's table.
#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "LetterSets.h"

TEST(UpperCharTest, EqualsCharUpperBuffAInCodePage1251) {
  ASSERT_EQ(GetACP(), 1251u) << "the test needs a Russian locale";
  for (int c = 0; c < 256; ++c) {
    char text[1] = {static_cast<char>(c)};
    CharUpperBuffA(text, 1);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), lettersets::UpperChar(static_cast<unsigned char>(c)))
        << "byte " << c;
  }
}
