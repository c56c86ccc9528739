/*
 * Converts test texts between UTF-8, code points and Windows-1251, all through one 256-entry chart
 * built from UpperHalfCharacters on first use. Decoding indexes the chart by byte; encoding
 * searches it for the code point. A 0 above the ASCII half marks a byte without a character.
 * Cp1251 throws on what the code page lacks, while the functions that model the programs' reading
 * write "?" and pass each byte through AppendDecoded, which makes a lone LF into CR LF.
 */
#include "Encoding.h"

#include <array>
#include <stdexcept>

namespace {

// The characters of Windows-1251 bytes 0x80 to 0xFF, as the code page's
// charts give them, written here apart from the programs' own table so that
// a wrong entry there shows; U+FFFD stands for 0x98, which has none.
constexpr std::string_view UpperHalfCharacters =
    "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
    "ђ‘’“”•–—\uFFFD™љ›њќћџ"
    "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
    "°±Ііґµ¶·ё№є»јЅѕї"
    "АБВГДЕЖЗИЙКЛМНОП"
    "РСТУФХЦЧШЩЪЫЬЭЮЯ"
    "абвгдежзийклмноп"
    "рстуфхцчшщъыьэюя";

// The next code point of utf8 at i, which moves past it.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& i) {
  auto lead = static_cast<unsigned char>(utf8[i]);
  // Only the lead byte sets the length, and the bytes after it are not checked, so the caller must
  // pass well-formed UTF-8 with i inside it.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > utf8.size()) throw std::invalid_argument("cut UTF-8 character");
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. D0
  // 82 gives 0x10, then 0x10 << 6 | 0x02 = 0x402.
  char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
  i += length;
  return code;
}

// Made on first use: tests convert texts as their own globals are made.
const std::array<char32_t, 256>& CodePoints() {
  static const std::array<char32_t, 256> points = [] {
    std::array<char32_t, 256> chart{};
    for (char32_t c = 0; c < 0x80; ++c) chart[c] = c;
    std::size_t i = 0;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
      // i runs on from byte to byte, so the literal must hold exactly one character for each byte
      // from 0x80, in order; one left out would shift all that follow.
      char32_t code = DecodeUtf8(UpperHalfCharacters, i);
      // Stored as 0, the placeholder can't be found by a search for a real U+FFFD, which so counts
      // as lacking.
      chart[byte] = code == 0xFFFD ? 0 : code;
    }
    return chart;
  }();
  return points;
}

// The Windows-1251 byte of a code point, or -1 where the code page lacks it.
int Cp1251ByteOf(char32_t code) {
  // NUL returns here too, so it never meets the 0 that marks 0x98.
  if (code < 0x80) return static_cast<int>(code);
  for (int c = 0x80; c < 0x100; ++c)
    if (CodePoints()[c] == code && code != 0) return c;
  return -1;
}

}  // namespace

char32_t Cp1251CodePoint(unsigned char c) { return CodePoints()[c]; }

std::string Cp1251(std::string_view utf8) {
  std::string out;
  // No increment here: DecodeUtf8 moves i past each character.
  for (std::size_t i = 0; i < utf8.size();) {
    int byte = Cp1251ByteOf(DecodeUtf8(utf8, i));
    if (byte < 0) throw std::invalid_argument("no Windows-1251 byte for a character");
    out += static_cast<char>(byte);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // U+0410, for example, gives 0xC0 | 0x10 = D0, then 0x80 | 0x10 = 90.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Utf8(std::string_view cp1251) {
  std::string out;
  // Byte 0x98 comes out as "?", since CharactersOf has already replaced it.
  for (char32_t code : CharactersOf(cp1251)) AppendUtf8(out, code);
  return out;
}

namespace {

void AppendDecoded(std::string& out, int byte) {
  // Looks at the output so far, so a CR LF stays as it is, while the second LF of two in a row
  // gets a CR of its own.
  if (byte == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
  out += static_cast<char>(byte);
}

// Unicode's table of well-formed UTF-8: for each row, the range of each byte.
struct WellFormed {
  std::size_t length;
  unsigned char lowest[4], highest[4];
};
// The first-byte ranges don't overlap, so at most one row fits; 0x80 to 0xC1 and 0xF5 to 0xFF fit
// none. The narrower second bytes keep out overlong forms (E0, F0), surrogates (ED) and codes
// above 0x10FFFF (F4).
constexpr WellFormed WellFormedRows[] = {
    {1, {0x00}, {0x7F}},
    {2, {0xC2, 0x80}, {0xDF, 0xBF}},
    {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
    {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
    {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
    {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
    {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
    {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
    {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
};

}  // namespace

std::string Cp1251FromCharacters(std::u32string_view characters) {
  std::string out;
  for (char32_t code : characters) {
    int byte = Cp1251ByteOf(code);
    AppendDecoded(out, byte < 0 ? '?' : byte);
  }
  return out;
}

std::string Cp1251FromUtf8Bytes(std::string_view utf8) {
  // Only one mark is dropped; a second decodes to U+FEFF, which the chart lacks, and gives "?".
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    const WellFormed* row = nullptr;
    for (const WellFormed& candidate : WellFormedRows)
      if (byteAt(0) >= candidate.lowest[0] && byteAt(0) <= candidate.highest[0]) row = &candidate;
    if (!row) {
      AppendDecoded(out, '?');
      ++i;
      continue;
    }
    // Counts the bytes that fit the row, stopping at the end of the text. E2 82 41 matches two:
    // one "?", then 41 is read afresh as "A". F0 80 80 matches one, and each 80 then gives a "?"
    // of its own.
    std::size_t matched = 1;
    while (matched < row->length && i + matched < utf8.size() && byteAt(matched) >= row->lowest[matched] &&
           byteAt(matched) <= row->highest[matched])
      ++matched;
    if (matched < row->length) {
      AppendDecoded(out, '?');
    } else {
      // A copy, because DecodeUtf8 moves its index and i is advanced by matched below in both
      // cases.
      std::size_t at = i;
      int byte = Cp1251ByteOf(DecodeUtf8(utf8, at));
      AppendDecoded(out, byte < 0 ? '?' : byte);
    }
    i += matched;
  }
  return out;
}

std::u32string CharactersOf(std::string_view cp1251) {
  std::u32string out;
  for (char byte : cp1251) {
    // Without the cast, a signed char would make bytes from 0x80 up negative indexes.
    char32_t code = CodePoints()[static_cast<unsigned char>(byte)];
    // A 0 from the chart is a real character only for byte 0.
    out += code == 0 && byte != 0 ? U'?' : code;
  }
  return out;
}

std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  // A CR goes only when an LF comes right after it: CR CR LF becomes CR LF, and a CR at the very
  // end stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') out += text[i];
  return out;
}

std::string Widened(std::string_view ascii, std::size_t unit, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    std::string code(unit, '\0');
    // The other bytes stay zero: "A" with unit 2 is 00 41 big-endian and 41 00 little-endian. unit
    // must be at least 1.
    code[bigEndian ? unit - 1 : 0] = c;
    out += code;
  }
  return out;
}
