// The built programs with --encoding, as processes: a text in another
// character set gives, byte for byte, the run on its Windows-1251 form with
// that run's output in the same set again; and the option's usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/Charsets.h"
#include "support/Encoding.h"
#include "support/Process.h"

namespace {

const std::string LetterSets = LETTERSETS_PATH;
const std::string FirstLast = FIRSTLAST_PATH;

// Whether the set has the character, as the system converts it: a text in
// the set can hold only those.
bool HasCharacter(const std::string& charset, char32_t code) {
  static std::map<std::pair<std::string, char32_t>, bool> known;
  auto [entry, added] = known.try_emplace({charset, code}, false);
  if (added) {
    std::string one;
    entry->second = InCharset(charset, std::u32string(1, code), one) && (one != "?" || code == U'?');
  }
  return entry->second;
}

// Russian letters of both cases with Ё and ё, spaces and full stops above
// all, so that sentences have words; line ends of both kinds; characters
// that Windows-1251 lacks (box drawing, which KOI8-R and CP866 have; others
// only UTF-8 has, of two, three and four bytes); and, rarely, byte 26. A
// long text is two sentences of long words, spaces rare and full stops only
// at their ends, so that the words kept span many reads.
std::u32string RandomCharacters(std::mt19937& random, const std::string& charset, std::size_t length) {
  static const std::u32string Letters = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  static const std::u32string Others = U"\r\n\r\n\n?x9─░√éЂ€—“中😀";
  bool longWords = length > 10000;
  std::u32string characters;
  while (characters.size() < length) {
    unsigned roll = random() % (longWords ? 10000 : 100);
    char32_t code = longWords   ? (roll < 8000   ? Letters[random() % Letters.size()]
                                   : roll < 8003 ? U' '
                                                 : Others[random() % Others.size()])
                    : roll < 60 ? Letters[random() % Letters.size()]
                    : roll < 80 ? U' '
                    : roll < 86 ? U'.'
                    : roll < 99 ? Others[random() % Others.size()]
                                : U'\x1A';
    if (longWords && characters.size() == length / 2) code = U'.';
    if (HasCharacter(charset, code)) characters += code;
  }
  if (longWords) characters += U".\n\n";
  return characters;
}

// Malformed UTF-8, put between characters: trail bytes alone, sequences cut
// short, overlong forms, surrogates, bytes that never start one.
const char* const MalformedPieces[] = {"\x80", "\xBF",     "\xC0\x80",     "\xD0",
                                       "\xD1", "\xE2\x80", "\xF0\x9F\x98", "\xED\xA0\x80",
                                       "\xFF", "\xF5\x80", "\xE0\x80\x80", "\xF4\x90\x80\x80"};

struct Encoded {
  std::string bytes;   // the text in the set
  std::string cp1251;  // what the programs make of it
};

Encoded RandomText(std::mt19937& random, const std::string& charset, std::size_t length) {
  std::u32string characters = RandomCharacters(random, charset, length);
  Encoded text;
  if (charset != "UTF-8") {
    EXPECT_TRUE(InCharset(charset, characters, text.bytes));
    text.cp1251 = Cp1251FromCharacters(characters);
    return text;
  }
  if (random() % 3 == 0) text.bytes = "\xEF\xBB\xBF";
  for (char32_t code : characters) {
    if (random() % 40 == 0) text.bytes += MalformedPieces[random() % std::size(MalformedPieces)];
    AppendUtf8(text.bytes, code);
  }
  text.cp1251 = Cp1251FromUtf8Bytes(text.bytes);
  return text;
}

// A report's line ends as written in another character set: LF where the
// system's text files end their lines so.
std::string OnThisSystem(const std::string& report) {
#ifdef _WIN32
  return report;
#else
  return WithLfLineEnds(report);
#endif
}

#ifdef _WIN32
const std::vector<std::string> Charsets = {"UTF-8", "866", "UTF-16LE"};
#else
const std::vector<std::string> Charsets = {"UTF-8", "KOI8-R", "CP866", "UTF-16LE"};
#endif

class Differential : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(Differential, IsTheRunOnTheWindows1251TextInTheSameSet) {
  const auto& [program, charset] = GetParam();
  std::string probe;
  if (!InCharset(charset, U"я", probe)) GTEST_SKIP() << "this system has no converter for " << charset;
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(program + charset)));
#ifdef _WIN32
  constexpr int Texts = 12;  // each run under Wine takes a while
