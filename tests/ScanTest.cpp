// Each scan over a buffered run against the plain loop of one byte a step
// that is its contract, at every run length up to a few vector widths and at
// every alignment of the run's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "Recoding.h"
#include "support/Encoding.h"
#include "text/Cp1251.h"
#include "text/Forms.h"
#include "text/Scan.h"

namespace {

using text::ByteSet;

constexpr unsigned char Sought = ' ';
constexpr unsigned char Other = 0xE0;  // a second sought byte, for the scans that look for either of two

// The plain loops.
const unsigned char* PlainFind(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (begin != end && *begin != c) ++begin;
  return begin;
}
const unsigned char* PlainFindEither(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                     unsigned char b) {
  while (begin != end && *begin != a && *begin != b) ++begin;
  return begin;
}
const unsigned char* PlainFindAny(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                  unsigned char b, unsigned char c) {
  while (begin != end && *begin != a && *begin != b && *begin != c) ++begin;
  return begin;
}
const unsigned char* PlainSkip(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (begin != end && *begin == c) ++begin;
  return begin;
}
const unsigned char* PlainAfterLast(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] != c) --end;
  return end;
}
const unsigned char* PlainTrim(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  while (end != begin && end[-1] == c) --end;
  return end;
}

// Runs where the sought byte is rare, common, or almost everything, so that
// each scan meets its answer early, late, in every lane and not at all; and
// bytes that differ from the sought one in a single bit, or only in the top
// bit, which a faulty mask or borrow would take for it.
std::vector<unsigned char> RandomRun(std::mt19937& random, std::size_t length, int soughtPercent) {
  constexpr unsigned char NearMisses[] = {Sought ^ 1, Sought ^ 0x80, Sought - 1, 0x00, 0xFF, 0x80, 0xA0, 0xE0};
  std::vector<unsigned char> run(length);
  for (auto& byte : run) {
    int roll = static_cast<int>(random() % 100);
    if (roll < soughtPercent)
      byte = Sought;
    else if (roll % 2)
      byte = NearMisses[random() % sizeof NearMisses];
    else
      byte = static_cast<unsigned char>(random());
  }
  return run;
}

// Whether the processor has the vector forms' instructions, as the system
// reports them (on Linux, the flags in /proc/cpuinfo), whatever a test has
// set the forms to; false where no vector forms are built.
#if defined(TEXT_AVX2_FORMS) && defined(__linux__)
bool CpuFlags(std::initializer_list<const char*> flags) {
  std::ifstream cpus("/proc/cpuinfo");
  for (std::string line; std::getline(cpus, line);) {
    if (!line.starts_with("flags")) continue;
    line += " ";
    for (const char* flag : flags)
      if (line.find(std::string(" ") + flag + " ") == std::string::npos) return false;
    return true;
  }
  return false;
}
bool ProcessorForms() { return CpuFlags({"avx2"}); }
#elif defined(TEXT_AVX2_FORMS)
bool ProcessorForms() { return __builtin_cpu_supports("avx2"); }
#else
bool ProcessorForms() { return false; }
#endif

// The program takes the vector forms by itself wherever the processor has
// them, and only there.
TEST(ScanForms, AreChosenAtStartAsTheProcessorHasThem) { EXPECT_EQ(text::forms::Avx2, ProcessorForms()); }

// The forms follow the processor's features: AVX2's where it has AVX2.
TEST(ScanForms, FollowTheProcessorsFeatures) {
  struct Row {
    const char* processor;
    text::forms::ProcessorFeatures has;
    bool avx2;
  };
  const Row rows[] = {{"no vector instructions", {}, false}, {"Haswell", {.avx2 = true}, true}};
  for (const Row& row : rows) {
    text::forms::ChosenForms chosen = text::forms::Choose(row.has);
#ifdef TEXT_AVX2_FORMS
    EXPECT_EQ(chosen.avx2, row.avx2) << row.processor;
#else
    EXPECT_FALSE(chosen.avx2) << row.processor << ": no vector forms are built";
#endif
  }
}

