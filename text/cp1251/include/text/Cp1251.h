// Windows-1251 texts written in UTF-8 in the source: FromUtf8(u8"Введите ")
// gives the bytes "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 " when the program is
// compiled, and a character that Windows-1251 lacks does not compile.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// The number that Windows gives this code page.
inline constexpr unsigned Cp1251CodePage = 1251;

// The Unicode code points of Windows-1251 bytes 0x80 to 0xFF; 0x98 has
// none, and stands as 0. Bytes below 0x80 are ASCII.
inline constexpr char32_t UpperHalfCodePoints[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The code point of a Windows-1251 byte; 0 for 0x98, which has none.
constexpr char32_t CodePointOf(unsigned char byte) {
  return byte < 0x80 ? static_cast<char32_t>(byte) : UpperHalfCodePoints[byte - 0x80];
}

// The Windows-1251 byte of a code point, or -1 where the code page lacks it.
constexpr int Cp1251ByteOf(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int byte = 0x80; byte < 0x100; ++byte)
    if (UpperHalfCodePoints[byte - 0x80] == code) return byte;
  return -1;
}

// The Windows-1251 byte of each code point of the Cyrillic block, U+0400 to
// U+047F, where most of a Russian text's letters lie, or "?" where the code
// page lacks it: a lookup for decoders, made from the table above when the
// program is compiled.
inline constexpr auto CyrillicBlockBytes = [] {
  struct Bytes {
    unsigned char of[128];
  } bytes{};
  for (char32_t code = 0x400; code < 0x480; ++code) {
    int byte = Cp1251ByteOf(code);
    bytes.of[code - 0x400] = static_cast<unsigned char>(byte < 0 ? '?' : byte);
  }
  return bytes;
}();

// A Windows-1251 text of at most Capacity bytes.
template <std::size_t Capacity>
struct Cp1251Text {
  char bytes[Capacity] = {};
  std::size_t size = 0;
};

template <std::size_t Capacity>
constexpr std::string_view View(const Cp1251Text<Capacity>& text) {
  return {text.bytes, text.size};
}

template <std::size_t Size>
consteval Cp1251Text<Size> FromUtf8(const char8_t (&utf8)[Size]) {
  Cp1251Text<Size> text;
  for (std::size_t i = 0; i + 1 < Size;) {
    char32_t lead = utf8[i];
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    int byte = Cp1251ByteOf(code);
    if (byte < 0) throw "a character that Windows-1251 lacks";  // which then does not compile
    text.bytes[text.size++] = static_cast<char>(byte);
    i += length;
  }
  return text;
}

}  // namespace text
