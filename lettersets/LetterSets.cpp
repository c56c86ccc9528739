#include "LetterSets.h"

#include <cstdint>
#include <cstring>

#include "console/Console.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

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

void AddRun(LetterSet& set, const unsigned char* begin, const unsigned char* end) {
  if (end - begin < 1024) {
    for (; begin != end; ++begin) set[UpperTable[*begin]] = true;
    return;
  }
  // A long run is marked as read, one store a byte from eight-byte loads, and
  // upper-cased once at the end.
  bool seen[256] = {};
  for (; end - begin >= 8; begin += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, begin, 8);
    for (int shift = 0; shift < 64; shift += 8) seen[(eight >> shift) & 0xFF] = true;
  }
  for (; begin != end; ++begin) seen[*begin] = true;
  for (int c = 0; c < 256; ++c)
    if (seen[c]) set[UpperTable[c]] = true;
}

// Where the word that starts at begin ends: its space or full stop, or end.
const unsigned char* WordEnd(const unsigned char* begin, const unsigned char* end) {
  return FindByte(begin, FindByte(begin, end, Space), FullStop);
}

void WriteReportLine(std::string_view title, const LetterSet& a, const LetterSet& b, bool inBoth) {
  console::WriteText(title);
  for (int c = 0; c < 256; ++c) {
    if (inBoth ? a[c] && b[c] : a[c] != b[c]) {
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

  auto NextNonSpace = [&] {
    for (;;) {
      auto run = console::Buffered();
      std::size_t spaces = 0;
      while (spaces < run.size() && run[spaces] == Space) ++spaces;
      console::Consume(spaces);
      if (spaces < run.size() || run.empty()) break;
    }
    current = UpperChar(console::ReadChar());
  };

  auto CollectWord = [&](LetterSet& set) {
    ClearSet(set);
    while (!EndsWord(current)) {
      set[current] = true;
      // The rest of the word as far as it is buffered, in one run.
      auto run = console::Buffered();
      const unsigned char* wordEnd = WordEnd(run.data(), run.data() + run.size());
      AddRun(set, run.data(), wordEnd);
      console::Consume(static_cast<std::size_t>(wordEnd - run.data()));
      current = UpperChar(console::ReadChar());
    }
  };

  auto ReadWord = [&](LetterSet& set) {
    NextNonSpace();
    if (!EndsSentence(current)) CollectWord(set);
  };

  // Reads words up to the end of the sentence, as ReadWord would one by one,
  // but only the last word reaches the set, since each word replaces the one
  // before. So of each buffered block only its last word before the full stop
  // (or the block's end) is looked at, found by scanning back from there.
  auto ReadRemainingWords = [&](LetterSet& set) {
    bool wordGoesOn = false;  // the last byte read belongs to the word in set
    for (;;) {
      auto run = console::Buffered();
      if (run.empty()) {
        current = EndOfInput;
        return;
      }
      const unsigned char* begin = run.data();
      const unsigned char* end = begin + run.size();
      const unsigned char* stop = FindByte(begin, end, FullStop);
      const unsigned char* wordEnd = stop;
      while (wordEnd != begin && wordEnd[-1] == Space) --wordEnd;
      if (wordEnd != begin) {
        const unsigned char* wordBegin = AfterLastByte(begin, wordEnd, Space);
        if (wordBegin != begin || !wordGoesOn) ClearSet(set);
        AddRun(set, wordBegin, wordEnd);
        wordGoesOn = wordEnd == stop;
      } else if (stop != begin) {
        wordGoesOn = false;
      }
      console::Consume(static_cast<std::size_t>(stop - begin));
      if (stop != end) {
        current = console::ReadChar();
        return;
      }
    }
  };

  console::WriteText(PromptStart);  // "Введите <label> предложение:"
  console::WriteText(label);
  console::WriteText(PromptEnd);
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

void RunLetterSets() {
  // A run starts from empty sets, as the program does, however often it is run.
  ClearSet(FirstWordSet1);
  ClearSet(LastWordSet1);
  ClearSet(FirstWordSet2);
  ClearSet(LastWordSet2);

  ReadSentence("1e", FirstWordSet1, LastWordSet1);
  ReadSentence("2e", FirstWordSet2, LastWordSet2);
  WriteReportLine(FromUtf8(u8"Для первых слов: { "), FirstWordSet1, FirstWordSet2, true);
  WriteReportLine(FromUtf8(u8"Для последних слов: { "), LastWordSet1, LastWordSet2, false);
  console::SkipLine();
}
