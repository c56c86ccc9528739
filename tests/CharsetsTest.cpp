// The character sets on buffers, driven directly as the console drives
// them: a decoder never writes past the room it is given, however its set
// expands, and a text handed on in pieces of any size decodes as if whole,
// to what the system's own converter makes of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "charsets/Charsets.h"
#include "support/Charsets.h"
#include "support/Encoding.h"
#include "text/Cp1251.h"

namespace {

using namespace std::string_literals;

// Bytes past the room a decoder is given, which it must leave as they are.
constexpr std::size_t GuardSize = 64;
constexpr unsigned char Guard = 0xA5;

// Decodes bytes as the console does: handed on a piece at a time, the size
// of each from pieceSize, each call into a room of roomSize() bytes, with
// what is left over handed on again with the next piece. Fails the test
// where a call writes past its room, or the decoder stops going on.
std::string DecodeInPieces(const charsets::Charset& charset, const std::string& bytes,
                           const std::function<std::size_t()>& pieceSize,
                           const std::function<std::size_t()>& roomSize) {
  charsets::Decoder decoder;
  charsets::StartDecoding(decoder, charset);
  std::vector<unsigned char> pending, out;
  std::string decoded;
  std::size_t at = 0, calls = 0;
  for (;;) {
    bool atEnd = at == bytes.size();
    std::size_t room = roomSize();
    out.assign(room + GuardSize, Guard);
    const unsigned char* begin = pending.data();
    const unsigned char* in = begin;
    std::size_t count = charsets::Decode(decoder, in, begin + pending.size(), out.data(), room, atEnd);
    EXPECT_LE(count, room);
    for (std::size_t k = room; k < out.size(); ++k) {
      if (out[k] != Guard) {
        ADD_FAILURE() << "written " << k - room + 1 << " bytes past a room of " << room;
        return decoded;
      }
    }
    decoded.append(reinterpret_cast<const char*>(out.data()), count);
    pending.erase(pending.begin(), pending.begin() + (in - begin));
    if (++calls > 4 * bytes.size() + 1000) {
      ADD_FAILURE() << "the decoder stopped going on, " << pending.size() << " bytes left";
      return decoded;
    }
    if (count > 0 || in != begin) continue;
    if (atEnd) break;
    std::size_t piece = std::min(pieceSize(), bytes.size() - at);
    pending.insert(pending.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + piece));
    at += piece;
  }
  EXPECT_TRUE(pending.empty()) << pending.size() << " bytes never decoded";
  return decoded;
}

// What a decoder gives for characters as the system decodes them: each in
// Windows-1251, "?" where it lacks them, an LF not after a CR as CR LF.
std::string Cp1251LineEndsOf(std::u32string_view characters) {
  std::string out;
  char32_t previous = 0;
  for (char32_t code : characters) {
    int byte = text::Cp1251ByteOf(code);
    if (code == U'\n' && previous != U'\r') out += '\r';
    out += byte < 0 ? '?' : static_cast<char>(byte);
    previous = code;
  }
  return out;
}

// The ways of handing a text on that the tests try, with the rooms given.
struct Pieces {
  const char* name;
  std::size_t piece;  // 0 for sizes from 1 to 7 in turn
  std::size_t room;   // 0 for rooms from the least to the least and 100 in turn
};
const Pieces PieceWays[] = {
    {"whole, in the least room", 1 << 30, charsets::MinimumDecodeRoom},
    {"by 1 to 7 bytes", 0, 1 << 16},
    {"by 1 to 7 bytes into rooms of every size", 0, 0},
    {"by 4099 bytes into rooms of every size", 4099, 0},
    {"by 65536 bytes", 65536, 1 << 18},
};

std::string DecodeAs(const Pieces& way, const charsets::Charset& charset, const std::string& bytes) {
  std::size_t step = 0, roomStep = 0;
  return DecodeInPieces(
      charset, bytes, [&] { return way.piece != 0 ? way.piece : 1 + step++ % 7; },
      [&] { return way.room != 0 ? way.room : charsets::MinimumDecodeRoom + roomStep++ % 101; });
}

// --- Texts that expand, or that the system reads its own way -----------------

struct DecodeCase {
  const char* name;
  const char* charset;
  std::string input;
  std::string expected;  // in Windows-1251; empty for what the system's converter gives
};

void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheSameInAnyPiecesAndNeverWritesPastItsRoom) {
  const DecodeCase& row = GetParam();
  charsets::Charset charset;
  if (charsets::FindCharset(row.charset, nullptr, charset) != charsets::Found::Yes)
    GTEST_SKIP() << "this system does not convert " << row.charset;
  std::string expected = row.expected;
  if (expected.empty()) {
    std::u32string characters;
    ASSERT_TRUE(FromCharset(row.charset, row.input, characters)) << "the system refuses the row's text";
    expected = Cp1251LineEndsOf(characters);
  }
  for (const Pieces& way : PieceWays) {
    std::string decoded = DecodeAs(way, charset, row.input);
    ASSERT_EQ(decoded.size(), expected.size()) << way.name;
    ASSERT_TRUE(decoded == expected) << way.name << ": first difference at byte "
                                     << std::mismatch(decoded.begin(), decoded.end(), expected.begin()).first -
                                            decoded.begin();
  }
}

