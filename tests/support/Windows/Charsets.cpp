/*
 * Appends characters to out in the named charset, writing UTF-8 and UTF-16 itself and using a
 * Windows code page for the rest. A code page the system lacks gives false and leaves out as it
 * was.
 */
#include "support/Charsets.h"

#include <windows.h>

#include <cstdlib>

#include "support/Encoding.h"

bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out) {
  if (charset == "UTF-8") {
    for (char32_t code : characters) AppendUtf8(out, code);
    return true;
  }
  if (charset.starts_with("UTF-16")) {
    // Little-endian, and with one mark at the start where the order is not named.
    bool bigEndian = charset == "UTF-16BE";
    if (charset == "UTF-16") out += "\xFF\xFE";
    for (char32_t code : characters) {
      // A code from 0x10000 up would need two units and is written as "?".
      char16_t unit = code < 0x10000 ? static_cast<char16_t>(code) : u'?';
      // 0x0416 becomes 16 04, or 04 16 in big-endian order.
      out += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
      out += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
    }
    return true;
  }
  // "CP1251" and "1251" both give 1251.
  UINT codePage = static_cast<UINT>(std::strtoul(charset.c_str() + (charset.starts_with("CP") ? 2 : 0), nullptr, 10));
  if (!IsValidCodePage(codePage)) return false;
  for (char32_t code : characters) {
    wchar_t wide = static_cast<wchar_t>(code);
    char converted[8];
    BOOL lacking = FALSE;
    // Without this flag a similar character could be put in place of a missing one, and lacking
    // would stay FALSE.
    int size = code < 0x10000 ? WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wide, 1, converted,
                                                    sizeof converted, nullptr, &lacking)
                              : 0;
    if (size <= 0 || lacking)
      out += '?';
    else
      out.append(converted, static_cast<std::size_t>(size));
  }
  return true;
}
