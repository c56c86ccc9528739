#include "LetterSets.h"

#include "console/Console.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

namespace lettersets {

using namespace text;

LetterSet FirstWordSet1;
LetterSet LastWordSet1;
LetterSet FirstWordSet2;
LetterSet LastWordSet2;

namespace {

// Fixed rather than the locale's: the program works in Windows-1251 whatever
// the locale of the machine it runs on.
constexpr std::array<unsigned char, 256> UpperTable = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (int c = 0xE0; c <= 0xFF; ++c) table[c] = static_cast<unsigned char>(c - 0x20);
  constexpr unsigned char Pairs[][2] = {
      {0xB8, 0xA8},  // ё Ё
      {0x90, 0x80},  // ђ Ђ
      {0x83, 0x81},  // ѓ Ѓ
      {0x9A, 0x8A},  // љ Љ
      {0x9C, 0x8C},  // њ Њ
      {0x9D, 0x8D},  // ќ Ќ
      {0x9E, 0x8E},  // ћ Ћ
      {0x9F, 0x8F},  // џ Џ
      {0xA2, 0xA1},  // ў Ў
      {0xB3, 0xB2},  // і І
      {0xB4, 0xA5},  // ґ Ґ
      {0xBA, 0xAA},  // є Є
      {0xBC, 0xA3},  // ј Ј
      {0xBE, 0xBD},  // ѕ Ѕ
      {0xBF, 0xAF},  // ї Ї
  };
  for (const auto& pair : Pairs) table[pair[0]] = pair[1];
  return table;
}();

// Adds the capitals of the bytes in wordBytes to set.
void AddUpperCased(LetterSet& set, const LetterSet& wordBytes) {
  for (int c = 0; c < 256; ++c)
    if (wordBytes[c]) set[UpperTable[c]] = true;
}

// The bytes that end a word as it is read: the space, the full stop and the
// end of input.
constexpr LetterSet WordStops = [] {
  LetterSet stops{};
  stops[Space] = stops[FullStop] = stops[EndOfInput] = true;
  return stops;
}();

// Which characters of two sets a report line lists.
enum class Listed { InBoth, InOnlyOne };

void WriteReportLine(std::string_view title, const LetterSet& a, const LetterSet& b, Listed listed) {
  console::WriteText(title);
  for (int c = 0; c < 256; ++c) {
    if (listed == Listed::InBoth ? a[c] && b[c] : a[c] != b[c]) {
      console::WriteChar(static_cast<unsigned char>(c));
      console::WriteText(", ");
    }
  }
  console::WriteText("}");
  console::EndLine();
}

}  // namespace

void ClearSet(LetterSet& set) { set.fill(false); }

unsigned char UpperChar(unsigned char c) { return UpperTable[c]; }