// Each test runs twice: with the plain forms that run where the processor
// has no vector instructions, and with the vector forms where it has them.
enum class Forms { Plain, Avx2 };

class Scans : public testing::TestWithParam<Forms> {
 protected:
  void SetUp() override {
    if (GetParam() == Forms::Avx2 && !ProcessorForms()) GTEST_SKIP() << "this processor has no AVX2";
    text::forms::Avx2 = GetParam() == Forms::Avx2;
  }
  void TearDown() override { text::forms::Avx2 = ProcessorForms(); }
};

INSTANTIATE_TEST_SUITE_P(Forms, Scans, testing::Values(Forms::Plain, Forms::Avx2),
                         [](const auto& info) { return info.param == Forms::Plain ? "Plain" : "Avx2"; });

TEST_P(Scans, EachScanIsItsPlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random(1251);
  constexpr std::size_t Alignments = 64;
  for (int soughtPercent : {0, 2, 50, 98, 100}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t offset = 0; offset < Alignments; ++offset) {
        std::vector<unsigned char> buffer = RandomRun(random, Alignments + length, soughtPercent);
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", " << soughtPercent
                                        << "% sought");
        ASSERT_EQ(text::FindByte(begin, end, Sought), PlainFind(begin, end, Sought));
        ASSERT_EQ(text::FindEitherByte(begin, end, Sought, Other), PlainFindEither(begin, end, Sought, Other));
        ASSERT_EQ(text::FindEitherByte(begin, end, Other, Sought), PlainFindEither(begin, end, Other, Sought));
        ASSERT_EQ(text::FindAnyByte(begin, end, Sought, Other, 0xFF), PlainFindAny(begin, end, Sought, Other, 0xFF));
        ASSERT_EQ(text::FindAnyByte(begin, end, 0x80, 0xA0, Sought), PlainFindAny(begin, end, 0x80, 0xA0, Sought));
        ASSERT_EQ(text::SkipByte(begin, end, Sought), PlainSkip(begin, end, Sought));
        ASSERT_EQ(text::AfterLastByte(begin, end, Sought), PlainAfterLast(begin, end, Sought));
        ASSERT_EQ(text::TrimByte(begin, end, Sought), PlainTrim(begin, end, Sought));
      }
    }
  }
}

// One byte that differs from all the others, at every place of runs long
// enough for the loops that take 128 bytes a step: at the first byte of such
// a step above all, where a faulty test of the step's matches would miss it.
TEST_P(Scans, ALoneByteIsFoundAtEveryPlaceOfALongRun) {
  for (std::size_t length : {128u, 129u, 160u, 255u, 256u, 257u, 300u, 520u}) {
    for (std::size_t offset : {0u, 1u, 31u}) {
      for (std::size_t at = 0; at < length; ++at) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", at " << at);
        std::vector<unsigned char> buffer(offset + length, 'x');
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        buffer[offset + at] = Sought;
        ASSERT_EQ(text::FindEitherByte(begin, end, Sought, Other), PlainFindEither(begin, end, Sought, Other));
        ASSERT_EQ(text::FindAnyByte(begin, end, Other, 0x80, Sought), PlainFindAny(begin, end, Other, 0x80, Sought));
        ASSERT_EQ(text::AfterLastByte(begin, end, Sought), PlainAfterLast(begin, end, Sought));
        std::fill(buffer.begin(), buffer.end(), Sought);
        buffer[offset + at] = 'x';
        ASSERT_EQ(text::SkipByte(begin, end, Sought), PlainSkip(begin, end, Sought));
        ASSERT_EQ(text::TrimByte(begin, end, Sought), PlainTrim(begin, end, Sought));
      }
    }
  }
}

