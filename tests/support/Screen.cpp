/*
 * Replays the bytes written to a terminal and keeps the text they leave. Feed splits them into
 * control characters, escape sequences and UTF-8 characters, passing characters to Put and cursor
 * or erase sequences to Control. The cursor stands at lines_[top_ + row_], column column_; lines
 * above top_ have scrolled off but stay in lines_, so Text still returns them. A sequence cut off
 * at the end of one Feed waits in pending_ for the next, so it does not matter how the bytes are
 * divided.
 */
#include "Screen.h"

#include <algorithm>
#include <cstdlib>

#include "Encoding.h"

namespace {

// The numbers of a control sequence's parameters, "" counting as fallback.
std::vector<std::size_t> Numbers(const std::string& parameters, std::size_t count, std::size_t fallback) {
  // Holds at least count numbers, so callers index that many without a check: ";5" with fallback 1
  // gives 1 and 5.
  std::vector<std::size_t> numbers;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = parameters.find(';', start);
    std::string field = parameters.substr(start, end == std::string::npos ? std::string::npos : end - start);
    numbers.push_back(field.empty() ? fallback : std::strtoul(field.c_str(), nullptr, 10));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (numbers.size() < count) numbers.push_back(fallback);
  return numbers;
}

}  // namespace

// The reference holds only until a later call makes lines_ grow.
std::u32string& Screen::Line(std::size_t index) {
  if (lines_.size() <= index) lines_.resize(index + 1);
  return lines_[index];
}

// On the bottom row the screen moves down over lines_ instead of the cursor. The column is left
// alone, and the new line is created even if nothing is written on it, so that Text shows it.
void Screen::LineFeed() {
  if (row_ + 1 < rows_)
    ++row_;
  else
    ++top_;
  Line(top_ + row_);
}

// A character in the last column leaves the cursor there, and the wrap waits for the next
// character. Thus 80 characters and "\r\n" on 80 columns give one line break, not two.
void Screen::Put(char32_t c) {
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 0;
    LineFeed();
  }
  std::u32string& line = Line(top_ + row_);
  // Cells that the cursor jumped over become spaces.
  if (line.size() <= column_) line.resize(column_ + 1, U' ');
  line[column_] = c;
  if (column_ + 1 < columns_)
    ++column_;
  else
    wrapPending_ = true;
}

void Screen::Control(char final, const std::string& parameters) {
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>')) return;  // modes: nothing shown
  auto n = Numbers(parameters, 2, 1);
  std::u32string& line = Line(top_ + row_);
  switch (final) {
    // The positions are unsigned: taking off at most row_ stops at 0 where a plain subtraction
    // would wrap round.
    case 'A': row_ -= std::min(row_, n[0]); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + n[0]); break;
    case 'C': column_ = std::min(columns_ - 1, column_ + n[0]); break;
    case 'D': column_ -= std::min(column_, n[0]); break;
    case 'G': column_ = std::min(columns_, n[0]) - 1; break;
    case 'H':
    case 'f':
      // Parameters count from 1, row_ and column_ from 0, and a 0 is taken as 1: "30;5" on 24 rows
      // goes to row 23, column 4.
      row_ = std::min(rows_, std::max<std::size_t>(n[0], 1)) - 1;
      column_ = std::min(columns_, std::max<std::size_t>(n[1], 1)) - 1;
      break;
    case 'K': {
      // Read again because a missing erase mode means 0, whereas a missing distance above means 1.
      std::size_t mode = Numbers(parameters, 1, 0)[0];
      if (mode == 0 && line.size() > column_) line.resize(column_);
      if (mode == 1) std::fill(line.begin(), line.begin() + std::min(line.size(), column_ + 1), U' ');
      if (mode == 2) line.clear();
      break;
    }
    case 'X': {
      for (std::size_t i = column_; i < std::min(line.size(), column_ + n[0]); ++i) line[i] = U' ';
      break;
    }
    case 'J': {
      std::size_t mode = Numbers(parameters, 1, 0)[0];
      if (mode == 2 || mode == 3) {
        // Starts at top_, so lines that have scrolled off keep their text.
        for (std::size_t i = top_; i < lines_.size(); ++i) lines_[i].clear();
      } else if (mode == 0) {
        if (line.size() > column_) line.resize(column_);
        for (std::size_t i = top_ + row_ + 1; i < lines_.size(); ++i) lines_[i].clear();
      }
      break;
    }
    default: break;  // colours and the like show no text
  }
  wrapPending_ = false;
  Line(top_ + row_);
}

void Screen::Feed(std::string_view bytes) {
  std::string input = pending_ + std::string(bytes);
  pending_.clear();
  std::size_t i = 0;
  while (i < input.size()) {
    auto c = static_cast<unsigned char>(input[i]);
    if (c == 0x1B) {
      // Leaving the loop with i still at the ESC keeps the whole sequence for the next Feed.
      if (i + 1 >= input.size()) break;
      if (input[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < input.size() && !(input[end] >= 0x40 && input[end] <= 0x7E)) ++end;
        if (end >= input.size()) break;
        Control(input[end], input.substr(i + 2, end - i - 2));
        i = end + 1;
      } else if (input[i + 1] == ']') {  // a title: ended by BEL or ESC backslash
        std::size_t bell = input.find('\a', i), st = input.find("\x1B\\", i);
        // npos is the largest value, so min takes the end that is present, or the earlier of two.
        // Adding 1 points at the backslash, the last byte of that ending.
        std::size_t end = std::min(bell, st == std::string::npos ? st : st + 1);
        if (end == std::string::npos) break;
        i = end + 1;
      } else {
        i += 2;
      }
      continue;
    }
    if (c < 0x20) {
      if (c == '\r') column_ = 0, wrapPending_ = false;
      if (c == '\n') LineFeed(), wrapPending_ = false;
      if (c == '\b' && column_ > 0) --column_, wrapPending_ = false;
      ++i;
      continue;
    }
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > input.size()) break;
    // The mask keeps the lead byte's payload bits, five for a length of 2: 0xD0 0x96 gives 0x10,
    // then 0x10 << 6 | 0x16 = 0x416.
    char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(input[i + k]) & 0x3F);
    Put(code);
    i += length;
  }
  pending_ = input.substr(i);
}

std::string Screen::Text() const {
  std::string text;
  for (const std::u32string& line : lines_) {
    std::size_t end = line.find_last_not_of(U' ');
    for (std::size_t i = 0; end != std::u32string::npos && i <= end; ++i) AppendUtf8(text, line[i]);
    text += '\n';
  }
  return text;
}
