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
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > utf8.size()) throw std::invalid_argument("cut UTF-8 character");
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
      char32_t code = DecodeUtf8(UpperHalfCharacters, i);
      chart[byte] = code == 0xFFFD ? 0 : code;
    }
    return chart;
  }();
  return points;
}

}  // namespace

char32_t Cp1251CodePoint(unsigned char c) { return CodePoints()[c]; }

std::string Cp1251(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = DecodeUtf8(utf8, i);
    int byte = code < 0x80 ? static_cast<int>(code) : -1;
    for (int c = 0x80; c < 0x100 && byte < 0; ++c)
      if (CodePoints()[c] == code && code != 0) byte = c;
    if (byte < 0) throw std::invalid_argument("no Windows-1251 byte for a character");
    out += static_cast<char>(byte);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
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
  for (char byte : cp1251) {
    char32_t code = CodePoints()[static_cast<unsigned char>(byte)];
    AppendUtf8(out, code == 0 && byte != 0 ? U'?' : code);
  }
  return out;
}