TEST_P(Scans, EmptyRunsWithNullEndsAreEmpty) {
  const unsigned char* none = nullptr;
  EXPECT_EQ(text::FindByte(none, none, Sought), none);
  EXPECT_EQ(text::FindEitherByte(none, none, Sought, Other), none);
  EXPECT_EQ(text::FindAnyByte(none, none, Sought, Other, 0), none);
  EXPECT_EQ(text::SkipByte(none, none, Sought), none);
  EXPECT_EQ(text::AfterLastByte(none, none, Sought), none);
  EXPECT_EQ(text::TrimByte(none, none, Sought), none);
  ByteSet seen{};
  EXPECT_EQ(text::MarkBytesUntil(seen, none, none, ByteSet{}), none);
  EXPECT_EQ(text::MarkBytesAfterLast(seen, none, none, Sought), none);
  EXPECT_EQ(seen, ByteSet{});
}

// Marking starts from sets already holding some bytes, over runs whose bytes
// come from a few values (mostly present at once) or from all 256 (new bytes
// in every block), with the stop byte rare, common or absent, and at times
// already in the set.
TEST_P(Scans, MarkingIsThePlainLoop) {
  std::mt19937 random(866);
  for (int alphabet : {1, 3, 40, 256}) {
    for (std::size_t length = 0; length <= 300; ++length) {
      for (std::size_t offset = 0; offset < 64; offset += 7) {
        std::vector<unsigned char> buffer(64 + length);
        auto base = static_cast<unsigned char>(random());
        for (auto& byte : buffer) byte = static_cast<unsigned char>(base + random() % alphabet);
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        // A stop byte from the run itself, so that it is met early or late, or one that is not in it.
        unsigned char stop =
            length > 0 && random() % 3 ? begin[random() % length] : static_cast<unsigned char>(base - 1);
        ByteSet start{};
        for (int i = 0; i < 8; ++i) start[random() % 256] = true;
        // A set that already holds the stop byte must still stop there.
        if (random() % 4 == 0) start[stop] = true;
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", alphabet " << alphabet
                                        << ", stop " << int{stop});

        // Forwards, with one to three stop bytes, the others from the run too.
        ByteSet stops{};
        stops[stop] = true;
        for (int more = static_cast<int>(random() % 3); more > 0 && length > 0; --more)
          stops[begin[random() % length]] = true;
        ByteSet expected = start;
        const unsigned char* until = begin;
        for (; until != end && !stops[*until]; ++until) expected[*until] = true;
        ByteSet marked = start;
        ASSERT_EQ(text::MarkBytesUntil(marked, begin, end, stops), until);
        ASSERT_EQ(marked, expected);

        expected = start;
        const unsigned char* after = end;
        for (; after != begin && after[-1] != stop; --after) expected[after[-1]] = true;
        marked = start;
        ASSERT_EQ(text::MarkBytesAfterLast(marked, begin, end, stop), after);
        ASSERT_EQ(marked, expected);
      }
    }
  }
}

// A long run that meets its new bytes one at a time, far apart: each block
// holding one must be marked, and the blocks after it tested against the
// grown set, in both directions.
TEST_P(Scans, MarkingFindsEachNewByteOfALongRun) {
  std::vector<unsigned char> run(256 * 97, 'a');
  for (int b = 0; b < 256; ++b)
    if (b != ' ') run[static_cast<std::size_t>(b) * 97 + b % 61] = static_cast<unsigned char>(b);
  ByteSet all;
  all.fill(true);
  all[' '] = false;
  ByteSet seen{};
  ByteSet stops{};
  stops[' '] = true;
  EXPECT_EQ(text::MarkBytesUntil(seen, run.data(), run.data() + run.size(), stops), run.data() + run.size());
  EXPECT_EQ(seen, all);
  seen = {};
  EXPECT_EQ(text::MarkBytesAfterLast(seen, run.data(), run.data() + run.size(), ' '), run.data());
  EXPECT_EQ(seen, all);
}

// The Windows-1251 byte of a code point of the Cyrillic block, from the
// tests' own chart, or "?" where the code page lacks it.
unsigned char CyrillicByte(char32_t code) {
  for (int c = 0x80; c < 0x100; ++c)
    if (Cp1251CodePoint(static_cast<unsigned char>(c)) == code) return static_cast<unsigned char>(c);
  return '?';
}