#else
  constexpr int Texts = 40;
#endif
  for (int round = 0; round < Texts; ++round) {
    // Short texts, and now and then one long enough to span many reads.
    std::size_t length = round % 10 == 9 ? 300000 + random() % 200000 : 1 + random() % 300;
    Encoded text = RandomText(random, charset, length);
    Outcome raw = RunProgram({.program = program, .input = text.cp1251});
    ASSERT_EQ(raw.exitStatus, 0) << raw.error;
    std::string expected;
    ASSERT_TRUE(InCharset(charset, CharactersOf(OnThisSystem(raw.output)), expected));
    std::vector<std::string> option =
        round % 2 ? std::vector<std::string>{"--encoding=" + charset} : std::vector<std::string>{"--encoding", charset};
    Outcome encoded = RunProgram({.program = program, .arguments = option, .input = text.bytes});
#ifndef _WIN32
    if (encoded.exitStatus == 2 && UnderEmulator())
      GTEST_SKIP() << "the emulated C library has no converter for " << charset << ": " << encoded.error;
#endif
    ASSERT_EQ(encoded.exitStatus, 0) << encoded.error;
    ASSERT_EQ(encoded.error, "");
    ASSERT_EQ(encoded.output, expected) << "text " << testing::PrintToString(text.bytes);
    if (length > 10000 && program == FirstLast) {
      EXPECT_GT(raw.output.size(), 1000u) << "the kept words are short";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Differential,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(Charsets)),
                         [](const auto& info) {
                           std::string charset = std::get<1>(info.param);
                           std::erase(charset, '-');
                           return ProgramName(std::get<0>(info.param)) + "_" + charset;
                         });

using namespace std::string_literals;

// The README's example in a set the system converts as a stream, with a
// kept word longer than a block of the converter's, a malformed sequence
// in another kept word and a character cut off by the end of the input:
// each of those two is one "?", and the report is in the same set, as one
// stream (a byte-order mark at most once, at the start).
struct RoundTrip {
  const char* charset;
  std::string malformed;  // one malformed sequence in the set
  std::string cutOff;     // the start of a character
};

void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.charset; }

class StreamRoundTrip : public testing::TestWithParam<std::tuple<std::string, RoundTrip>> {};

TEST_P(StreamRoundTrip, GivesTheRunOnTheWindows1251Text) {
  const auto& [program, trip] = GetParam();
  std::string probe;
  if (!InCharset(trip.charset, U"я", probe)) GTEST_SKIP() << "this system has no converter for " << trip.charset;
  std::u32string longWord;
  for (int i = 0; i < 1500; ++i) longWord += static_cast<char32_t>(U'р' + i % 16);
  std::u32string first = U"Мама мыла " + longWord + U".\nПа", second = U"па ел кашу";
  std::string input;
  ASSERT_TRUE(InCharset(trip.charset, first, input));
  std::string rest;
  ASSERT_TRUE(InCharset(trip.charset, second, rest));
  // A mark at the start of the second part, where the set writes one, is
  // not wanted there: it is what a text of one character has more than the
  // second character of a text of two.
  std::string one, two;
  ASSERT_TRUE(InCharset(trip.charset, U"а", one));
  ASSERT_TRUE(InCharset(trip.charset, U"аа", two));
  std::size_t markSize = 2 * one.size() > two.size() ? 2 * one.size() - two.size() : 0;
  if (rest.compare(0, markSize, one, 0, markSize) == 0) rest.erase(0, markSize);
  input += trip.malformed + rest + trip.cutOff;
  // A set that keeps a state (a shift) is made in one piece, as it has no bad bytes to put in.
  if (trip.malformed.empty()) {
    input.clear();
    ASSERT_TRUE(InCharset(trip.charset, first + second, input));
  }
  std::u32string malformed = trip.malformed.empty() ? U"" : U"?", cutOff = trip.cutOff.empty() ? U"" : U"?";
  std::u32string characters = first + malformed + second + cutOff;
  for (char32_t& code : characters)
    if (!HasCharacter(trip.charset, code)) code = U'?';
  std::string cp1251 = Cp1251FromCharacters(characters);
  Outcome raw = RunProgram({.program = program, .input = cp1251});
  ASSERT_EQ(raw.exitStatus, 0) << raw.error;
  std::string expected;
  ASSERT_TRUE(InCharset(trip.charset, CharactersOf(OnThisSystem(raw.output)), expected));
  Outcome encoded =
      RunProgram({.program = program, .arguments = {"--encoding=" + std::string(trip.charset)}, .input = input});
#ifndef _WIN32
  if (encoded.exitStatus == 2 && UnderEmulator())
    GTEST_SKIP() << "the emulated C library has no converter for " << trip.charset << ": " << encoded.error;
#endif
  ASSERT_EQ(encoded.exitStatus, 0) << encoded.error;
  EXPECT_EQ(encoded.error, "");
  EXPECT_TRUE(encoded.output == expected) << testing::PrintToString(encoded.output.substr(0, 80)) << " and "
                                          << testing::PrintToString(encoded.output.substr(encoded.output.size() - 80));
}

