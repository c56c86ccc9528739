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

// The capital of each Windows-1251 character, from the one table of its code
// points: a to z, and the small letters of the Cyrillic block, whose capitals
// are 0x20 below them (а to я), 0x50 below them (ё, ђ to џ), or just below
// (ґ). Fixed rather than the locale's: the program works in Windows-1251
// whatever the locale of the machine it runs on.
constexpr std::array<unsigned char, 256> UpperTable = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    char32_t code = CodePointOf(static_cast<unsigned char>(c));
    char32_t capital = code >= 'a' && code <= 'z'       ? code - 0x20
                       : code >= 0x430 && code <= 0x44F ? code - 0x20
                       : code >= 0x450 && code <= 0x45F ? code - 0x50
                       : code == 0x491                  ? 0x490
                                                        : code;
    int byte = Cp1251ByteOf(capital);
    table[c] = static_cast<unsigned char>(capital != code && byte >= 0 ? byte : c);
  }
  return table;
}();

// Adds the capitals of the bytes in wordBytes to set.
void AddUpperCased(LetterSet& set, const LetterSet& wordBytes) {
  for (int c = 0; c < 256; ++c)
    if (wordBytes[c]) set[UpperTable[c]] = true;
}

// The bytes that end a word as it is read: the space, the full stop and the
// end of input.
constexpr ByteSet WordEnds = [] {
  ByteSet ends{};
  ends[Space] = ends[FullStop] = ends[EndOfInput] = true;
  return ends;
}();

// The scanner's state while a sentence is read: the character read last,
// upper-cased.
unsigned char Current = 0;

// The byte at stop, in the input that Unread() gave and all taken up to
// it, read into Current: a byte 26 is left to the console, which ends the
// input there; no stop is the end of input.
void TakeCurrentAt(const unsigned char* stop) { Current = stop ? console::ReadChar() : EndOfInput; }

// The characters of the word being read marked into wordBytes, a block at a
// time, in the one pass that stops where the word ends: gives that place (a
// space, the full stop or byte 26, not yet read), or null at the end of
// input.
const unsigned char* MarkRestOfWord(LetterSet& wordBytes) {
  for (auto unread = console::Unread(); !unread.empty(); unread = console::Unread()) {
    const unsigned char* end = unread.data() + unread.size();
    const unsigned char* wordEnd = MarkBytesUntil(wordBytes, unread.data(), end, WordEnds);
    console::Take(static_cast<std::size_t>(wordEnd - unread.data()));
    if (wordEnd != end) return wordEnd;
  }
  return nullptr;
}

// Reads characters until one is not a space, and upper-cases it into
// Current; runs of spaces are passed over a block at a time.
void NextNonSpace() {
  for (auto unread = console::Unread(); !unread.empty(); unread = console::Unread()) {
    const unsigned char* end = unread.data() + unread.size();
    const unsigned char* word = SkipByte(unread.data(), end, Space);
    console::Take(static_cast<std::size_t>(word - unread.data()));
    if (word != end) {
      TakeCurrentAt(word);
      Current = UpperChar(Current);
      return;
    }
  }
  Current = EndOfInput;
}

// Empties set, then fills it with Current and the rest of its word, up to
// the space or full stop that ends it, which is left in Current. The rest of
// the word is marked into one set of its bytes, which are upper-cased into
// set once the word has ended.
void CollectWord(LetterSet& set) {
  ClearSet(set);
  if (EndsWord(Current)) return;
  set[Current] = true;
  LetterSet wordBytes{};
  const unsigned char* stop = MarkRestOfWord(wordBytes);
  AddUpperCased(set, wordBytes);
  TakeCurrentAt(stop);
}

// "As long as Current is not the full stop, ReadWord(set)", a block at a
// time. Each word replaces the one before, so of the input read so far only
// the last word before the full stop (or the block's end) counts, found by
// scanning back from there; a word that the block's end cuts is followed
// into the blocks after it. A full stop after spaces leaves set as the word
// before it left it.
void ReadLastWord(LetterSet& set) {
  LetterSet wordBytes{};
  bool found = false;
  for (;;) {
    auto unread = console::Unread();
    if (unread.empty()) {
      Current = EndOfInput;
      break;
    }
    const unsigned char* begin = unread.data();
    const unsigned char* end = begin + unread.size();
    const unsigned char* sentenceEnd = FindEitherByte(begin, end, FullStop, EndOfInput);  // or the input's
    const unsigned char* wordEnd = TrimByte(begin, sentenceEnd, Space);
    if (wordEnd != begin) {
      wordBytes = {};
      MarkBytesAfterLast(wordBytes, begin, wordEnd, Space);
      found = true;
    }
    console::Take(static_cast<std::size_t>(sentenceEnd - begin));
    if (sentenceEnd != end) {
      TakeCurrentAt(sentenceEnd);
      break;
    }
    if (wordEnd == end) {
      const unsigned char* stop = MarkRestOfWord(wordBytes);
      if (!stop || *stop != Space) {
        TakeCurrentAt(stop);
        break;
      }
    }
  }
  if (found) {
    ClearSet(set);
    AddUpperCased(set, wordBytes);
  }
}

void ReadWord(LetterSet& set) {
  NextNonSpace();
  if (!EndsSentence(Current)) CollectWord(set);
}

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
  console::WriteText(View(Prompt(label)));
  console::EndLine();
  ReadWord(firstSet);
  if (EndsSentence(Current)) {
    ClearSet(firstSet);  // the sentence holds one word, or none
  } else {
    NextNonSpace();
    if (EndsSentence(Current)) {
      ClearSet(firstSet);  // only spaces after the first word
    } else {
      CollectWord(lastSet);
      if (!EndsSentence(Current)) ReadLastWord(lastSet);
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