void ReadSentence(std::string_view label, LetterSet& firstSet, LetterSet& lastSet) {
  unsigned char current = 0;

  // The byte at stop, up to which the input is consumed, read as the
  // current character: byte 26 is left to ReadChar, which ends the input
  // there; any other is consumed. No stop is the end of input.
  auto TakeByteAt = [&](const unsigned char* stop) {
    if (!stop) {
      current = EndOfInput;
    } else if (*stop == EndOfInput) {
      current = console::ReadChar();
    } else {
      console::ConsumeScanned(1);
      current = *stop;
    }
  };

  // Marks the bytes of the word being read into wordBytes, a block at a
  // time, in the one pass that stops where the word ends: gives that place
  // (a space, the full stop or byte 26), or null at the end of input.
  auto FollowWord = [&](LetterSet& wordBytes) -> const unsigned char* {
    for (auto run = console::Unscanned(); !run.empty(); run = console::Unscanned()) {
      const unsigned char* end = run.data() + run.size();
      const unsigned char* wordEnd = MarkBytesUntil(wordBytes, run.data(), end, WordStops);
      console::ConsumeScanned(static_cast<std::size_t>(wordEnd - run.data()));
      if (wordEnd != end) return wordEnd;
    }
    return nullptr;
  };

  // Reads up to the first byte that is not a space, and upper-cases it. Runs
  // of spaces are skipped a block at a time, in the one pass that also stops
  // at byte 26.
  auto NextNonSpace = [&] {
    for (auto run = console::Unscanned(); !run.empty(); run = console::Unscanned()) {
      const unsigned char* end = run.data() + run.size();
      const unsigned char* word = SkipByte(run.data(), end, Space);
      console::ConsumeScanned(static_cast<std::size_t>(word - run.data()));
      if (word != end) {
        TakeByteAt(word);
        current = UpperChar(current);
        return;
      }
    }
    current = EndOfInput;
  };

  // Fills set with the current character and the rest of its word, up to the
  // space or full stop that ends it, which is left current. The rest of the
  // word is taken a block at a time into one set of its bytes, in the one
  // pass that marks them and stops at the space, the full stop and byte 26;
  // they are upper-cased into set once the word has ended.
  auto CollectWord = [&](LetterSet& set) {
    ClearSet(set);
    if (EndsWord(current)) return;
    set[current] = true;
    LetterSet wordBytes{};
    const unsigned char* stop = FollowWord(wordBytes);
    AddUpperCased(set, wordBytes);
    TakeByteAt(stop);
  };

  auto ReadWord = [&](LetterSet& set) {
    NextNonSpace();
    if (!EndsSentence(current)) CollectWord(set);
  };

  // "While the current character is not the full stop: ReadWord(set)", on
  // whole blocks. Each word replaces the one before, so of a block only the
  // last word before its full stop (or its end) matters, found by scanning
  // back from there into wordBytes. A block that ends inside that word
  // leaves wordGoesOn: the word is then followed into the next blocks by the
  // marking scan, which stops where it ends (at a space, the full stop or
  // byte 26), and the rest of that block is taken as before. A full stop
  // after spaces leaves set as the word before it left it.
  auto ReadRemainingWords = [&](LetterSet& set) {
    LetterSet wordBytes{};
    bool wordFound = false;
    bool wordGoesOn = false;  // at the start the space that ended the word in set was read
    for (;;) {
      if (wordGoesOn) {
        wordGoesOn = false;
        const unsigned char* wordEnd = FollowWord(wordBytes);
        if (!wordEnd || *wordEnd != Space) {
          TakeByteAt(wordEnd);
          break;
        }
      }
      auto run = console::BufferedThrough(FullStop);
      if (run.empty()) {
        current = EndOfInput;
        break;
      }
      const unsigned char* begin = run.data();
      const unsigned char* end = begin + run.size();
      const unsigned char* stop = end[-1] == FullStop ? end - 1 : end;
      const unsigned char* wordEnd = TrimByte(begin, stop, Space);
      if (wordEnd != begin) {
        wordBytes = {};
        MarkBytesAfterLast(wordBytes, begin, wordEnd, Space);
        wordFound = true;
        wordGoesOn = wordEnd == stop;
      }
      console::Consume(static_cast<std::size_t>(stop - begin));
      if (stop != end) {
        current = console::ReadChar();
        break;
      }
    }
    if (wordFound) {
      ClearSet(set);
      AddUpperCased(set, wordBytes);
    }
  };

  console::WriteText(View(PromptStart));
  console::WriteText(label);
  console::WriteText(View(PromptEnd));
  console::EndLine();

  ReadWord(firstSet);
  if (EndsSentence(current)) {
    ClearSet(firstSet);
  } else {
    NextNonSpace();
    if (EndsSentence(current)) {
      ClearSet(firstSet);
    } else {
      CollectWord(lastSet);
      if (!EndsSentence(current)) ReadRemainingWords(lastSet);
    }
  }
  console::SkipLine();
}

void Run() {
  // The labels' e is the Latin letter, as the program has always asked.
  ReadSentence("1e", FirstWordSet1, LastWordSet1);
  ReadSentence("2e", FirstWordSet2, LastWordSet2);
  WriteReportLine(View(FromUtf8(u8"Для первых слов: { ")), FirstWordSet1, FirstWordSet2, Listed::InBoth);
  WriteReportLine(View(FromUtf8(u8"Для последних слов: { ")), LastWordSet1, LastWordSet2, Listed::InOnlyOne);
  console::SkipLine();
}

}  // namespace lettersets
