/*
 * Converts between Unicode characters and the bytes of a named character set by way of the Windows
 * code pages, with UTF-8 and UTF-16 handled apart in InCharset. A page is named by its number,
 * with or without "CP" before it, so the bare numbers that ListedCharsets gives serve as names
 * too. Results are appended to the caller's string, which is not cleared first.
 */
#include "support/Charsets.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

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
      // One unit for each character, so those above U+FFFF become "?". U+20AC is written AC 20, or
      // 20 AC in big-endian order.
      char16_t unit = code < 0x10000 ? static_cast<char16_t>(code) : u'?';
      out += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
      out += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
    }
    return true;
  }
  UINT codePage = static_cast<UINT>(std::strtoul(charset.c_str() + (charset.starts_with("CP") ? 2 : 0), nullptr, 10));
  if (!IsValidCodePage(codePage)) return false;
  // "?" as the page writes it (0x6F in EBCDIC).
  wchar_t questionMark = L'?';
  char question[8] = {'?'};
  int questionSize = WideCharToMultiByte(codePage, 0, &questionMark, 1, question, sizeof question, nullptr, nullptr);
  if (questionSize <= 0) questionSize = 1;
  for (char32_t code : characters) {
    wchar_t wide = static_cast<wchar_t>(code);
    char converted[8];
    BOOL lacking = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the page could put a lookalike in place of a character it
    // lacks, and lacking would stay FALSE.
    int size = code < 0x10000 ? WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wide, 1, converted,
                                                    sizeof converted, nullptr, &lacking)
                              : 0;
    if (size <= 0 || lacking)
      out.append(question, static_cast<std::size_t>(questionSize));
    else
      out.append(converted, static_cast<std::size_t>(size));
  }
  return true;
}

bool EveryCharacterIn(const std::string& charset, std::string& out) {
  UINT codePage = static_cast<UINT>(std::strtoul(charset.c_str() + (charset.starts_with("CP") ? 2 : 0), nullptr, 10));
  if (!IsValidCodePage(codePage)) return false;
  for (char32_t code = 0; code < 0x10000; ++code) {
    // Surrogate halves are no characters by themselves.
    if (code >= 0xD800 && code < 0xE000) continue;
    wchar_t wide = static_cast<wchar_t>(code);
    char converted[8];
    BOOL lacking = FALSE;
    int size =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wide, 1, converted, sizeof converted, nullptr, &lacking);
    // A character whose bytes the page does not read back is none of its own.
    wchar_t back[4];
    if (size > 0 && !lacking && MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, converted, size, back, 4) > 0)
      out.append(converted, static_cast<std::size_t>(size));
  }
  return true;
}

namespace {
// The enumeration's callback takes no context argument, so the list reaches it through this
// pointer, set only while ListedCharsets runs; two threads must not list at once.
std::vector<std::string>* Listed = nullptr;
BOOL CALLBACK AddCodePage(LPWSTR number) {
  std::string name;
  for (const wchar_t* c = number; *c; ++c) name += static_cast<char>(*c);
  Listed->push_back(name);
  return TRUE;
}
}  // namespace

std::vector<std::string> ListedCharsets() {
  std::vector<std::string> names;
  Listed = &names;
  EnumSystemCodePagesW(AddCodePage, CP_INSTALLED);
  Listed = nullptr;
  return names;
}

bool FromCharset(const std::string& charset, const std::string& bytes, std::u32string& characters) {
  UINT codePage = static_cast<UINT>(std::strtoul(charset.c_str() + (charset.starts_with("CP") ? 2 : 0), nullptr, 10));
  // MultiByteToWideChar fails on a length of 0, so empty input is answered here.
  if (bytes.empty()) return true;
  // The first call only measures. Bytes that are malformed in the page make it fail, and
  // characters is then left as it was.
  int size =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  for (std::size_t k = 0; k < wide.size(); ++k) {
    char32_t unit = static_cast<char16_t>(wide[k]);
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < wide.size()) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++k
      // steps over the second half.
      characters += 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(wide[++k]) - 0xDC00);
      continue;
    }
    characters += unit;
  }
  return true;
}
