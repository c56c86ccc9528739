// The character sets through the in-memory console: UTF-8 whose characters fall
// across every place of the reads is decoded as if read whole, and the
// encoder's line ends hold across the writes they are split between.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "charsets/Charsets.h"
#include "console/Console.h"
#include "console/InMemory.h"
#include "support/Charsets.h"
#include "support/Encoding.h"
#include "support/FirstLastRun.h"
#include "support/InMemoryRuns.h"
#include "support/LetterSetsRun.h"
#include "support/PlainScans.h"

namespace {

// Characters of one to four bytes, malformed sequences, byte-order marks at
// the start and inside, line ends of both kinds, and a last character cut
// off by the end of the input.
const std::string Utf8Text =
    "\xEF\xBB\xBF\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0 \xD0\xBC\xD1\x8B\xD0\xBB\xD0\xB0\xE2\x80\x94\xD1\x80\xD0\xB0"
    "\xD0\xBC\xD1\x83\n \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xD0 \xE2\x80 x\r\n"
    "\xEF\xBB\xBF\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xB0 \xD0\xB5\xD0\xBB. \xD0\x81\xD1\x89\xD1\x91\n\xE2\x82";

TEST(ConversionOnMemory, ACharacterSplitAcrossAnyReadIsDecodedAsIfReadWhole) {
  std::string cp1251 = Cp1251FromUtf8Bytes(Utf8Text);
  for (void (*run)() : {RunLetterSetsAfresh, RunFirstLastAfresh}) {
    std::string expected = WithLfLineEnds(Utf8(RunOnMemory(run, cp1251)));
    for (std::size_t readSize = 1; readSize <= Utf8Text.size(); ++readSize) {
      ASSERT_EQ(RunOnMemoryInUtf8(run, Utf8Text, readSize), expected) << "read by " << readSize;
      ASSERT_EQ(WithPlainScans([&] { return RunOnMemoryInUtf8(run, Utf8Text, readSize); }), expected)
          << "with plain scans, read by " << readSize;
    }
  }
}

// A long text of letters, so that the decoder takes whole blocks at a time
// and its blocks meet the reads' ends everywhere.
TEST(ConversionOnMemory, ALongWordOfLettersIsDecodedAcrossItsReads) {
  std::string utf8, cp1251;
  for (int i = 0; i < 5000; ++i) {
    char32_t letter = i % 97 == 0 ? U'Ё' : static_cast<char32_t>(U'А' + i % 64);
    AppendUtf8(utf8, letter);
    cp1251 += Cp1251FromCharacters(std::u32string(1, letter));
  }
  utf8 += ". b c.\n";
  cp1251 += ". b c.\r\n";
  std::string expected = WithLfLineEnds(Utf8(RunOnMemory(RunFirstLastAfresh, cp1251)));
  for (std::size_t readSize : {1u, 2u, 3u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u, 4097u, 65536u})
    ASSERT_EQ(RunOnMemoryInUtf8(RunFirstLastAfresh, utf8, readSize), expected) << "read by " << readSize;
}

// A word longer than a block, so that firstlast reads the blocks after its
// first onto its end, ended at places all over such a block, with what
// follows it (a space, a full stop, byte 26, the next sentence) handed back
// and read as it was.
TEST(ConversionOnMemory, ALongWordReadOntoItsEndIsEndedAnywhere) {
  std::string letters;
  for (int i = 0; i < 450000; ++i) AppendUtf8(letters, static_cast<char32_t>(U'А' + i % 64));
  // In Windows-1251 the word is 2 blocks and more: cut at 300,000 letters and on.
  for (std::size_t cut : {600001u, 700002u, 786432u, 899999u}) {
    for (const char* tail : {" b c. d e.\n", ".x y.\n", "\x1A rest", "\xE2\x80\x94 z. w.\n"}) {
      std::string utf8 = letters.substr(0, cut) + tail;
      std::string expected = WithLfLineEnds(Utf8(RunOnMemory(RunFirstLastAfresh, Cp1251FromUtf8Bytes(utf8))));
      for (std::size_t readSize : {std::size_t{1} << 17, std::size_t{100003}})
        ASSERT_EQ(RunOnMemoryInUtf8(RunFirstLastAfresh, utf8, readSize), expected)
            << "cut at " << cut << ", then " << testing::PrintToString(std::string(tail)) << ", read by " << readSize;
    }
  }
}

// Rare UTF-8 in a word that firstlast keeps, read in pieces of every size
// around the decoder's steps of 32 and 64 bytes: each gives the
// Windows-1251 bytes written here, and is written back in UTF-8.
struct RareWord {
  const char* name;
  std::string utf8;
  std::string cp1251;
};

void PrintTo(const RareWord& word, std::ostream* out) { *out << word.name; }

class RareUtf8 : public testing::TestWithParam<RareWord> {};

TEST_P(RareUtf8, InAKeptWordIsDecodedAsItsBytesSay) {
  const RareWord& word = GetParam();
  std::string expected = WithLfLineEnds(Utf8(RunOnMemory(RunFirstLastAfresh, word.cp1251 + " x.\r\nA B.\r\n\r\n")));
  std::string input = word.utf8 + " x.\nA B.\n\n";
  for (std::size_t readSize : {1u, 2u, 3u, 5u, 31u, 32u, 33u, 63u, 64u, 65u, 65536u}) {
    ASSERT_EQ(RunOnMemoryInUtf8(RunFirstLastAfresh, input, readSize), expected) << "read by " << readSize;
    ASSERT_EQ(WithPlainScans([&] { return RunOnMemoryInUtf8(RunFirstLastAfresh, input, readSize); }), expected)
        << "with plain scans, read by " << readSize;
  }
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string LettersFromErToYa(int count, bool inUtf8) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    int letter = i % 16;  // р to я: U+0440 to U+044F, 0xF0 to 0xFF
    out += inUtf8 ? std::string{'\xD1', static_cast<char>(0x80 + letter)}
                  : std::string(1, static_cast<char>(0xF0 + letter));
  }
  return out;
}

