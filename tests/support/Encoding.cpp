#include "Encoding.h"

#include <stdexcept>

#include "text/Cp1251.h"

namespace {

using text::UpperHalf;

char32_t CodePoint(unsigned char c) { return c < 0x80 ? c : UpperHalf[c - 0x80]; }

}  // namespace

std::string Cp1251(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > utf8.size()) throw std::invalid_argument("cut UTF-8 character");
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    int byte = code < 0x80 ? static_cast<int>(code) : -1;
    for (int c = 0x80; c < 0x100 && byte < 0; ++c)
      if (UpperHalf[c - 0x80] == code && code != 0) byte = c;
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
    char32_t code = CodePoint(static_cast<unsigned char>(byte));
    AppendUtf8(out, code == 0 && byte != 0 ? U'?' : code);
  }
  return out;
}
