/*
 * Computes byte by byte the whole output, prompts included, that two programs must write for an
 * input. Both reference functions wrap the text in an Input, read two sentences from it in turn
 * and skip one more line before they return. A sentence ends at a full stop or at end of input,
 * and what follows on its line is dropped before the next one is read.
 */
#include "Reference.h"

#include <array>

#include "Encoding.h"

namespace {

constexpr char EndOfInput = 26;

// Input as the console delivers it: a byte 26 ends it, then 26 for ever.
struct Input {
  std::string_view bytes;
  std::size_t next = 0;
  // Without a byte 26 find gives npos, and substr then keeps the whole text.
  explicit Input(std::string_view text) : bytes(text.substr(0, text.find(EndOfInput))) {}
  char Read() { return next < bytes.size() ? bytes[next++] : EndOfInput; }
  void SkipLine() {
    for (char c = Read(); c != '\n' && c != EndOfInput; c = Read()) {
    }
  }
};

bool Ends(char c) { return c == '.' || c == EndOfInput; }

std::string Prompt(const char* label) { return Cp1251("Введите " + std::string(label) + " предложение:\r\n"); }

// Upper case in code page 1251, where most Cyrillic pairs lie 32 apart (0xE0 becomes 0xC0) and the
// rest need the table.
unsigned char Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0) return c - 32;
  switch (c) {
    case 0xB8: return 0xA8;
    case 0x90: return 0x80;
    case 0x83: return 0x81;
    case 0x9A:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F: return c - 0x10;
    case 0xA2: return 0xA1;
    case 0xB3: return 0xB2;
    case 0xB4: return 0xA5;
    case 0xBA: return 0xAA;
    case 0xBC: return 0xA3;
    case 0xBE: return 0xBD;
    case 0xBF: return 0xAF;
    default: return c;
  }
}

using Set = std::array<bool, 256>;

// Leaves the upper-cased bytes of the first word in first and of the last word in last: "ab cd."
// gives {A, B} and {C, D}. A sentence of one word leaves both empty: first is cleared, and last is
// never filled, so the caller must pass it empty.
void ReadSentence(Input& in, std::string& out, const std::string& label, Set& first, Set& last) {
  out += Prompt(label.c_str());
  unsigned char current = 0;
  auto next = [&] { current = Upper(static_cast<unsigned char>(in.Read())); };
  auto nextNonSpace = [&] {
    do next();
    while (current == ' ');
  };
  // Expects current to hold the word's first byte already. The set is cleared for each word, so
  // last ends up with the latest one alone.
  auto collect = [&](Set& set) {
    set.fill(false);
    while (current != ' ' && !Ends(static_cast<char>(current))) {
      set[current] = true;
      next();
    }
  };
  auto readWord = [&](Set& set) {
    nextNonSpace();
    // Spaces before the full stop reach no new word, so the set keeps the word before them.
    if (!Ends(static_cast<char>(current))) collect(set);
  };
  readWord(first);
  if (Ends(static_cast<char>(current))) {
    first.fill(false);
  } else {
    nextNonSpace();
    if (Ends(static_cast<char>(current))) {
      first.fill(false);
    } else {
      collect(last);
      while (!Ends(static_cast<char>(current))) readWord(last);
    }
  }
  in.SkipLine();
}

}  // namespace

std::string ReferenceLetterSets(std::string_view text) {
  Input in(text);
  std::string out;
  Set first1{}, last1{}, first2{}, last2{};
  // The e is Latin here and Cyrillic in ReferenceFirstLast; the two differ as bytes, so the labels
  // cannot be shared.
  ReadSentence(in, out, "1e", first1, last1);
  ReadSentence(in, out, "2e", first2, last2);
  out += Cp1251("Для первых слов: { ");
  for (int c = 0; c < 256; ++c)
    if (first1[c] && first2[c]) out += {static_cast<char>(c), ',', ' '};
  out += Cp1251("}\r\nДля последних слов: { ");
  // Letters in exactly one of the two words, in byte order: AB and BC give "A, C, ".
  for (int c = 0; c < 256; ++c)
    if (last1[c] != last2[c]) out += {static_cast<char>(c), ',', ' '};
  out += "}\r\n";
  in.SkipLine();
  return out;
}

std::string ReferenceFirstLast(std::string_view text) {
  Input in(text);
  std::string out;
  std::string words[4];
  for (int sentence = 0; sentence < 2; ++sentence) {
    out += Prompt(sentence == 0 ? "1е" : "2е");  // with the Cyrillic е
    bool firstPending = true;
    char current = 0;
    while (!Ends(current)) {
      std::string segment;
      current = 0;
      do {
        current = in.Read();
        segment += current;
      } while (current != ' ' && !Ends(current));
      if (current == ' ' && firstPending) {
        firstPending = false;
        // The segment still ends in its space, which is cut off here. A sentence that starts with
        // a space has " " as its first segment, so its first word is empty.
        words[2 * sentence] = segment.substr(0, segment.find(' '));
      }
      // At end of input the segment has no full stop: all of it is the word.
      if (Ends(current)) words[2 * sentence + 1] = segment.substr(0, segment.size() - 1);
    }
    in.SkipLine();
  }
  for (const auto& word : words) out += word + "_";
  out += "\r\n";
  in.SkipLine();
  return out;
}