const RoundTrip RoundTrips[] = {
    {"UTF-16LE", "\x00\xD8"s, "\x30"s}, {"UTF-16BE", "\xDC\x00"s, "\x04"s}, {"UTF-16", "\x00\xDC"s, "\x3D\xD8"s},
#ifdef _WIN32
    {"932", "\x85\x40"s, "\x84"s},      {"936", "\xFF"s, "\xA7"s},
#else
    {"UTF-32", "\x00\xD8\x00\x00"s, "\x30\x04"s},
    {"UTF-32LE", "\x00\x00\x11\x00"s, "\x30"s},
    {"EUC-JP", "\xFF"s, "\xA7"s},
    {"GB18030", "\xFF"s, "\x81\x30\x81"s},
    {"SHIFT_JIS", "\x85\x9F"s, "\x84"s},
    {"CP1258", "\x81"s, ""s},
    {"UTF-32BE", "\x00\x11\x00\x00"s, "\x00\x00"s},
#endif
};

INSTANTIATE_TEST_SUITE_P(Encodings, StreamRoundTrip,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(RoundTrips)),
                         [](const auto& info) {
                           std::string charset = std::get<1>(info.param).charset;
                           std::erase(charset, '-');
                           return ProgramName(std::get<0>(info.param)) + "_" + charset;
                         });

// Single rows, each the smallest input that shows what a set's decoder must
// do, and the report it gives in Windows-1251, or in UTF-16LE.
struct Decoded {
  const char* name;
  const char* charset;
  std::string input;
  std::string output;  // firstlast's report, after its prompts
};

void PrintTo(const Decoded& row, std::ostream* out) { *out << row.name; }

class DecodedRow : public testing::TestWithParam<Decoded> {};

TEST_P(DecodedRow, IsFirstLastsReport) {
  const Decoded& row = GetParam();
  Outcome outcome =
      RunProgram({.program = FirstLast, .arguments = {std::string("--encoding=") + row.charset}, .input = row.input});
#ifndef _WIN32
  if (outcome.exitStatus == 2 && UnderEmulator()) GTEST_SKIP() << "the emulated C library has no converter";
#endif
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(outcome.output.ends_with(row.output)) << testing::PrintToString(outcome.output);
}

// The end of a report's line in another character set.
#ifdef _WIN32
const std::string Eol = "\r\n";
#else
const std::string Eol = "\n";
#endif

// ASCII in UTF-16 of either order, and in UTF-32LE.
std::string Utf16Be(std::string_view ascii) { return Widened(ascii, 2, true); }
std::string Utf16Le(std::string_view ascii) { return Widened(ascii, 2, false); }
std::string Utf32Le(std::string_view ascii) { return Widened(ascii, 4, false); }

#ifndef _WIN32
std::string Repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += piece;
  return out;
}
#endif

