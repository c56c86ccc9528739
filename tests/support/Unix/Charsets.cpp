/*
 * Converts between code points and other character sets with iconv, using UTF-32LE as the form of
 * the code points. Its bytes are put together and taken apart by shifts, so the machine's own byte
 * order doesn't matter. InCharset and FromCharset convert whole texts, one in each direction;
 * EveryCharacterIn tries each code point there and back. Results are appended to the caller's
 * string, and a set that iconv_open refuses gives false.
 */
#include "support/Charsets.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "support/Encoding.h"

bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out) {
  // UTF-8 needs no converter and gets no byte-order mark; only this exact spelling takes the short
  // way.
  if (charset == "UTF-8") {
    for (char32_t code : characters) AppendUtf8(out, code);
    return true;
  }
  iconv_t converter = iconv_open(charset.c_str(), "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in;
  for (char32_t code : characters)
    for (int k = 0; k < 4; ++k) in += static_cast<char>(code >> (8 * k));
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  // Room for 64 bytes a character, and 64 more for a mark or shift sequence even when the text is
  // empty. The loop below resumes only after EILSEQ, so the buffer has to suffice from the start.
  std::string converted(16 * in.size() + 64, '\0');
  char* outPointer = converted.data();
  std::size_t outLeft = converted.size();
  // iconv moves the pointers as it goes and stops at the refused character, so each round resumes
  // there.
  while (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) &&
         errno == EILSEQ) {
    // A character the set lacks, as "?".
    char question[4] = {'?', 0, 0, 0};
    // The "?" goes through the same converter, so that it is written in the set's own form and
    // current shift state.
    char* questionPointer = question;
    std::size_t questionLeft = 4;
    iconv(converter, &questionPointer, &questionLeft, &outPointer, &outLeft);
    // Steps over the refused character's four bytes; without this the loop would meet it again for
    // ever.
    inPointer += 4;
    inLeft -= 4;
  }
  // With no input, iconv writes the shift back to the initial state, if the set needs one.
  iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
  out.append(converted.data(), static_cast<std::size_t>(outPointer - converted.data()));
  iconv_close(converter);
  return true;
}

bool EveryCharacterIn(const std::string& charset, std::string& out) {
  iconv_t encoder = iconv_open(charset.c_str(), "UTF-32LE");
  if (encoder == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_t decoder = iconv_open("UTF-32LE", charset.c_str());
  // Converts in to out afresh, flushed; false where it is refused.
  auto convert = [](iconv_t converter, char* in, std::size_t inLeft, char* out, std::size_t& size) {
    char* outPointer = out;
    std::size_t outLeft = 64;
    // Back to the initial state, so that nothing left by the character before affects this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    bool converted = iconv(converter, &in, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) &&
                     iconv(converter, nullptr, nullptr, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    // Counts the flushed bytes too, so a character's shift back belongs to its bytes.
    size = static_cast<std::size_t>(outPointer - out);
    return converted;
  };
  for (char32_t code = 0; code < 0x110000; ++code) {
    // Surrogates are not characters by themselves.
    if (code >= 0xD800 && code < 0xE000) continue;
    char in[4], bytes[64], back[64];
    for (int k = 0; k < 4; ++k) in[k] = static_cast<char>(code >> (8 * k));
    // A conversion can succeed and yet write nothing, hence the test for size > 0 below.
    std::size_t size = 0, backSize = 0;
    // A character whose bytes the set does not read back is none of its own.
    if (convert(encoder, in, 4, bytes, size) && size > 0 && convert(decoder, bytes, size, back, backSize))
      out.append(bytes, size);
  }
  iconv_close(encoder);
  iconv_close(decoder);
  return true;
}

std::vector<std::string> ListedCharsets() {
  std::vector<std::string> names;
  FILE* list = ::popen("iconv -l", "r");
  if (!list) return names;
  // Gathered whole before it is split, so that no name is cut between two reads.
  std::string all;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, list)) > 0;) all.append(buffer, count);
  ::pclose(list);
  std::string name;
  // The added newline ends the last name even if the list doesn't.
  for (char c : all + "\n") {
    if (c == ',' || c == ' ' || c == '\n') {
      // Entries may end in "//": "A//, B//" gives "A" and "B", and the empty name between comma
      // and space is dropped.
      if (name.ends_with("//")) name.resize(name.size() - 2);
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

bool FromCharset(const std::string& charset, const std::string& bytes, std::u32string& characters) {
  iconv_t converter = iconv_open("UTF-32LE", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // A piece at a time, each with room for four code points a byte (TSCII
  // gives as many): some of glibc's converters run out of their own room,
  // and say E2BIG, on a long text given at once.
  constexpr std::size_t Piece = 1024;
  std::string out(16 * Piece + 64, '\0');
  bool whole = true;
  std::size_t at = 0;
  // Appends the code points written up to outPointer, four bytes each, lowest first.
  auto take = [&](char* outPointer) {
    for (const char* unit = out.data(); unit < outPointer; unit += 4) {
      auto byte = [&](int k) { return static_cast<char32_t>(static_cast<unsigned char>(unit[k])); };
      characters += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
  };
  while (whole && at < bytes.size()) {
    std::size_t piece = std::min(Piece, bytes.size() - at);
    char* in = const_cast<char*>(bytes.data()) + at;
    char* outPointer = out.data();
    std::size_t inLeft = piece, outLeft = out.size();
    bool converted = iconv(converter, &in, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    // A character that the piece cuts off comes whole with the next.
    whole = converted || (errno == EINVAL && at + piece < bytes.size() && inLeft < piece);
    // Moves on only by what was consumed. If a piece of 1024 bytes ends in the first byte of a
    // pair, inLeft is 1 and the next piece starts at that byte. The check that inLeft < piece
    // ensures progress; at the end of the text a cut character counts as refused.
    at += piece - inLeft;
    // Taken even after a refusal, so characters then holds what was decoded before it.
    take(outPointer);
  }
  char* outPointer = out.data();
  std::size_t outLeft = out.size();
  // Brings out any character the converter still holds back. After a refusal it is skipped,
  // outPointer stays at the start and take adds nothing.
  whole = whole && iconv(converter, nullptr, nullptr, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  take(outPointer);
  iconv_close(converter);
  return whole;
}
