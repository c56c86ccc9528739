// Sentences of 100 MiB through both programs: the reports stay exact, and
// memory stays within what each program must keep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "support/Encoding.h"
#include "support/Process.h"
#include "support/ProgramRuns.h"
#include "support/Reference.h"
#include "support/Sanitizer.h"

namespace {

constexpr std::size_t Size = 100u << 20;
constexpr long MiB = 1024;  // ru_maxrss counts KiB

// One sentence of Size bytes of short words, 1 to 12 letters each.
std::string ShortWords() {
  const std::string letters = Cp1251("абвгдежзийклмнопрстуфхцчшщъыьэюя");
  std::string text = "first";
  unsigned state = 1;
  while (text.size() < Size) {
    text += ' ';
    state = state * 1103515245u + 12345u;
    for (unsigned n = 1 + (state >> 16) % 12; n > 0; --n) {
      state = state * 1103515245u + 12345u;
      text += letters[(state >> 16) % letters.size()];
    }
  }
  return text + " last.\r\nx y.\r\n\r\n";
}

// Through a pipe, or with fromFile from a file, which can be read again.
void ExpectRun(const std::string& program, const std::string& input, const std::string& expected, long maxMemoryKiB,
               bool fromFile = false) {
  std::string report = testing::TempDir() + "peak_memory_" + std::to_string(::getpid());
  std::optional<InputFile> file;
  if (fromFile) file.emplace(input);
  Outcome outcome = RunProgram({.program = PEAK_MEMORY_PATH,
                                .arguments = {report, program},
                                .inputKind = fromFile ? InputKind::Path : InputKind::Bytes,
                                .input = fromFile ? file->path : input,
                                .timeoutSeconds = 120});
  ExpectNormalRun(outcome, expected);
  long peakKiB = 0;
  std::ifstream(report) >> peakKiB;
  std::remove(report.c_str());
  std::printf("%s: peak resident memory %ld KiB\n", program.c_str(), peakKiB);
  if (!UNDER_ADDRESS_SANITIZER) {
    EXPECT_GT(peakKiB, 0);
    EXPECT_LE(peakKiB, maxMemoryKiB);
  }
}

TEST(LargeInputTest, ASentenceOfShortWordsRunsInSmallMemory) {
  std::string input = ShortWords();
  ExpectRun(LETTERSETS_PATH, input, ReferenceLetterSets(input), 16 * MiB);
  ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), 16 * MiB);
}

TEST(LargeInputTest, AWordOfOneHundredMebibytes) {
  std::string word(Size, 'w');
  for (std::string input : {"a " + word + ".\r\n.\r\n\r\n", word + " b.\r\n.\r\n\r\n"}) {
    ExpectRun(LETTERSETS_PATH, input, ReferenceLetterSets(input), 16 * MiB);
    // firstlast keeps the word, and no more than half as much again.
    ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), 150 * MiB + 16 * MiB);
  }
}

// A dropped middle word leaves the segment's memory for the next candidate;
// the one-letter words kept from around it hold none of it.
TEST(LargeInputTest, AWordDroppedInEachSentenceIsHeldOnlyWhileItIsRead) {
  std::string input = "a " + std::string(Size, 'x') + " c.\r\nd " + std::string(Size, 'y') + " e.\r\n\r\n";
  ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), 100 * MiB + 16 * MiB);
}

// A file can be read again: its long words are not kept, only their places,
// and the report reads them from there. Each word of the four is long here.
TEST(LargeInputTest, LongWordsOfAFileAreReadAgainRatherThanKept) {
  std::string word(Size / 4, 'w');
  std::string input = "a" + word + " b" + word + " c" + word + ".\r\nd" + word + " e" + word + ".\r\n\r\n";
  ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), 16 * MiB, true);
  std::string oneWord = word + word + word + ".\r\n.\r\n\r\n";
  ExpectRun(FIRSTLAST_PATH, oneWord, ReferenceFirstLast(oneWord), 16 * MiB, true);
}

}  // namespace