// The plain loop of DecodeCyrillicUtf8, restated: ASCII as it is (an LF only
// after a CR of the run), a lead byte 0xD0 or 0xD1 with a trail byte as the
// Cyrillic block's byte.
void PlainDecodeCyrillic(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
  const unsigned char* begin = in;
  while (in != end) {
    if (*in < 0x80 && (*in != '\n' || (in != begin && in[-1] == '\r'))) {
      *out++ = *in++;
    } else if ((*in == 0xD0 || *in == 0xD1) && end - in >= 2 && in[1] >= 0x80 && in[1] < 0xC0) {
      *out++ = CyrillicByte(0x400 + (*in - 0xD0) * 64 + (in[1] - 0x80));
      in += 2;
    } else {
      return;
    }
  }
}

// UTF-8 made of pieces that the fast case takes (ASCII, CR LF, the letters,
// Ё and ё, the block's other characters), mostly, and of pieces it stops at
// (LF alone, characters outside the block, a lead byte without its trail
// byte, a trail byte alone), rarely, commonly or never; a cut at any length
// splits a two-byte letter at times.
std::vector<unsigned char> RandomUtf8(std::mt19937& random, std::size_t length, int stopPercent) {
  static const std::vector<std::vector<unsigned char>> Taken = {
      {0x0D, 0x0A}, {'a'},        {' '},        {'.'},        {'\r'},       {0x1A},       {0x7F},
      {0xD0, 0x90}, {0xD0, 0xBF}, {0xD1, 0x80}, {0xD1, 0x8F}, {0xD0, 0x81}, {0xD1, 0x91}, {0xD0, 0x80},
      {0xD0, 0x8F}, {0xD1, 0x90}, {0xD1, 0x92}, {0xD1, 0xBF}, {0xD0, 0xB5}};
  static const std::vector<std::vector<unsigned char>> Stops = {
      {'\n'}, {0xE2, 0x80, 0x94}, {0xD0},       {0xD0, 'a'},  {0x80},
      {0xBF}, {0xC3, 0xA9},       {0xD2, 0x90}, {0xCF, 0x80}, {0xF0, 0x9F, 0x98, 0x80}};
  std::vector<unsigned char> run;
  while (run.size() < length) {
    const auto& pieces = static_cast<int>(random() % 100) < stopPercent ? Stops : Taken;
    const auto& piece = pieces[random() % pieces.size()];
    run.insert(run.end(), piece.begin(), piece.end());
  }
  run.resize(length);
  return run;
}

TEST_P(Scans, DecodingCyrillicUtf8IsItsPlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random(20866);
  for (int stopPercent : {0, 1, 10, 50}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t offset = 0; offset < 64; offset += 3) {
        std::vector<unsigned char> buffer = RandomUtf8(random, 64 + length, stopPercent);
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", " << stopPercent
                                        << "% stops");
        // Room for exactly as many bytes as the run, as the contract allows.
        std::vector<unsigned char> decoded(std::max<std::size_t>(length, 1)), expected(decoded.size());
        const unsigned char* in = begin;
        unsigned char* out = decoded.data();
        charsets::DecodeCyrillicUtf8(in, end, out);
        const unsigned char* plainIn = begin;
        unsigned char* plainOut = expected.data();
        PlainDecodeCyrillic(plainIn, end, plainOut);
        ASSERT_EQ(in - begin, plainIn - begin);
        ASSERT_EQ(out - decoded.data(), plainOut - expected.data());
        ASSERT_TRUE(std::equal(decoded.data(), out, expected.data()));
      }
    }
  }
}

