// What a terminal shows for the bytes a program wrote to it: a program that
// draws with control sequences (moving the cursor over a space rather than
// writing it, say) shows the same text as one that writes it plainly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Screen {
 public:
  explicit Screen(std::size_t columns = 80, std::size_t rows = 24) : columns_(columns), rows_(rows) {}

  // Takes UTF-8 text with the control sequences of a VT100-like terminal.
  void Feed(std::string_view bytes);
  // Every line that has been on the screen, scrolled off or not, in UTF-8,
  // without trailing spaces, each ended by "\n".
  std::string Text() const;

 private:
  void Put(char32_t c);
  void LineFeed();
  void Control(char final, const std::string& parameters);
  std::u32string& Line(std::size_t index);

  std::size_t columns_, rows_;
  std::vector<std::u32string> lines_;
  std::size_t top_ = 0;  // the line at the top of the screen
  std::size_t row_ = 0, column_ = 0;
  bool wrapPending_ = false;
  std::string pending_;  // an incomplete UTF-8 character or control sequence
};
