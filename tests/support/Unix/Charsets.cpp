/*
 * Appends characters to out in the named charset, writing UTF-8 directly and using iconv for the
 * rest. A charset iconv does not know gives false and leaves out as it was.
 */
#include "support/Charsets.h"

#include <iconv.h>

#include <cerrno>

#include "support/Encoding.h"

bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out) {
  if (charset == "UTF-8") {
    for (char32_t code : characters) AppendUtf8(out, code);
    return true;
  }
  iconv_t converter = iconv_open(charset.c_str(), "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in;
  // Low byte first on any machine, to match the UTF-32LE named above.
  for (char32_t code : characters)
    for (int k = 0; k < 4; ++k) in += static_cast<char>(code >> (8 * k));
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  // 64 bytes for each character and 64 more, so that the output does not run out of room.
  std::string converted(16 * in.size() + 64, '\0');
  char* outPointer = converted.data();
  std::size_t outLeft = converted.size();
  while (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) &&
         errno == EILSEQ) {
    // A character the set lacks, as "?".
    char question[4] = {'?', 0, 0, 0};
    char* questionPointer = question;
    std::size_t questionLeft = 4;
    iconv(converter, &questionPointer, &questionLeft, &outPointer, &outLeft);
    // iconv stops at the character it could not convert, so one unit of four bytes is stepped
    // over.
    inPointer += 4;
    inLeft -= 4;
  }
  // With no input, iconv writes what brings a charset with shift states back to its initial one.
  iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
  out.append(converted.data(), static_cast<std::size_t>(outPointer - converted.data()));
  iconv_close(converter);
  return true;
}