// Letters alone, as a long word gives them, with their pairs of bytes in
// either place within the blocks (after an ASCII byte or not), and a stop at
// times.
TEST_P(Scans, DecodingARunOfLettersIsItsPlainLoop) {
  std::mt19937 random(1251866);
  for (std::size_t length = 0; length <= 300; ++length) {
    for (int start : {0, 1}) {
      std::vector<unsigned char> buffer;
      if (start) buffer.push_back('a');
      while (buffer.size() < length) {
        unsigned pick = random() % 66;
        if (pick < 64) {
          buffer.push_back(pick < 48 ? 0xD0 : 0xD1);
          buffer.push_back(static_cast<unsigned char>(pick < 48 ? 0x90 + pick : 0x80 + pick - 48));
        } else {
          buffer.push_back(pick == 64 ? 0xD0 : 0xD1);
          buffer.push_back(pick == 64 ? 0x81 : 0x91);
        }
        if (random() % 500 == 0) buffer.push_back('\n');
      }
      buffer.resize(length);
      SCOPED_TRACE(testing::Message() << "length " << length << ", start " << start);
      std::vector<unsigned char> decoded(std::max<std::size_t>(length, 1)), expected(decoded.size());
      const unsigned char* in = buffer.data();
      unsigned char* out = decoded.data();
      charsets::DecodeCyrillicUtf8(in, buffer.data() + length, out);
      const unsigned char* plainIn = buffer.data();
      unsigned char* plainOut = expected.data();
      PlainDecodeCyrillic(plainIn, buffer.data() + length, plainOut);
      ASSERT_EQ(in - buffer.data(), plainIn - buffer.data());
      ASSERT_EQ(out - decoded.data(), plainOut - expected.data());
      ASSERT_TRUE(std::equal(decoded.data(), out, expected.data()));
    }
  }
}

// The plain loop of DecodeCyrillicUtf16 and DecodeCyrillicUtf32, restated,
// by code units of Size bytes: ASCII as it is (an LF only after a CR of the
// run), a unit of the Cyrillic block as its byte of the tests' own chart, or
// "?" where the code page lacks it.
template <int Size>
void PlainDecodeCyrillicUnits(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian) {
  char32_t before = 0;
  for (; end - in >= Size; in += Size) {
    char32_t unit = 0;
    for (int k = 0; k < Size; ++k)
      unit |= static_cast<char32_t>(in[bigEndian ? k : Size - 1 - k]) << (8 * (Size - 1 - k));
    if (unit < 0x80 && (unit != '\n' || before == '\r')) {
      *out++ = static_cast<unsigned char>(unit);
    } else if (unit >= 0x400 && unit < 0x480) {
      *out++ = CyrillicByte(unit);
    } else {
      return;
    }
    before = unit;
  }
}

// UTF-16 of units the fast case takes (ASCII, CR LF, the letters, Ё and ё,
// the block's other characters), mostly, and of units it stops at (LF
// alone, units beside the block or differing from one of it in the high
// byte, surrogates), rarely, commonly or never; a cut at an odd length
// leaves a last odd byte.
std::vector<unsigned char> RandomUtf16(std::mt19937& random, std::size_t length, int stopPercent, bool bigEndian) {
  // The vector form takes a step of ASCII and letters whole; the block's
  // other characters, rarer, only a unit at a time.
  static const std::vector<std::vector<char32_t>> Taken = {{'\r', '\n'}, {'a'},   {' '},   {'.'},   {'\r'},
                                                           {0x1A},       {0x7F},  {0x410}, {0x43F}, {0x440},
                                                           {0x44F},      {0x401}, {0x451}, {0x435}};
  static const std::vector<std::vector<char32_t>> OthersOfTheBlock = {{0x400}, {0x40F}, {0x450}, {0x452}, {0x47F}};
  static const std::vector<std::vector<char32_t>> Stops = {{'\n'},           {0x2014}, {0x80},   {0x3FF},  {0x480},
                                                           {0xD83D, 0xDE00}, {0x100},  {0x4410}, {0xFF10}, {0x8041}};
  std::vector<unsigned char> run;
  while (run.size() < length) {
    int roll = static_cast<int>(random() % 100);
    const auto& pieces = roll < stopPercent ? Stops : roll < stopPercent + 2 ? OthersOfTheBlock : Taken;
    for (char32_t unit : pieces[random() % pieces.size()]) {
      run.push_back(static_cast<unsigned char>(bigEndian ? unit >> 8 : unit));
      run.push_back(static_cast<unsigned char>(bigEndian ? unit : unit >> 8));
    }
  }
  run.resize(length);
  return run;
}

