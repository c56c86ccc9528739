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
#include "support/RunFolder.h"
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

// Through a pipe, or with fromFile from a file.
void ExpectRun(const std::string& program, const std::string& input, const std::string& expected, long maxMemoryKiB,
               bool fromFile = false) {
  RunFolder folder;
  std::string report = folder.Path("peak_memory");
  std::optional<InputFile> file;
  if (fromFile) file.emplace(input);
  std::vector<std::string> arguments = ProgramCommand(program);
  arguments.insert(arguments.begin(), report);
  Outcome outcome = RunProgram({.program = PEAK_MEMORY_PATH,
                                .arguments = arguments,
                                .inputKind = fromFile ? InputKind::Path : InputKind::Bytes,
                                .input = fromFile ? file->path : input,
                                .timeoutSeconds = 120});
  ExpectNormalRun(outcome, expected);
  long peakKiB = 0;
  std::ifstream(report) >> peakKiB;
  std::printf("%s: peak resident memory %ld KiB\n", program.c_str(), peakKiB);
  // The sanitizers' memory and an emulator's own are not the program's.
  if (!UNDER_ADDRESS_SANITIZER && !UnderEmulator()) {
    EXPECT_GT(peakKiB, 0);
    EXPECT_LE(peakKiB, maxMemoryKiB);
  }
}

TEST(LargeInputTest, ASentenceOfShortWordsRunsInSmallMemory) {
  std::string input = ShortWords();
  ExpectRun(LETTERSETS_PATH, input, ReferenceLetterSets(input), 16 * MiB);
  ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), 16 * MiB);
}

// What firstlast must hold, bytes in KiB, within 5 % and 4 MiB: its words,
// and the segment it is reading.
long Held(std::size_t bytes) { return static_cast<long>(bytes / 1024 + bytes / 1024 / 20) + 4 * MiB; }

// Through a pipe and from a file alike, firstlast holds its words, and no
// more than it must.
TEST(LargeInputTest, AWordOfOneHundredMebibytes) {
  std::string word(Size, 'w');
  for (std::string input : {"a " + word + ".\r\n.\r\n\r\n", word + " b.\r\n.\r\n\r\n"}) {
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "from a file" : "through a pipe");
      ExpectRun(LETTERSETS_PATH, input, ReferenceLetterSets(input), 16 * MiB, fromFile);
      ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), Held(Size), fromFile);
    }
  }
}

// A dropped middle word leaves the segment's memory for the next candidate;
// the one-letter words kept from around it hold none of it.
TEST(LargeInputTest, AWordDroppedInEachSentenceIsHeldOnlyWhileItIsRead) {
  std::string input = "a " + std::string(Size, 'x') + " c.\r\nd " + std::string(Size, 'y') + " e.\r\n\r\n";
  ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), Held(Size));
}

// Each of the four words is long, and one dropped between them: firstlast
// holds the four, from a file as through a pipe.
TEST(LargeInputTest, FourLongWordsAreHeldAndNoMore) {
  std::string word(Size / 4, 'w');
  std::string input = "a" + word + " b" + word + " c" + word + ".\r\nd" + word + " e" + word + ".\r\n\r\n";
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from a file" : "through a pipe");
    ExpectRun(FIRSTLAST_PATH, input, ReferenceFirstLast(input), Held(4 * (Size / 4 + 1)), fromFile);
  }
}

// A held word grows by remapping its pages, never beside a second copy of
// itself, and by half its size: under an address-space limit of 1.75 times
// the word and 48 MiB, a word of each size is held and reported. Growing by
// doubling would run out below the limit just past 256 MiB.
#if !UNDER_ADDRESS_SANITIZER
class AddressSpace : public testing::TestWithParam<std::size_t> {};

TEST_P(AddressSpace, AWordNeedsLittleMoreThanItsSize) {
  if (UnderEmulator()) GTEST_SKIP() << "the emulator does not honour an address-space limit";
  const std::size_t wordSize = GetParam() << 20;
  std::string input = std::string(wordSize, 'w') + " b.\r\n.\r\n\r\n";
  Outcome outcome = RunProgram({.program = FIRSTLAST_PATH,
                                .input = input,
                                .addressSpaceLimit = wordSize / 4 * 7 + (48u << 20),
                                .timeoutSeconds = 120});
  ExpectNormalRun(outcome, ReferenceFirstLast(input));
}

INSTANTIATE_TEST_SUITE_P(Mebibytes, AddressSpace, testing::Values(260, 300, 384, 420),
                         [](const auto& info) { return std::to_string(info.param); });
#endif

}  // namespace
