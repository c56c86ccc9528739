#include "FirstLast.h"

#include "console/Console.h"
#include "text/Characters.h"
#include "text/Cp1251.h"
#include "text/Prompt.h"
#include "text/Scan.h"

using namespace text;

Text Segment;
Text FirstWord1;
Text LastWord1;
Text FirstWord2;
Text LastWord2;
bool FirstPending1;
bool FirstPending2;

namespace {

unsigned char Current;

void Append(Text& text, const unsigned char* begin, const unsigned char* end) {
  text.Append(begin, static_cast<std::size_t>(end - begin));
}

void TakeSegment(Text& word) { word.TakeFrom(Segment); }

}  // namespace

void ReadSentence(std::string_view label, bool& firstPending, Text& firstWord, Text& lastWord) {
  console::WriteText(PromptStart);  // "Введите <label> предложение:"
  console::WriteText(label);
  console::WriteText(PromptEnd);
  console::EndLine();
  Current = 0;
  Segment.Clear();
  // A buffered block is taken whole: its first space ends the first word while
  // that is pending, and its last space before the full stop starts the
  // segment that may be the last word. Segments in between are never copied.
  while (!EndsSentence(Current)) {
    auto run = console::BufferedThrough(FullStop);
    if (run.empty()) {
      Current = EndOfInput;
      break;
    }
    const unsigned char* next = run.data();
    const unsigned char* end = next + run.size();
    const unsigned char* stop = end[-1] == FullStop ? end - 1 : end;
    if (firstPending) {
      if (const unsigned char* space = FindByte(next, stop, Space); space != stop) {
        Append(Segment, next, space);
        TakeSegment(firstWord);
        firstPending = false;
        next = space + 1;
      }
    }
    const unsigned char* segmentBegin = AfterLastByte(next, stop, Space);
    if (segmentBegin != next) Segment.Clear();
    Append(Segment, segmentBegin, stop);
    console::Consume(static_cast<std::size_t>(stop - run.data()));
    if (stop != end) Current = console::ReadChar();
  }
  // With no full stop to strip, the segment that the end of input cut short is the last word.
  TakeSegment(lastWord);
  console::SkipLine();
}

void RunFirstLast() {
  FirstPending1 = true;
  FirstPending2 = true;
  for (Text* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) word->Clear();

  ReadSentence(FromUtf8(u8"1е"), FirstPending1, FirstWord1, LastWord1);  // with the Cyrillic е
  ReadSentence(FromUtf8(u8"2е"), FirstPending2, FirstWord2, LastWord2);
  // Written in pieces: the words may be long, and a joined copy would double them.
  for (const Text* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) {
    console::WriteText(word->View());
    console::WriteText("_");
  }
  console::EndLine();
  console::SkipLine();
}