// A decoder by code units of unit bytes held to its plain loop: runs of
// units made by run, in both orders, with stops rare to common, at every
// length up to longest (in steps that grow by growth percent of the
// length) and at every alignment, into room for exactly as many bytes as
// the run has units.
using UnitDecoder = void (*)(const unsigned char*&, const unsigned char*, unsigned char*&, bool);
using UnitRun = std::vector<unsigned char> (*)(std::mt19937&, std::size_t, int, bool);

void ExpectUnitDecoderIsItsPlainLoop(std::size_t unit, std::mt19937 random, std::size_t longest, std::size_t growth,
                                     UnitRun run, UnitDecoder form, UnitDecoder plain) {
  for (bool bigEndian : {false, true}) {
    for (int stopPercent : {0, 1, 10, 50}) {
      for (std::size_t length = 0; length <= longest; length += 1 + length * growth / 100) {
        for (std::size_t offset = 0; offset < 64; offset += 7) {
          std::vector<unsigned char> buffer = run(random, 64 + length, stopPercent, bigEndian);
          const unsigned char* begin = buffer.data() + offset;
          const unsigned char* end = begin + length;
          SCOPED_TRACE(testing::Message() << (bigEndian ? "big" : "little") << "-endian, length " << length
                                          << ", offset " << offset << ", " << stopPercent << "% stops");
          std::vector<unsigned char> decoded(std::max<std::size_t>(length / unit, 1)), expected(decoded.size());
          const unsigned char* in = begin;
          unsigned char* out = decoded.data();
          form(in, end, out, bigEndian);
          const unsigned char* plainIn = begin;
          unsigned char* plainOut = expected.data();
          plain(plainIn, end, plainOut, bigEndian);
          ASSERT_EQ(in - begin, plainIn - begin);
          ASSERT_EQ(out - decoded.data(), plainOut - expected.data());
          ASSERT_TRUE(std::equal(decoded.data(), out, expected.data()));
        }
      }
    }
  }
}

TEST_P(Scans, DecodingCyrillicUtf16IsItsPlainLoopAtEveryLengthAndAlignment) {
  ExpectUnitDecoderIsItsPlainLoop(2, std::mt19937(1200), 300, 0, RandomUtf16, charsets::DecodeCyrillicUtf16,
                                  PlainDecodeCyrillicUnits<2>);
}

// UTF-32 of the units that UTF-16's fast case takes and stops at, and of
// units past U+FFFF that would narrow to one of those (U+10041, U+80000041)
// or to none: a cut at a length that is no multiple of four leaves one to
// three bytes.
std::vector<unsigned char> RandomUtf32(std::mt19937& random, std::size_t length, int stopPercent, bool bigEndian) {
  static const std::vector<char32_t> Taken = {'\r',  '\n',  'a',   ' ',   '.',   0x1A,  0x7F,
                                              0x410, 0x43F, 0x440, 0x44F, 0x401, 0x451, 0x435};
  static const std::vector<char32_t> OthersOfTheBlock = {0x400, 0x40F, 0x450, 0x452, 0x47F};
  static const std::vector<char32_t> Stops = {'\n',    0x2014,  0x80,       0x3FF,      0x480,      0x1F600,
                                              0x10041, 0x10410, 0x80000041, 0xFFFF0041, 0x00410041, 0xD83D};
  std::vector<unsigned char> run;
  while (run.size() < length) {
    int roll = static_cast<int>(random() % 100);
    const auto& units = roll < stopPercent ? Stops : roll < stopPercent + 2 ? OthersOfTheBlock : Taken;
    char32_t unit = units[random() % units.size()];
    if (unit == '\r' && random() % 2) unit = '\n';  // CR LF, and a CR alone
    for (int k = 0; k < 4; ++k) run.push_back(static_cast<unsigned char>(unit >> (8 * (bigEndian ? 3 - k : k))));
  }
  run.resize(length);
  return run;
}

TEST_P(Scans, DecodingCyrillicUtf32IsItsPlainLoopAtEveryLengthAndAlignment) {
  ExpectUnitDecoderIsItsPlainLoop(4, std::mt19937(3200), 600, 1, RandomUtf32, charsets::DecodeCyrillicUtf32,
                                  PlainDecodeCyrillicUnits<4>);
}