const Decoded DecodedRows[] = {
    // One bad code unit is one "?", and the units after it are read as they stand.
    {"LoneSurrogateInUtf16Le", "UTF-16LE",
     "\x30\x04\x20\x00\x31\x04\x2e\x00\x0a\x00\x00\xd8\x20\x00\x32\x04\x20\x00\x33\x04\x2e\x00\x0a\x00\x0a\x00"s,
     "\x30\x04_\x00\x31\x04_\x00?\x00_\x00\x33\x04_\x00"s + Utf16Le(Eol)},
    // Written with one mark, little-endian.
    {"MarkChoosesTheOrder", "UTF-16", "\xFE\xFF" + Utf16Be("a b.\nc d.\n\n"), Utf16Le("a_b_c_d_" + Eol)},
    {"NoMarkIsBigEndian", "UTF-16", Utf16Be("a b.\nc d.\n\n"), Utf16Le("a_b_c_d_" + Eol)},
    {"MarkIsDroppedInUtf16Le", "UTF-16LE", "\xFF\xFE" + Utf16Le("a b.\nc d.\n\n"), Utf16Le("a_b_c_d_" + Eol)},
    // 0x98 stands for no character.
    {"NoCharacterInCp1251", "CP1251", "a\x98 b.\nc d.\n\n"s, "a?_b_c_d_" + Eol},
    // A surrogate pair cut off inside its second unit is one character cut off.
    {"PairCutOffInUtf16Be", "UTF-16BE", "\x04\x16\xd8\x3d\xde"s, "\0_\x04\x16\0?\0_\0_\0_"s + Utf16Be(Eol)},
    {"PairCutOffInUtf16Le", "UTF-16LE", "\x16\x04\x3d\xd8\xde"s, "_\0\x16\x04?\0_\0_\0_\0"s + Utf16Le(Eol)},
    {"PairCutOffInUtf16", "UTF-16", "\x04\x16\xd8\x3d\xde"s, "_\0\x16\x04?\0_\0_\0_\0"s + Utf16Le(Eol)},
    // Up to U+10FFFF, a four-byte character is one "?"; past it, each byte is.
    {"LastPlaneInUtf8", "UTF-8", "a \xf4\x80\x80\x80.\n\xf4\x8f\xbf\xbf \xf4\x90\x80.\n\n"s, "a_?_?_???_" + Eol},
    {"CarriageReturnAloneInUtf32", "UTF-32",
     "\0\0\xfe\xff\0\0\0a\0\0\0\r\0\0\0.\0\0\0\n\0\0\0b\0\0\0.\0\0\0\n\0\0\0\n"s,
     "_\0\0\0a\0\0\0\r\0\0\0_\0\0\0_\0\0\0b\0\0\0_\0\0\0"s + Utf32Le(Eol)},
#ifdef _WIN32
    // A lead byte before a byte that is no trail byte is one "?", and that
    // byte is read as it stands: a full stop, a space.
    {"LeadByteBeforeAFullStopIn932", "932", "a \x82.\r\n.\r\n\r\n"s, "a_?___\r\n"s},
    {"LeadByteBeforeASpaceIn932", "932", "a \x82 b.\r\n.\r\n\r\n"s, "a_b___\r\n"s},
    {"LeadByteSpaceHighByteIn932", "932",
     "\x81 \x80"
     "a.\r\n.\r\n\r\n"s,
     "?_?a___\r\n"s},
    // 932's lead bytes lie in two ranges: one of the second, before a trail byte.
    {"LeadByteOfTheSecondRangeIn932", "932", "a \xe5h.\r\n.\r\n\r\n"s, "a_?___\r\n"s},
    {"NulAfterACharacterIn932", "932", "\x82\xa0\0 b.\r\n.\r\n\r\n"s, "?\0_b___\r\n"s},
    {"Utf8ByItsCodePage", "65001", "x \xd0\x90.\r\n\xd0\x91 \xd0\x92.\r\n\r\n"s, "x_\xd0\x90_\xd0\x91_\xd0\x92_\r\n"s},
    // An unassigned pair is one "?", and what follows is read as it stands.
    // "Ма" after a pair that no character has: its lead byte is not taken as a trail.
    {"UnassignedPairIn932", "932",
     "a\x85\x40"
     "b c.\n\x85\x9F\x84\x4D\x84\x70 d.\n\n"s,
     "a?b_c_?\x84\x4D\x84\x70_d_\r\n"s},
#else
    {"LoneSurrogateInUtf32Le", "UTF-32LE",
     "a\0\0\0 \0\0\0b\0\0\0.\0\0\0\n\0\0\0\0\xD8\0\0c\0\0\0 \0\0\0d\0\0\0.\0\0\0\n\0\0\0\n\0\0\0"s,
     "a\0\0\0_\0\0\0b\0\0\0_\0\0\0?\0\0\0c\0\0\0_\0\0\0d\0\0\0_\0\0\0\n\0\0\0"s},
    {"HeldBackCharactersInCp1258", "CP1258", "abc def.\nghi jkl.\n\n"s, "abc_def_ghi_jkl_\n"s},
    {"CutOffAtTheEndInGb18030", "GB18030", "a b.\nc d\x81\x30\x81"s, "a_b_c_d?_\n"s},
    {"CutOffAtTheEndInEucJp", "EUC-JP", "a b.\nc d\x8f\xa2"s, "a_b_c_d?_\n"s},
    // A character that the set lacks, whole (four bytes, three), is one "?".
    {"UnassignedFourBytesInGb18030", "GB18030", "a \x84\x31\xa5\x30.\n.\n\n"s, "a_?___\n"s},
    {"UnassignedThreeBytesInEucJp", "EUC-JP", "a \x8f\xa1\xa1.\n.\n\n"s, "a_?___\n"s},
    // A byte that cannot stand in its place ends the sequence, and is read as it stands.
    {"BrokenFourBytesInGb18030", "GB18030",
     "a \x81\x30"
     "A.\n.\n\n"s,
     "a_?A___\n"s},
    {"BrokenPairInEucJp", "EUC-JP",
     "a \xa4"
     "a.\n.\n\n"s,
     "a_?a___\n"s},
    {"LeadByteBeforeAFullStopInShiftJis", "SHIFT_JIS", "a \x82.\n.\n\n"s, "a_?___\n"s},
    {"LeadByteBeforeASpaceInShiftJis", "SHIFT_JIS", "a \x82 b.\n.\n\n"s, "a_b___\n"s},
    // What the decoder holds back comes before a malformed byte after it, and at the end.
    {"HeldBackBeforeAMalformedByteInCp1258", "CP1258",
     "ab\x81"
     "c d.\n.\n\n"s,
     "ab?c_d___\n"s},
    {"HeldBackAtTheEndInCp1258", "CP1258", "x.\nab"s, "x__ab_\n"s},
    // Characters of two code points (ka with its mark), and of four (a TSCII
    // syllable), many more code points than bytes: each code point is one "?".
    {"LettersWithTheirMarksInShiftJisX0213", "SHIFT_JISX0213", "A" + Repeated("\x82\xf5", 510) + " b.\nc d.\n\n",
     "A" + std::string(1020, '?') + "_b_c_d_\n"},
    {"LettersWithTheirMarksInEucJisX0213", "EUC-JISX0213", "A" + Repeated("\xa4\xf7", 510) + " b.\nc d.\n\n",
     "A" + std::string(1020, '?') + "_b_c_d_\n"},
    {"SyllablesOfFourInTscii", "TSCII", "A" + std::string(67064, '\x82') + " b.\nc d.\n\n",
     "A" + std::string(4 * 67064, '?') + "_b_c_d_\n"},
    // GB18030 past U+2FFFF, where four bytes start from 0x94 on.
    {"AbovePlaneTwoInGb18030", "GB18030", "x\xa0\x30\x81\x30 y.\n.\n\n"s, "x?_y___\n"s},
    {"BrokenAbovePlaneTwoInGb18030", "GB18030",
     "x\xa0\x30\x81"
     "A y.\nxA y.\n\n"s,
     "x?A_y_xA_y_\n"s},
    {"CutOffAbovePlaneTwoInGb18030", "GB18030", "a\xe3\x32\x9a"s, "_a?___\n"s},
#endif
};

