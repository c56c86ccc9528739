#include "LetterSets.h"

#include "console/Console.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

// The walk of a run (Run): each of the two sentences is read by
// ReadSentence, which writes its prompt, takes its first word into one set
// (ReadWord: NextNonSpace, then CollectWord), passes the spaces after it
// (NextNonSpace), takes the second word into the other set (CollectWord) and
// then each word after it in its place (ReadLastWord), and skips the rest of
// the line; a sentence of fewer than two words empties the first set. The
// report lines (WriteReportLine) list the characters of both first words and
// those of only one last word, and the run waits for Enter. Words are read a
// block at a time: a word's characters marked in one pass (MarkRestOfWord),
// spaces passed over (NextNonSpace), and of the words after the second only
// each block's last (MarkLastWordOfBlock).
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

// The routines that read one sentence share its current character, the
// character read last, upper-cased: it belongs to ReadSentence, which hands
// it to them.

// The characters of the word being read marked into wordBytes, a block at a
// time, in the one pass that stops where the word ends: at a space, the full
// stop or byte 26, which is left unread, or at the end of input.
void MarkRestOfWord(LetterSet& wordBytes) {
  for (auto unread = console::Unread(); !unread.empty(); unread = console::Unread()) {
    const unsigned char* end = unread.data() + unread.size();
    const unsigned char* wordEnd = MarkBytesUntil(wordBytes, unread.data(), end, WordEnds);
    console::Take(static_cast<std::size_t>(wordEnd - unread.data()));
    if (wordEnd != end) return;
  }
}

// Reads characters until one is not a space, and upper-cases it into
// current; runs of spaces are passed over a block at a time.
void NextNonSpace(unsigned char& current) {
  for (auto unread = console::Unread(); !unread.empty(); unread = console::Unread()) {
    const unsigned char* end = unread.data() + unread.size();
    const unsigned char* word = SkipByte(unread.data(), end, Space);
    console::Take(static_cast<std::size_t>(word - unread.data()));
    if (word != end) {
      current = UpperChar(console::ReadChar());
      return;
    }
  }
  current = EndOfInput;
}

// Empties set, then fills it with current and the rest of its word, up to
// the space or full stop that ends it, which is left in current. The rest of
// the word is marked into one set of its bytes, which are upper-cased into
// set once the word has ended.
void CollectWord(LetterSet& set, unsigned char& current) {
  ClearSet(set);
  if (EndsWord(current)) return;
  set[current] = true;
  LetterSet wordBytes{};
  MarkRestOfWord(wordBytes);
  AddUpperCased(set, wordBytes);
  current = console::ReadChar();  // what ended the word, or the end of input
}

void ReadWord(LetterSet& set, unsigned char& current) {
  NextNonSpace(current);
  if (!EndsSentence(current)) CollectWord(set, current);
}

// Of the unread block, up to the sentence's end or the block's: marks the
// last word that stands there into wordBytes, emptied first, and gives
// whether there was one; a word that the block's end cuts is followed into
// the blocks after it. Leaves in current what it read last: the full stop
// or the end of input where the sentence ended, else a space.
bool MarkLastWordOfBlock(LetterSet& wordBytes, unsigned char& current) {
  auto unread = console::Unread();
  if (unread.empty()) {
    current = EndOfInput;
    return false;
  }
  const unsigned char* begin = unread.data();
  const unsigned char* end = begin + unread.size();
  const unsigned char* sentenceEnd = FindEitherByte(begin, end, FullStop, EndOfInput);  // or the block's
  const unsigned char* wordEnd = TrimByte(begin, sentenceEnd, Space);
  bool found = wordEnd != begin;
  if (found) {
    wordBytes = {};
    MarkBytesAfterLast(wordBytes, begin, wordEnd, Space);
  }
  console::Take(static_cast<std::size_t>(sentenceEnd - begin));
  if (sentenceEnd == end && wordEnd != end) {
    current = Space;  // the block ended in spaces
    return found;
  }
  if (sentenceEnd == end) MarkRestOfWord(wordBytes);
  current = console::ReadChar();
  return found;
}

// "As long as current is not the full stop, ReadWord(set)", a block at a
// time: each word replaces the one before, so of each block only its last
// word before the full stop counts. A full stop after spaces leaves set as
// the word before it left it.
void ReadLastWord(LetterSet& set, unsigned char& current) {
  LetterSet wordBytes{};
  bool found = false;
  while (!EndsSentence(current)) found = MarkLastWordOfBlock(wordBytes, current) || found;
  if (found) {
    ClearSet(set);
    AddUpperCased(set, wordBytes);
  }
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
  unsigned char current = 0;
  console::WriteText(View(Prompt(label)));
  console::EndLine();
  ReadWord(firstSet, current);
  if (EndsSentence(current)) {
    ClearSet(firstSet);  // the sentence holds one word, or none
  } else {
    NextNonSpace(current);
    if (EndsSentence(current)) {
      ClearSet(firstSet);  // only spaces after the first word
    } else {
      CollectWord(lastSet, current);
      ReadLastWord(lastSet, current);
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
