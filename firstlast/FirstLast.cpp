#include "FirstLast.h"

#include "console/Console.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

using namespace text;

Stretch Segment;
Stretch FirstWord1;
Stretch LastWord1;
Stretch FirstWord2;
Stretch LastWord2;
bool FirstPending1;
bool FirstPending2;
std::size_t LongestCopy = 1 << 20;

namespace {

std::size_t Length(const unsigned char* begin, const unsigned char* end) {
  return static_cast<std::size_t>(end - begin);
}

void StartSegment(std::uint64_t position) {
  Segment.position = position;
  Segment.length = 0;
  Segment.bytes.Clear();
}

// The open segment goes on through [begin, end). Its copy goes on with it
// while the segment is short or the input cannot be read again; a dropped
// copy leaves its memory to the next segment.
void ExtendSegment(const unsigned char* begin, const unsigned char* end) {
  std::size_t count = Length(begin, end);
  bool copied = Segment.bytes.View().size() == Segment.length;
  if (copied && (Segment.length + count <= LongestCopy || !console::InputCanBeReadAgain()))
    Segment.bytes.Append(begin, count);
  else if (copied)
    Segment.bytes.Clear();
  Segment.length += count;
}

void TakeSegment(Stretch& word) {
  word.position = Segment.position;
  word.length = Segment.length;
  word.bytes.TakeFrom(Segment.bytes);
}

}  // namespace

void ReadSentence(std::string_view label, bool& firstPending, Stretch& firstWord, Stretch& lastWord) {
  console::WriteText(PromptStart);  // "Введите <label> предложение:"
  console::WriteText(label);
  console::WriteText(PromptEnd);
  console::EndLine();
  // The segment loop, "read up to the next space or the full stop; a space
  // ends the first word while it is pending; the full stop ends the last
  // word", on whole blocks. In a block up to the full stop (or the block's
  // end), the first space ends the first word while that is pending, and
  // only what follows the last space can still become the last word: the
  // segments in between are passed over. Between blocks, Segment is the one
  // that is still open, the one after the last space read.
  StartSegment(console::InputPosition());
  for (bool sentenceEnded = false; !sentenceEnded;) {
    auto run = console::BufferedThrough(FullStop);
    if (run.empty()) break;  // the end of input ends the sentence
    std::uint64_t runPosition = console::InputPosition();
    const unsigned char* next = run.data();
    const unsigned char* end = next + run.size();
    sentenceEnded = end[-1] == FullStop;
    const unsigned char* stop = sentenceEnded ? end - 1 : end;
    if (firstPending) {
      const unsigned char* space = FindByte(next, stop, Space);
      ExtendSegment(next, space);
      if (space == stop) {
        next = stop;
      } else {
        TakeSegment(firstWord);
        firstPending = false;
        next = space + 1;
        StartSegment(runPosition + Length(run.data(), next));
      }
    }
    const unsigned char* segmentBegin = AfterLastByte(next, stop, Space);
    if (segmentBegin != next) StartSegment(runPosition + Length(run.data(), segmentBegin));
    ExtendSegment(segmentBegin, stop);
    console::Consume(run.size());
  }
  // With no full stop to strip, the segment that the end of input cut short is the last word.
  TakeSegment(lastWord);
  console::SkipLine();
}

void WriteWord(const Stretch& word) {
  if (word.bytes.View().size() == word.length)
    console::WriteText(word.bytes.View());
  else
    console::WriteInputAgain(word.position, word.length);
}

void RunFirstLast() {
  FirstPending1 = true;
  FirstPending2 = true;
  for (Stretch* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) *word = Stretch();

  ReadSentence(FromUtf8(u8"1е"), FirstPending1, FirstWord1, LastWord1);  // with the Cyrillic е
  ReadSentence(FromUtf8(u8"2е"), FirstPending2, FirstWord2, LastWord2);
  // Written in pieces: the words may be long, and a joined copy would double them.
  for (const Stretch* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) {
    WriteWord(*word);
    console::WriteText("_");
  }
  console::EndLine();
  console::SkipLine();
}