// A map of a single-byte set as an EBCDIC one has it: every byte to another
// but some to themselves, two bytes to LF and two to CR, so that a map read
// by the wrong row, column or lane, or an LF found among the raw bytes rather
// than the decoded ones, shows.
charsets::ByteMap ShuffledMap(std::mt19937& random) {
  charsets::ByteMap map{};
  for (int byte = 0; byte < 256; ++byte) map.of[byte] = static_cast<unsigned char>(byte);
  std::shuffle(map.of + 0x40, map.of + 256, random);
  std::shuffle(map.of, map.of + 0x40, random);
  for (int byte : {0x25, 0x15}) map.of[byte] = '\n';
  for (int byte : {0x0D, 0xF3}) map.of[byte] = '\r';
  map.of['\n'] = 0x85;
  return map;
}

TEST_P(Scans, DecodingThroughAMapIsItsPlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random(20866);
  charsets::ByteMap map = ShuffledMap(random);
  std::vector<unsigned char> lineFeeds, carriageReturns, others;
  for (int byte = 0; byte < 256; ++byte)
    (map.of[byte] == '\n'   ? lineFeeds
     : map.of[byte] == '\r' ? carriageReturns
                            : others)
        .push_back(static_cast<unsigned char>(byte));
  for (int lineEndPercent : {0, 1, 10, 50}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t offset = 0; offset < 64; offset += 5) {
        std::vector<unsigned char> buffer(64 + length);
        for (auto& byte : buffer) {
          if (static_cast<int>(random() % 100) >= lineEndPercent)
            byte = others[random() % others.size()];
          else if (random() % 3 == 0)
            byte = lineFeeds[random() % lineFeeds.size()];
          else
            byte = carriageReturns[random() % carriageReturns.size()];
          // A CR LF mostly, as a text has its line ends.
          if (&byte != buffer.data() && map.of[(&byte)[-1]] == '\r' && random() % 4 != 0)
            byte = lineFeeds[random() % lineFeeds.size()];
        }
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", " << lineEndPercent
                                        << "% line ends");
        std::vector<unsigned char> decoded(std::max<std::size_t>(length, 1)), expected(decoded.size());
        const unsigned char* in = begin;
        unsigned char* out = decoded.data();
        charsets::DecodeBytes(in, end, out, map);
        // The plain loop: each byte through the map, up to an LF alone.
        const unsigned char* plainIn = begin;
        unsigned char* plainOut = expected.data();
        for (; plainIn != end; ++plainIn) {
          if (map.of[*plainIn] == '\n' && (plainIn == begin || map.of[plainIn[-1]] != '\r')) break;
          *plainOut++ = map.of[*plainIn];
        }
        ASSERT_EQ(in - begin, plainIn - begin);
        ASSERT_EQ(out - decoded.data(), plainOut - expected.data());
        ASSERT_TRUE(std::equal(decoded.data(), out, expected.data()));
      }
    }
  }
}

// Every byte but CR through a shuffled map, with CR at times, so that a byte
// looked up in the wrong row, column or lane, or a stop missed in a lane,
// shows.
TEST_P(Scans, EncodingThroughAMapIsItsPlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random(20866);
  charsets::ByteMap map = ShuffledMap(random);
  for (int stopPercent : {0, 1, 10}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t offset = 0; offset < 64; offset += 5) {
        std::vector<unsigned char> buffer(64 + length);
        for (auto& byte : buffer) {
          byte = static_cast<unsigned char>(random());
          if (byte == '\r' || static_cast<int>(random() % 100) < stopPercent) byte = random() % 2 ? '\r' : 0x8D;
        }
        const unsigned char* begin = buffer.data() + offset;
        const unsigned char* end = begin + length;
        SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", " << stopPercent
                                        << "% stops");
        std::vector<unsigned char> encoded(std::max<std::size_t>(length, 1)), expected(encoded.size());
        const unsigned char* in = begin;
        unsigned char* out = encoded.data();
        charsets::EncodeBytes(in, end, out, map);
        const unsigned char* plainIn = begin;
        unsigned char* plainOut = expected.data();
        for (; plainIn != end && *plainIn != '\r'; ++plainIn) *plainOut++ = map.of[*plainIn];
        ASSERT_EQ(in - begin, plainIn - begin);
        ASSERT_EQ(out - encoded.data(), plainOut - expected.data());
        ASSERT_TRUE(std::equal(encoded.data(), out, expected.data()));
      }
    }
  }
}

