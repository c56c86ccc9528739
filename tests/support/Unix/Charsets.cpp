#include "support/Charsets.h"

#include <iconv.h>

#include "support/Encoding.h"

bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out) {
  if (charset == "UTF-8") {
    for (char32_t code : characters) AppendUtf8(out, code);
    return true;
  }
  iconv_t converter = iconv_open(charset.c_str(), "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  for (char32_t code : characters) {
    char in[4], converted[16];
    for (int k = 0; k < 4; ++k) in[k] = static_cast<char>(code >> (8 * k));
    char* inPointer = in;
    char* outPointer = converted;
    std::size_t inLeft = sizeof in, outLeft = sizeof converted;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
      out += '?';
    else
      out.append(converted, static_cast<std::size_t>(outPointer - converted));
  }
  iconv_close(converter);
  return true;
}