INSTANTIATE_TEST_SUITE_P(Sets, DecodedRow, testing::ValuesIn(DecodedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Every set that the system lists is taken or refused: a refused one before
// anything is read, a taken one exact on a valid text (the run on what the
// system's converter makes of the whole input, in the same set again) and
// on a malformed byte before a space and before a full stop (one "?" each,
// the space and the full stop kept). One run for each name and case.

// A byte that the set refuses before a full stop, for the malformed case;
// false where every byte is a character.
bool MalformedByte(const std::string& charset, const std::string& fullStop, char& malformed) {
  for (int k = 0; k < 256; ++k) {
    char byte = static_cast<char>((k + 0x80) % 256);
    std::u32string ignored;
    if (!FromCharset(charset, std::string(1, byte) + fullStop, ignored)) {
      malformed = byte;
      return true;
    }
  }
  return false;
}

// The program's report on a Windows-1251 text, in the set again. Most sets
// give the same Windows-1251 text, which is run once.
std::string ReportIn(const std::string& charset, const std::u32string& characters) {
  static std::map<std::string, std::string> rawReports;
  std::string cp1251 = Cp1251FromCharacters(characters);
  auto [raw, added] = rawReports.try_emplace(cp1251);
  if (added) raw->second = RunProgram({.program = FirstLast, .input = cp1251}).output;
  std::string report;
  EXPECT_TRUE(InCharset(charset, CharactersOf(OnThisSystem(raw->second)), report));
  return report;
}

class EveryListedSet : public testing::TestWithParam<int> {};
constexpr int ListShards = 8;

TEST_P(EveryListedSet, IsTakenExactlyOrRefusedBeforeReading) {
#ifndef _WIN32
  if (UnderEmulator() || std::getenv("PROGRAM_PROCESSOR"))
    GTEST_SKIP() << "a run of every set is for the machine's own processor";
#endif
  std::vector<std::string> names = ListedCharsets();
  ASSERT_GT(names.size(), 20u) << "the system lists its sets";
  int taken = 0, refused = 0;
  for (std::size_t k = static_cast<std::size_t>(GetParam()); k < names.size(); k += ListShards) {
    const std::string& name = names[k];
    std::string valid;
    std::u32string sentences = U"Мама мыла раму.\nПапа ел кашу.\n\n";
    if (!InCharset(name, sentences, valid)) valid = Cp1251FromCharacters(sentences);
    Outcome outcome = RunProgram({.program = FirstLast, .arguments = {"--encoding=" + name}, .input = valid});
    if (outcome.exitStatus == 2) {
      ++refused;
      EXPECT_EQ(outcome.output, "") << name;
      EXPECT_TRUE(outcome.error.find("unknown character set") != std::string::npos ||
                  outcome.error.find("no conversion here") != std::string::npos)
          << name << ": " << outcome.error;
      continue;
    }
    ++taken;
    ASSERT_EQ(outcome.exitStatus, 0) << name << ": " << outcome.error;
    std::u32string decoded;
#ifdef _WIN32
    // UTF-16 and UTF-32 by their numbers, which the programs convert themselves
    // and the code-page functions do not: their own rows hold them.
    if (!FromCharset(name, valid, decoded)) continue;
#endif
    ASSERT_TRUE(FromCharset(name, valid, decoded)) << name;
    EXPECT_EQ(outcome.output, ReportIn(name, decoded)) << name;
    std::string x, y, fullStop, rest;
    ASSERT_TRUE(InCharset(name, U"x", x) && InCharset(name, U" y", y) && InCharset(name, U".", fullStop) &&
                InCharset(name, U"\nz.\n\n", rest));
    // A byte alone is malformed only in a set of one-byte code units.
    char malformed = 0;
    if (fullStop.size() != 1 || !MalformedByte(name, fullStop, malformed)) continue;
    Outcome broken = RunProgram({.program = FirstLast,
                                 .arguments = {"--encoding=" + name},
                                 .input = x + malformed + y + malformed + fullStop + rest});
    ASSERT_EQ(broken.exitStatus, 0) << name << ": " << broken.error;
    EXPECT_EQ(broken.output, ReportIn(name, U"x? y?.\nz.\n\n"))
        << name << " with byte " << static_cast<int>(static_cast<unsigned char>(malformed));
  }
  std::printf("%d sets taken, %d refused\n", taken, refused);
}

INSTANTIATE_TEST_SUITE_P(Sets, EveryListedSet, testing::Range(0, ListShards));

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* error;  // after "PROGRAM: ", with PROGRAM for the program's name
};

void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.name; }