// Runs of letters (Ё and ё among them) and runs of ASCII of every length,
// so that blocks of each alone and of both come, with a stop at times: CR,
// and bytes just beside the letters (0xBF, 0xA7, 0xB9) or above ASCII; in
// UTF-8 and in UTF-16 of both orders.
TEST_P(Scans, EncodingUtf8AndUtf16IsItsPlainLoopAtEveryLengthAndAlignment) {
  std::mt19937 random(65001);
  constexpr unsigned char Stops[] = {'\r', 0xBF, 0x80, 0xA7, 0xB9, 0x98};
  constexpr unsigned char Ascii[] = {'a', ' ', '.', '\n', 0x00, 0x7F, 0x1A, 0x0C, 0x0E};
  enum class Form { Utf8, Utf16Le, Utf16Be };
  for (Form form : {Form::Utf8, Form::Utf16Le, Form::Utf16Be}) {
    for (int stopPercent : {0, 1, 10}) {
      for (std::size_t length = 0; length <= 200; ++length) {
        for (std::size_t offset = 0; offset < 64; offset += 5) {
          std::vector<unsigned char> buffer;
          while (buffer.size() < 64 + length) {
            std::size_t run = 1 + random() % 80;
            bool letters = random() % 2 == 0;
            for (std::size_t i = 0; i < run; ++i)
              buffer.push_back(letters ? (random() % 20 == 0 ? (random() % 2 ? 0xA8 : 0xB8)
                                                             : static_cast<unsigned char>(0xC0 + random() % 64))
                                       : Ascii[random() % sizeof Ascii]);
            if (static_cast<int>(random() % 100) < stopPercent) buffer.push_back(Stops[random() % sizeof Stops]);
          }
          const unsigned char* begin = buffer.data() + offset;
          const unsigned char* end = begin + length;
          SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", length " << length << ", offset "
                                          << offset << ", " << stopPercent << "% stops");
          std::vector<unsigned char> encoded(std::max<std::size_t>(2 * length, 1)), expected(encoded.size());
          const unsigned char* in = begin;
          unsigned char* out = encoded.data();
          if (form == Form::Utf8)
            charsets::EncodeUtf8(in, end, out);
          else
            charsets::EncodeUtf16(in, end, out, form == Form::Utf16Be);
          // The plain loop: ASCII but CR, and each letter, as its code
          // point from the tests' own chart, in two bytes.
          const unsigned char* plainIn = begin;
          unsigned char* plainOut = expected.data();
          for (; plainIn != end; ++plainIn) {
            bool ascii = *plainIn < 0x80 && *plainIn != '\r';
            if (!ascii && *plainIn < 0xC0 && *plainIn != 0xA8 && *plainIn != 0xB8) break;
            char32_t code = Cp1251CodePoint(*plainIn);
            if (form == Form::Utf8 && ascii) {
              *plainOut++ = *plainIn;
            } else if (form == Form::Utf8) {
              *plainOut++ = static_cast<unsigned char>(0xC0 | (code >> 6));
              *plainOut++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            } else {
              bool bigEndian = form == Form::Utf16Be;
              *plainOut++ = static_cast<unsigned char>(bigEndian ? code >> 8 : code);
              *plainOut++ = static_cast<unsigned char>(bigEndian ? code : code >> 8);
            }
          }
          ASSERT_EQ(in - begin, plainIn - begin);
          ASSERT_EQ(out - encoded.data(), plainOut - expected.data());
          ASSERT_TRUE(std::equal(encoded.data(), out, expected.data()));
        }
      }
    }
  }
}

}  // namespace