std::string Times(const std::string& piece, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += piece;
  return out;
}

// clang-format off
const DecodeCase DecodeCases[] = {
    // Characters of two code points: か゚ in two bytes, TSCII's syllables of four in one.
    {"LettersWithTheirMarksInShiftJisX0213", "SHIFT_JISX0213", "A" + Times("\x82\xf5", 510) + " b.\nc d.\n\n",
     "A" + Times("??", 510) + " b.\r\nc d.\r\n\r\n"},
    {"ManyLettersWithTheirMarksInShiftJisX0213", "SHIFT_JISX0213", "A" + Times("\x82\xf5", 70000) + " b.\n", ""},
    {"LettersWithTheirMarksInEucJisX0213", "EUC-JISX0213", "A" + Times("\xa4\xf7", 70000) + " b.\n", ""},
    {"SyllablesOfFourInTscii", "TSCII", "A" + Times("\x82", 67064) + " b.\n", ""},
    {"MarkedLettersInBig5Hkscs", "BIG5-HKSCS", "A" + Times("\x88\x62\x88\x64", 40000) + " b.\n", ""},
    {"LineEndsEachDoubled", "KOI8-R", Times("\n", 300000), Times("\r\n", 300000)},
    {"LineEndsEachDoubledInGb18030", "GB18030", Times("\n", 300000), Times("\r\n", 300000)},
    {"LineEndsEachDoubledInUtf16", "UTF-16LE", Times("\n\0"s, 100000), Times("\r\n", 100000)},
    {"LineEndsEachDoubledInUtf32", "UTF-32BE", Times("\0\0\0\n"s, 100000), Times("\r\n", 100000)},
    {"LineEndsEachDoubledInUtf8", "UTF-8", Times("\n", 300000), Times("\r\n", 300000)},
    {"LineEndsEachDoubledInWindows1251", "CP1251", Times("\n", 300000), Times("\r\n", 300000)},
    // Last units that the fast case does not take, each alone.
    {"LastUnitsOutsideTheFastCaseInUtf16", "UTF-16LE", "a\0 \0\xbb\0\xbb\0"s, "a \xbb\xbb"},
    {"LastUnitsOutsideTheFastCaseInUtf32", "UTF-32BE", "\0\0\0a\0\0\0\xbb\0\0\0\xbb"s, "a\xbb\xbb"},
    // GB18030 over its whole range: four bytes from 0x90 on reach past U+2FFFF.
    {"Gb18030AbovePlaneTwo", "GB18030", "x\xa0\x30\x81\x30 y.\n\xe3\x32\x9a\x35.", "x? y.\r\n?."},
    {"Gb18030AbovePlaneTwoAcrossABlock", "GB18030", std::string(131069, 'a') + "\xa0\x30\x81\x30 c.", std::string(131069, 'a') + "? c."},
    {"Gb18030CutShortAbovePlaneTwo", "GB18030", "x\xa0\x30\x81" "A y.\nxA y.\n\n", "x?A y.\r\nxA y.\r\n\r\n"},
    {"Gb18030CutOffAtTheEnd", "GB18030", "a\xe3\x32\x9a", "a?"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, Decoding, testing::ValuesIn(DecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Every listed set against the system's own converter --------------------

class EveryListedSetOnBuffers : public testing::TestWithParam<int> {};
constexpr int ListShards = 16;

// Each set the system converts that is taken: every character it has, read
// whole and in pieces, is what the system's converter makes of them.
TEST_P(EveryListedSetOnBuffers, DecodesEveryCharacterAsTheSystemDoes) {
  std::vector<std::string> names = ListedCharsets();
  ASSERT_GT(names.size(), 20u) << "the system lists its sets";
  int compared = 0;
  for (std::size_t k = static_cast<std::size_t>(GetParam()); k < names.size(); k += ListShards) {
    const std::string& name = names[k];
    charsets::Charset charset;
    if (charsets::FindCharset(name.c_str(), nullptr, charset) != charsets::Found::Yes ||
        charset.kind != charsets::CharsetKind::System)
      continue;
    std::string text;
    std::u32string characters;
    ASSERT_TRUE(EveryCharacterIn(name, text)) << name;
    ASSERT_TRUE(FromCharset(name, text, characters)) << name << ": the system refuses its own characters";
    std::string expected = Cp1251LineEndsOf(characters);
    for (const Pieces& way : {PieceWays[0], PieceWays[2]}) {
      std::string decoded = DecodeAs(way, charset, text);
      ASSERT_TRUE(decoded == expected)
          << name << ", " << way.name << ": first difference at byte "
          << std::mismatch(decoded.begin(), decoded.end(), expected.begin(), expected.end()).first - decoded.begin()
          << " of " << expected.size();
    }
    ++compared;
  }
  std::printf("%d sets compared with the system's converter\n", compared);
}

INSTANTIATE_TEST_SUITE_P(Sets, EveryListedSetOnBuffers, testing::Range(0, ListShards));

}  // namespace
