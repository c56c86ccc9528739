#include "FirstLast.h"

#include <algorithm>
#include <cstring>

#include "Console.h"
#include "Prompt.h"

std::string Segment;
std::string FirstWord1;
std::string LastWord1;
std::string FirstWord2;
std::string LastWord2;
bool FirstPending1;
bool FirstPending2;

namespace {

unsigned char Current;

void Append(std::string& text, const unsigned char* begin, const unsigned char* end) {
  text.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

// Takes the segment as a word without copying it; Segment starts anew.
void TakeSegment(std::string& word) {
  word = std::move(Segment);
  Segment = std::string();
}

}  // namespace

void ReadSentence(std::string_view label, bool& firstPending, std::string& firstWord, std::string& lastWord) {
  WriteSentencePrompt(label);
  Current = 0;
  Segment.clear();
  // Segments are read a buffered run at a time. Of the segments that a space
  // ends, only the first is kept; the one being read is all of Segment.
  while (!EndsSentence(Current)) {
    auto run = console::Buffered();
    if (run.empty()) {
      Current = EndOfInput;
      break;
    }
    const unsigned char* next = run.data();
    const unsigned char* end = next + run.size();
    auto* stop = static_cast<const unsigned char*>(std::memchr(next, FullStop, run.size()));
    if (!stop) stop = end;
    if (firstPending) {
      if (auto* space = static_cast<const unsigned char*>(std::memchr(next, Space, static_cast<std::size_t>(stop - next)))) {
        Append(Segment, next, space);
        TakeSegment(firstWord);
        firstPending = false;
        next = space + 1;
      }
    }
    const unsigned char* segmentBegin = stop;
    while (segmentBegin != next && segmentBegin[-1] != Space) --segmentBegin;
    if (segmentBegin != next) Segment.clear();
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
  for (std::string* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) word->clear();

  ReadSentence("1\xE5", FirstPending1, FirstWord1, LastWord1);  // "1е", with the Cyrillic е
  ReadSentence("2\xE5", FirstPending2, FirstWord2, LastWord2);
  // Written in pieces: the words may be long, and a joined copy would double them.
  for (const std::string* word : {&FirstWord1, &LastWord1, &FirstWord2, &LastWord2}) {
    console::WriteText(*word);
    console::WriteText("_");
  }
  console::EndLine();
  console::SkipLine();
}
