// The built programs with --encoding, as processes: a text in another
// character set gives, byte for byte, the run on its Windows-1251 form with
// that run's output in the same set again; and the option's usage errors.
#include <gtest/gtest.h>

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

std::string ProgramName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  return name.substr(0, name.find('.'));
}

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
// only UTF-8 has, of two, three and four bytes); and, rarely, byte 26.
std::u32string RandomCharacters(std::mt19937& random, const std::string& charset, std::size_t length) {
  static const std::u32string Letters = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  static const std::u32string Others = U"\r\n\r\n\n?x9─░√éЂ€—“中😀";
  std::u32string characters;
  while (characters.size() < length) {
    unsigned roll = random() % 100;
    char32_t code = roll < 60   ? Letters[random() % Letters.size()]
                    : roll < 80 ? U' '
                    : roll < 86 ? U'.'
                    : roll < 99 ? Others[random() % Others.size()]
                                : U'\x1A';
    if (HasCharacter(charset, code)) characters += code;
  }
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

#ifdef _WIN32
const std::vector<std::string> Charsets = {"UTF-8", "866"};
#else
const std::vector<std::string> Charsets = {"UTF-8", "KOI8-R", "CP866"};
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
    std::size_t length = round % 10 == 9 ? 150000 + random() % 100000 : 1 + random() % 300;
    Encoded text = RandomText(random, charset, length);
    Outcome raw = RunProgram({.program = program, .input = text.cp1251});
    ASSERT_EQ(raw.exitStatus, 0) << raw.error;
    std::string expected;
    ASSERT_TRUE(InCharset(charset, CharactersOf(raw.output), expected));
#ifndef _WIN32
    expected = WithLfLineEnds(expected);
#endif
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
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Differential,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(Charsets)),
                         [](const auto& info) {
                           std::string charset = std::get<1>(info.param);
                           std::erase(charset, '-');
                           return ProgramName(std::get<0>(info.param)) + "_" + charset;
                         });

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
  EXPECT_EQ(outcome.error.substr(0, outcome.error.find_first_of("\r\n")), name + ": " + error);
}

// clang-format off
const UsageCase UsageCases[] = {
    {"UnknownName", {"--encoding=NO-SUCH-SET"}, "unknown character set \"NO-SUCH-SET\"; \"PROGRAM --help\" tells what it takes"},
    {"UnknownNameApart", {"--encoding", "NO-SUCH-SET"}, "unknown character set \"NO-SUCH-SET\"; \"PROGRAM --help\" tells what it takes"},
    {"NoName", {"--encoding"}, "\"--encoding\" needs the name of a character set; \"PROGRAM --help\" tells what it takes"},
    {"EmptyName", {"--encoding="}, "\"--encoding\" needs the name of a character set; \"PROGRAM --help\" tells what it takes"},
    {"ArgumentAfterTheName", {"--encoding=UTF-8", "x"}, "unknown argument \"x\"; \"PROGRAM --help\" tells what it takes"},
#ifdef _WIN32
    // A code page that the system has but whose characters depend on what
    // came before them, and one that it does not have.
    {"NoConverterForUtf7", {"--encoding=65000"}, "no conversion here for character set \"65000\"; \"PROGRAM --help\" tells what it takes"},
    {"NoSuchCodePage", {"--encoding=12345"}, "unknown character set \"12345\"; \"PROGRAM --help\" tells what it takes"},
#endif
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Arguments, EncodingUsage,
                         testing::Combine(testing::Values(LetterSets, FirstLast), testing::ValuesIn(UsageCases)),
                         [](const auto& info) {
                           return ProgramName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// The help and the version still answer beside --encoding, and mean what they
// mean without it.
TEST(EncodingUsage, LeavesHelpAndVersionAsTheyAre) {
  for (const std::string& program : {LetterSets, FirstLast}) {
    for (const char* answer : {"--help", "--version"}) {
      Outcome plain = RunProgram({.program = program, .arguments = {answer}});
      Outcome with = RunProgram({.program = program, .arguments = {"--encoding=UTF-8", answer}});
      EXPECT_EQ(with.exitStatus, 0);
      EXPECT_EQ(with.output, plain.output) << answer;
    }
  }
}

}  // namespace