class EncodingUsage : public testing::TestWithParam<std::tuple<std::string, UsageCase>> {};

// Ended with status 2 before a prompt, with the name quoted.
TEST_P(EncodingUsage, IsRefusedBeforeAnythingIsRead) {
  const auto& [program, usage] = GetParam();
  std::string name = ProgramName(program);
  Outcome outcome = RunProgram({.program = program, .arguments = usage.arguments, .input = "a b.\r\n"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.output, "");
  std::string error = usage.error;
  for (std::size_t at; (at = error.find("PROGRAM")) != std::string::npos;) error.replace(at, 7, name);
#ifndef _WIN32
  if (UnderEmulator() && error.starts_with("no conversion here") &&
      outcome.error.starts_with(name + ": unknown character set"))
    GTEST_SKIP() << "the emulated C library has no converter: " << outcome.error;
#endif
  EXPECT_EQ(outcome.error.substr(0, outcome.error.find_first_of("\r\n")), name + ": " + error);
}

// clang-format off
const UsageCase UsageCases[] = {
    {"UnknownName", {"--encoding=NO-SUCH-SET"}, "unknown character set \"NO-SUCH-SET\"; \"PROGRAM --help\" tells what it takes"},
    {"UnknownNameApart", {"--encoding", "NO-SUCH-SET"}, "unknown character set \"NO-SUCH-SET\"; \"PROGRAM --help\" tells what it takes"},
    {"NoName", {"--encoding"}, "\"--encoding\" needs the name of a character set; \"PROGRAM --help\" tells what it takes"},
    {"EmptyName", {"--encoding="}, "\"--encoding\" needs the name of a character set; \"PROGRAM --help\" tells what it takes"},
    {"ArgumentAfterTheName", {"--encoding=UTF-8", "x"},
     "unknown argument \"x\"; the program reads standard input, as in \"PROGRAM < x\""},
    // Names that are no character set, which iconv would take apart or for the locale's.
    {"AtSign", {"--encoding=@"}, "unknown character set \"@\"; \"PROGRAM --help\" tells what it takes"},
    {"Comma", {"--encoding=,"}, "unknown character set \",\"; \"PROGRAM --help\" tells what it takes"},
    {"Slash", {"--encoding=/"}, "unknown character set \"/\"; \"PROGRAM --help\" tells what it takes"},
    {"TwoSlashes", {"--encoding=//"}, "unknown character set \"//\"; \"PROGRAM --help\" tells what it takes"},
    {"EqualsSign", {"--encoding=="}, "unknown character set \"=\"; \"PROGRAM --help\" tells what it takes"},
    {"Star", {"--encoding=*"}, "unknown character set \"*\"; \"PROGRAM --help\" tells what it takes"},
    {"Backslash", {"--encoding=\\"}, "unknown character set \"\\\"; \"PROGRAM --help\" tells what it takes"},
#ifndef _WIN32
    {"Space", {"--encoding= "}, "unknown character set \" \"; \"PROGRAM --help\" tells what it takes"},
#endif
    {"Dash", {"--encoding=-"}, "unknown character set \"-\"; \"PROGRAM --help\" tells what it takes"},
    {"Suffix", {"--encoding=//TRANSLIT"}, "unknown character set \"//TRANSLIT\"; \"PROGRAM --help\" tells what it takes"},
    {"SuffixOfASet", {"--encoding=KOI8-R//IGNORE"}, "unknown character set \"KOI8-R//IGNORE\"; \"PROGRAM --help\" tells what it takes"},
    {"EqualsAfterASet", {"--encoding=UTF-8="}, "unknown character set \"UTF-8=\"; \"PROGRAM --help\" tells what it takes"},
    {"ControlByte", {"--encoding=\x01"}, "unknown character set \"\x01\"; \"PROGRAM --help\" tells what it takes"},
#ifndef _WIN32
    // Sets that could not be read exactly as a stream: with shifts,
    // escapes or a state, without "?", or of wide code units under their
    // own names.
    {"NoConverterForUtf7", {"--encoding=UTF-7"}, "no conversion here for character set \"UTF-7\"; convert the text first, as in \"iconv -f UTF-7 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoConverterForIso2022Jp", {"--encoding=ISO-2022-JP"}, "no conversion here for character set \"ISO-2022-JP\"; convert the text first, as in \"iconv -f ISO-2022-JP -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoConverterForIso2022Kr", {"--encoding=ISO-2022-KR"}, "no conversion here for character set \"ISO-2022-KR\"; convert the text first, as in \"iconv -f ISO-2022-KR -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoConverterForIbm930", {"--encoding=IBM930"}, "no conversion here for character set \"IBM930\"; convert the text first, as in \"iconv -f IBM930 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoConverterForLatinGreek1", {"--encoding=LATIN-GREEK-1"}, "no conversion here for character set \"LATIN-GREEK-1\"; convert the text first, as in \"iconv -f LATIN-GREEK-1 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoConverterForUcs2", {"--encoding=UCS-2"}, "no conversion here for character set \"UCS-2\"; convert the text first, as in \"iconv -f UCS-2 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    // A space after a mark makes the mark's own character in ISO 6937: a
    // byte that decides words inside a character.
    {"NoConverterForIso6937", {"--encoding=ISO6937"}, "no conversion here for character set \"ISO6937\"; convert the text first, as in \"iconv -f ISO6937 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
#endif
#ifdef _WIN32
    // A code page that the system has but whose characters depend on what
    // came before them, and one that it does not have.
    {"NoConverterForUtf7", {"--encoding=65000"}, "no conversion here for character set \"65000\"; convert the text first, as in \"iconv -f 65000 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NoSuchCodePage", {"--encoding=12345"}, "unknown character set \"12345\"; \"PROGRAM --help\" tells what it takes"},
    // No code page has a number of more than five digits.
    {"TooLongACodePageNumber", {"--encoding=CP0001251"}, "unknown character set \"CP0001251\"; \"PROGRAM --help\" tells what it takes"},
    // Wine's 20932 has characters whose second byte is a full stop.
    {"NoConverterFor20932", {"--encoding=20932"}, "no conversion here for character set \"20932\"; convert the text first, as in \"iconv -f 20932 -t UTF-8 | PROGRAM --encoding=UTF-8\""},
    {"NumberAndMore", {"--encoding=85@"}, "unknown character set \"85@\"; \"PROGRAM --help\" tells what it takes"},
#endif
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Arguments, EncodingUsage,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(UsageCases)),
                         [](const auto& info) {
                           return ProgramName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

#ifndef _WIN32
// "locale", in any case, is the locale's set: UTF-8 for the C locale.
TEST(EncodingUsage, LocaleIsTheLocalesSet) {
  std::string input;
  ASSERT_TRUE(InCharset("UTF-8", U"Мама мыла раму.\nПапа ел кашу.\n\n", input));
  Outcome utf8 = RunProgram({.program = FirstLast, .arguments = {"--encoding=UTF-8"}, .input = input});
  ASSERT_EQ(utf8.exitStatus, 0) << utf8.error;
  for (const char* name : {"locale", "LOCALE", "Locale"}) {
    Outcome outcome = RunProgram({.program = FirstLast,
                                  .arguments = {std::string("--encoding=") + name},
                                  .environment = {{"LC_ALL", "C"}},
                                  .input = input});
    EXPECT_EQ(outcome.exitStatus, 0) << name << ": " << outcome.error;
    EXPECT_EQ(outcome.output, utf8.output) << name;
  }
}
#endif

// The help and the version still answer beside --encoding, and mean what they
// mean without it.
TEST(EncodingUsage, LeavesHelpAndVersionAsTheyAre) {
  for (const std::string& program : {LetterSets, FirstLast}) {
    for (const char* answer : {"--help", "--version"}) {
      Outcome plain = RunProgram({.program = program, .arguments = {answer}});
      // Even a set that no system has: an answer reads and converts nothing.
      for (const char* encoding : {"--encoding=UTF-8", "--encoding=NO-SUCH-SET"}) {
        Outcome with = RunProgram({.program = program, .arguments = {answer, encoding}});
        EXPECT_EQ(with.exitStatus, 0) << answer << " " << encoding << ": " << with.error;
        EXPECT_EQ(with.output, plain.output) << answer << " " << encoding;
      }
    }
  }
}

}  // namespace
