#include "FirstLast.h"

#include "console/Console.h"
#include "console/InputBlock.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

// The walk of a run (Run): each of the two sentences is read by
// ReadSentence, which writes its prompt and reads the sentence segment by
// segment, a block at a time (ReadSegmentsOfBlock): the first space ends the
// first word, the full stop the last, which is what stands open then; a
// segment that grows past a block, a long word, is read straight onto its
// end (ReadOntoLongWord). Then the rest of the line is skipped. The report
// is the four words, each followed by "_", and the run waits for Enter.
namespace firstlast {

using namespace text;

Text FirstWord1;
Text LastWord1;
Text FirstWord2;
Text LastWord2;
bool FirstPending1 = true;
bool FirstPending2 = true;

namespace {

// The segment still open between blocks: the one after the last space read.
Text Segment;

// The words are kept whole, however long: where there is no memory left
// for them, the run ends.
[[noreturn]] void OutOfMemory() { console::Fail("out of memory"); }

void AppendOrFail(Text& text, const unsigned char* bytes, std::size_t count) {
  if (!Append(text, bytes, count)) OutOfMemory();
}

void TakeOrFail(Text& text, Text& source) {
  if (!TakeFrom(text, source)) OutOfMemory();
}

std::size_t Length(const unsigned char* begin, const unsigned char* end) {
  return static_cast<std::size_t>(end - begin);
}

// How a long word read straight onto the segment stands after a block.
enum class LongWord { GoesOn, Ended, InputEnded };

// A segment of a block or more is most likely a long word still going on:
// the next block is read straight onto its end, rather than into the
// console's buffer and copied from there, and one scan finds where the word
// ends in it. What lies from there on goes back to the console, to be read
// as any other input.
LongWord ReadOntoLongWord() {
  unsigned char* room = MakeRoom(Segment, console::InputBlockSize);
  if (!room) OutOfMemory();
  std::size_t count = console::ReadInto(room, console::InputBlockSize);
  if (count == 0) return LongWord::InputEnded;
  const unsigned char* wordEnd = FindAnyByte(room, room + count, Space, FullStop, EndOfInput);
  Extend(Segment, Length(room, wordEnd));
  if (wordEnd == room + count) return LongWord::GoesOn;
  console::PutBack(wordEnd, Length(wordEnd, room + count));
  return LongWord::Ended;
}

// The segments of the unread block up to the full stop (or the block's end):
// the first space ends the first word while it is pending, and only what
// follows the last space can still become the last word, so that the
// segments in between are never copied. Leaves the segment still open in
// Segment; true where the sentence ended, at its full stop or at the end of
// input.
bool ReadSegmentsOfBlock(bool& firstPending, Text& firstWord) {
  auto unread = console::Unread();
  if (unread.empty()) return true;
  const unsigned char* next = unread.data();
  const unsigned char* end = next + unread.size();
  // A byte 26 ends the input, and so the sentence, at the next Unread().
  const unsigned char* stop = FindEitherByte(next, end, FullStop, EndOfInput);
  bool sentenceEnded = stop != end && *stop == FullStop;
  if (firstPending) {
    const unsigned char* space = FindByte(next, stop, Space);
    AppendOrFail(Segment, next, Length(next, space));
    if (space == stop) {
      next = stop;
    } else {
      TakeOrFail(firstWord, Segment);  // a space ends the first word
      firstPending = false;
      next = space + 1;
    }
  }
  const unsigned char* segmentBegin = AfterLastByte(next, stop, Space);
  if (segmentBegin != next) Clear(Segment);
  AppendOrFail(Segment, segmentBegin, Length(segmentBegin, stop));
  console::Take(Length(unread.data(), stop) + (sentenceEnded ? 1 : 0));
  return sentenceEnded;
}

}  // namespace

void ReadSentence(std::string_view label, bool& firstPending, Text& firstWord, Text& lastWord) {
  console::WriteText(View(Prompt(label)));
  console::EndLine();
  // The segment loop, "read up to the next space or the full stop; a space
  // ends the first word while it is pending; the full stop ends the last
  // word", a block at a time.
  Clear(Segment);
  for (bool sentenceEnded = false; !sentenceEnded;) {
    if (Segment.size >= console::InputBlockSize) {
      LongWord word = ReadOntoLongWord();
      if (word == LongWord::InputEnded) break;
      if (word == LongWord::GoesOn) continue;
    }
    sentenceEnded = ReadSegmentsOfBlock(firstPending, firstWord);
  }
  // What is left open at the full stop, or where the end of input cut the
  // sentence short, is the last word.
  TakeOrFail(lastWord, Segment);
  console::SkipLine();
}

void Run() {
  // The labels' е is the Cyrillic letter, as the program has always asked.
  ReadSentence(View(FromUtf8(u8"1е")), FirstPending1, FirstWord1, LastWord1);
  ReadSentence(View(FromUtf8(u8"2е")), FirstPending2, FirstWord2, LastWord2);
  // Written in pieces: the words may be long, and a joined copy would double them.
  for (const Text* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) {
    console::WriteText(View(*word));
    console::WriteText("_");
  }
  console::EndLine();
  console::SkipLine();
}

}  // namespace firstlast
