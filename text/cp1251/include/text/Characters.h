// The bytes of Windows-1251 text that both programs give a meaning of their
// own, and what ends a word and a sentence.
#pragma once

namespace text {

inline constexpr unsigned char Space = 32;
inline constexpr unsigned char FullStop = 46;
// What the console gives at end of input; a byte 26 in the input ends it too.
inline constexpr unsigned char EndOfInput = 26;
inline constexpr unsigned char CarriageReturn = 13;
inline constexpr unsigned char LineFeed = 10;

// A sentence ends at its full stop, or at the end of the input before it.
inline bool EndsSentence(unsigned char c) { return c == FullStop || c == EndOfInput; }
inline bool EndsWord(unsigned char c) { return c == Space || EndsSentence(c); }

}  // namespace text