// clang-format off
const RareWord RareWords[] = {
    {"FourBytesAndAStrayTrail", "a\xF0\x9F\x98\x80\x80" "b", "a??b"},
    {"OverlongFourBytes", "a\xF0\x80\x80\x80" "b", "a????b"},
    {"FourBytesBeyondTheLetters", "a\xF1\x80\x80\x80" "b", "a?b"},
    {"Delete", "a\x7F" "b", "a\x7F" "b"},
    {"EightyLettersFromErToYa", LettersFromErToYa(80, true), LettersFromErToYa(80, false)},
    {"LoneLeadAtTheEndOfAStep", Repeated("a", 31) + "\xD0" + Repeated("b", 32), Repeated("a", 31) + "?" + Repeated("b", 32)},
    {"LineEndInsideTheWord", "ab\r\ncd", "ab\r\ncd"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Words, RareUtf8, testing::ValuesIn(RareWords),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-16 in either order, a character or a surrogate pair cut by any read.
TEST(ConversionOnMemory, Utf16IsDecodedAcrossAnyRead) {
  std::string cp1251 = Cp1251("Мама мыла раму.\r\nПапа ел кашу?\r\n");
  std::string little = "\xFF\xFE";
  for (char32_t code : CharactersOf(cp1251.substr(0, cp1251.size() - 3))) {
    little += static_cast<char>(code & 0xFF);
    little += static_cast<char>(code >> 8);
  }
  little += "\x3D\xD8\x00\xDE\n\x00";  // a pair for one character that Windows-1251 lacks
  std::string big;
  for (std::size_t i = 0; i + 1 < little.size(); i += 2) big += std::string{little[i + 1], little[i]};
  std::string expected = RunOnMemoryIn("UTF-16LE", RunFirstLastAfresh, little);
  ASSERT_NE(expected.find("\x3F\x00\x5F\x00\x0A\x00"), std::string::npos) << "the pair is one ?";
  for (std::size_t readSize = 1; readSize <= 9; ++readSize) {
    EXPECT_EQ(RunOnMemoryIn("UTF-16LE", RunFirstLastAfresh, little, readSize), expected) << "read by " << readSize;
    std::string written = RunOnMemoryIn("UTF-16", RunFirstLastAfresh, big, readSize);
    EXPECT_EQ(written, "\xFF\xFE" + expected) << "read by " << readSize;
  }
}

// Every kind of set that is read, with CR LF, a CR alone, an LF alone,
// byte-order marks, malformed sequences and a character cut off at the
// end: read a byte at a time, or in any pieces, it gives what it gives when
// read whole.
struct PiecesCase {
  const char* charset;
  std::string input;
};

void PrintTo(const PiecesCase& row, std::ostream* out) { *out << row.charset; }

class ReadInPieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(ReadInPieces, IsReadAsIfWhole) {
  const PiecesCase& row = GetParam();
  std::string probe;
  if (!InCharset(row.charset, U"я", probe)) GTEST_SKIP() << "this system has no converter for " << row.charset;
  for (void (*run)() : {RunLetterSetsAfresh, RunFirstLastAfresh}) {
    std::string whole = RunOnMemoryIn(row.charset, run, row.input);
    ASSERT_NE(whole, "no such set here") << row.charset;
    for (std::size_t readSize = 1; readSize <= 9; ++readSize)
      ASSERT_EQ(RunOnMemoryIn(row.charset, run, row.input, readSize), whole) << "read by " << readSize;
  }
}

using namespace std::string_literals;

// clang-format off
const PiecesCase PiecesCases[] = {
    {"UTF-8", "\xEF\xBB\xBF" "ab\r\ncd \xD0 e\rf.\ng\nh \xE2\x80" ".\r\n\r\n\xF0\x9F"s},
    {"UTF-16LE", "\xFF\xFE"s + Widened("a\r\nb c\rd.\ne\nf g.\r\n\r\n", 2, false) + "\x00\xD8\x3D"s},
    {"UTF-16", "\xFE\xFF"s + Widened("a\r\nb c\rd.\ne\nf g.\r\n\r\n", 2, true) + "\xD8\x3D\xDE"s},
    {"UTF-16", "\xFF\xFE"s + Widened("a\r\nb c.\n\nd", 2, false)},
    {"UTF-32", "\xFF\xFE\0\0"s + Widened("a\r\nb c\rd.\ne\nf g.\r\n\r\n", 4, false) + "\x00\xD8\x00"s},
#ifdef _WIN32
    {"866", "a\r\nb \xE0\xE1\rc.\nd\ne f.\r\n\r\n\xFF"s},
    {"932", "a\r\nb \x82\xa0\x82 c\x82.\nd\x81\ne f.\r\n\r\n\x82"s},
#else
    {"KOI8-R", "a\r\nb \xC1\xC2\rc.\nd\ne f.\r\n\r\n\xFF"s},
    {"GB18030", "a\r\nb \x84\x31\xa5\x30 \x81\x30" "A\x81.\nd\x81\ne f.\r\n\r\n\x81\x30"s},
    {"EUC-JP", "a\r\nb \x8f\xa1\xa1 \xa4" "a\xa4\xa2.\nd\x8f\ne f.\r\n\r\n\x8f\xa2"s},
    {"SHIFT_JIS", "a\r\nb \x82\xa0\x82 c\x82.\nd\x81\ne f.\r\n\r\n\x82"s},
    {"CP1258", "ab\x81" "c d\xcc.\ne\xec\r\nf g.\r\n\r\nab"s},
#endif
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sets, ReadInPieces, testing::ValuesIn(PiecesCases), [](const auto& info) {
  std::string name = info.param.charset;
  std::erase(name, '-');
  return name + "_" + std::to_string(info.index);
});

// A long word written in UTF-16 spans many writes of the encoder, and
// carries one byte-order mark, at the start.
TEST(ConversionEncoder, WritesOneByteOrderMarkOverManyBlocks) {
  std::string word;
  for (int i = 0; i < 240000; ++i) word += static_cast<char>(i % 64 + 0xC0);
  std::string input = "\xFF\xFE"s + Widened("a ", 2, false);
  for (char32_t code : CharactersOf(word)) input += {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
  input += Widened(".\n.\n\n", 2, false);
  std::string written = RunOnMemoryIn("UTF-16", RunFirstLastAfresh, input);
  ASSERT_GT(written.size(), 2 * 240000u);
  EXPECT_TRUE(written.starts_with("\xFF\xFE"));
  std::size_t marks = 0;
  for (std::size_t at = 0; at + 1 < written.size(); at += 2) marks += written.compare(at, 2, "\xFF\xFE") == 0;
  EXPECT_EQ(marks, 1u);
}

// A single-byte set is read through its chart, a multi-byte one as a
// stream.
TEST(ConversionCharsets, SingleByteSetsAreReadThroughTheirChart) {
  struct Row {
    const char* name;
    bool singleByte;
  };
#ifdef _WIN32
  const Row rows[] = {{"866", true}, {"1252", true}, {"932", false}, {"936", false}};
#else
  const Row rows[] = {{"KOI8-R", true}, {"CP866", true}, {"IBM037", true}, {"GB18030", false}, {"CP1258", false}};
#endif
  for (const Row& row : rows) {
    std::string probe;
    if (!InCharset(row.name, U"я", probe)) {
      std::printf("skipped: this system has no converter for %s\n", row.name);
      continue;
    }
    charsets::Charset charset;
    ASSERT_EQ(charsets::FindCharset(row.name, nullptr, charset), charsets::Found::Yes) << row.name;
    EXPECT_EQ(charset.kind, charsets::CharsetKind::System) << row.name;
    EXPECT_EQ(charset.system.singleByte, row.singleByte) << row.name;
    EXPECT_EQ(charset.system.decoder == nullptr, row.singleByte) << row.name;
  }
}

// A CR LF split between two writes is written as LF, a CR alone as CR, and
// a CR that ends the output goes out at its end.
TEST(ConversionEncoder, KeepsLineEndsWholeAcrossWrites) {
  charsets::Charset utf8;
  utf8.kind = charsets::CharsetKind::Utf8;
  struct Case {
    std::string first, second, written;
  };
  for (const Case& c : {Case{"a\r", "\nb", "a\nb"}, Case{"a\r", "b", "a\rb"}, Case{"a", "\r", "a\r"},
                        Case{"\r\n\r", "\r\n", "\n\r\n"}, Case{"\xC0\r", "\n\x98", "\xD0\x90\n?"}}) {
    charsets::Encoder encoder;
    ASSERT_TRUE(charsets::SetUpEncoder(encoder, utf8, true));
    std::string written;
    unsigned char out[64];
    for (const std::string* part : {&c.first, &c.second}) {
      auto* in = reinterpret_cast<const unsigned char*>(part->data());
      std::size_t size = charsets::Encode(encoder, in, in + part->size(), out, sizeof out);
      written.append(reinterpret_cast<char*>(out), size);
    }
    written.append(reinterpret_cast<char*>(out), charsets::EncodeEnd(encoder, out));
    EXPECT_EQ(written, c.written) << testing::PrintToString(c.first) << " then " << testing::PrintToString(c.second);
  }
}

}  // namespace
