// The system's character sets on Windows: its code pages, by number. The
// library converts UTF-8, UTF-16, UTF-32 and 1251 itself, by their numbers too.
// A single-byte page is read through its chart, and a double-byte page (932,
// 936, 949, 950, ...) through the system's conversion, a run of whole
// characters at a time; each page is measured when it is opened and taken
// or not by the rule of SystemCharsets.h. Pages whose characters run longer,
// or depend on what came before (54936, 50220, 65000, ...), are not taken.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "../SystemCharsets.h"

#include <windows.h>

#include <new>
#include <string>
#include <string_view>

#include "charsets/CharsetName.h"
#include "text/Cp1251.h"

namespace charsets {

namespace {

constexpr UINT Windows1251 = text::Cp1251CodePage;

// A code page's number, alone or after "CP"; 0 for none.
UINT CodePageNamed(const char* name) {
  FoldedName folded = FoldedCharsetName(name);
  std::string_view number = View(folded);
  if (number.starts_with("CP")) number.remove_prefix(2);
  if (number.empty() || number.size() > 5) return 0;
  UINT codePage = 0;
  for (char digit : number) {
    if (digit < '0' || digit > '9') return 0;
    codePage = codePage * 10 + static_cast<UINT>(digit - '0');
  }
  return codePage;
}

// The one UTF-16 unit that bytes decode to in the page; false for none,
// more, or bytes that the page refuses.
bool DecodesTo(UINT page, const unsigned char* bytes, int size, wchar_t& unit) {
  wchar_t wide[4];
  if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes), size, wide, 4) != 1)
    return false;
  unit = wide[0];
  return true;
}

// A code page whose characters are one byte, or a lead byte and a trail
// byte, and whose conversion keeps no state; trail holds the bytes that
// follow a lead byte in some character of the page, so that a lead byte
// before any other byte is a malformed sequence alone.
struct CodePage {
  UINT number = 0;
  bool lead[256] = {};
  bool trail[256] = {};
};

// Whether each byte below 0x80 reads alone as one character, those that
// decide words and sentences and "?" as themselves, and none of them is a
// lead byte.
bool AsciiReadsAlone(const CodePage& page) {
  for (unsigned char byte = 0; byte < 0x80; ++byte) {
    wchar_t unit = 0;
    if (page.lead[byte] || !DecodesTo(page.number, &byte, 1, unit)) return false;
    if ((DecidesWords(byte) || byte == '?') && unit != byte) return false;
  }
  return true;
}

// The bytes that follow a lead byte in some character of the page; false
// where one of them decides words, which the page then holds inside a
// character. A byte 26 is never a trail byte either, whatever a page makes
// of it after a lead byte: it ends the input.
bool FindTrailBytes(CodePage& page) {
  for (int lead = 0; lead < 256; ++lead) {
    if (!page.lead[lead]) continue;
    for (int trail = 0; trail < 256; ++trail) {
      auto byte = static_cast<unsigned char>(trail);
      unsigned char pair[2] = {static_cast<unsigned char>(lead), byte};
      wchar_t unit = 0;
      if (page.trail[trail] || byte == text::EndOfInput || !DecodesTo(page.number, pair, 2, unit)) continue;
      if (DecidesWords(byte)) return false;
      page.trail[trail] = true;
    }
  }
  return true;
}

// The size of the character at in, of at most left bytes: 2 for a lead
// byte before a trail byte, 0 for a lead byte that left cuts off, else 1.
std::size_t CharacterSize(const CodePage& page, const unsigned char* in, std::size_t left) {
  if (!page.lead[*in]) return 1;
  if (left < 2) return 0;
  return page.trail[in[1]] ? 2 : 1;
}

}  // namespace

Found OpenSystemCharset(const char* name, SystemCharset& charset) {
  UINT number = CodePageNamed(name);
  switch (number) {
    case 0: return Found::Unknown;
    case CP_UTF8: charset.sameAs = "UTF8"; return Found::Yes;
    case 1200: charset.sameAs = "UTF16LE"; return Found::Yes;
    case 1201: charset.sameAs = "UTF16BE"; return Found::Yes;
    case 12000: charset.sameAs = "UTF32LE"; return Found::Yes;
    case 12001: charset.sameAs = "UTF32BE"; return Found::Yes;
    case Windows1251: charset.sameAs = "CP1251"; return Found::Yes;
    default: break;
  }
  if (!IsValidCodePage(number)) return Found::Unknown;
  CPINFOEXW info{};
  if (!GetCPInfoExW(number, 0, &info) || info.MaxCharSize > 2 || (info.MaxCharSize == 2 && info.LeadByte[0] == 0))
    return Found::NotConverted;
  // Kept for the run, as an opened set is.
  auto* page = new (std::nothrow) CodePage{};
  if (!page) return Found::OutOfMemory;
  page->number = number;
  for (int k = 0; k + 1 < MAX_LEADBYTES && info.LeadByte[k] != 0; k += 2)
    for (int byte = info.LeadByte[k]; byte <= info.LeadByte[k + 1]; ++byte) page->lead[byte] = true;
  if (info.MaxCharSize == 2) {
    if (!AsciiReadsAlone(*page) || !FindTrailBytes(*page)) {
      delete page;
      return Found::NotConverted;
    }
    charset.encoder = charset.decoder = page;
    return Found::Yes;
  }
  charset.encoder = page;
  charset.singleByte = true;
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char single = static_cast<unsigned char>(byte);
    wchar_t unit = 0;
    charset.codePoints[byte] = DecodesTo(number, &single, 1, unit) ? static_cast<char32_t>(unit) : NoCodePoint;
  }
  return Found::Yes;
}

// The code pages' conversion keeps no state.
void StartSystemStream(void*) {}

// A run of whole characters a call; where the system refuses the run, it
// is taken a character at a time, each malformed one a U+FFFD.
std::size_t DecodeSystemStream(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                               std::size_t room, bool atEnd) {
  const CodePage& page = *static_cast<const CodePage*>(decoder);
  constexpr std::size_t RunSize = 4096;
  std::size_t count = 0;
  while (in != end && count < room) {
    // A run of at most as many bytes as there is room for code points.
    std::size_t most = room - count < RunSize ? room - count : RunSize;
    const unsigned char* runEnd = in;
    std::size_t size = 0;
    while (runEnd != end && static_cast<std::size_t>(runEnd - in) < most &&
           (size = CharacterSize(page, runEnd, static_cast<std::size_t>(end - runEnd))) != 0 &&
           static_cast<std::size_t>(runEnd - in) + size <= most)
      runEnd += size;
    if (runEnd == in) {
      if (size != 0 || !atEnd) break;  // no room left, or a lead byte whose trail byte is still to come
      codes[count++] = Replacement;    // a lead byte cut off by the end of the input
      in = end;
      continue;
    }
    wchar_t wide[RunSize];
    auto runSize = static_cast<int>(runEnd - in);
    // Where the run gives more units than it has bytes, it is taken a character at a time.
    int decoded = MultiByteToWideChar(page.number, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in), runSize,
                                      wide, runSize);
    if (decoded > 0) {
      for (int k = 0; k < decoded; ++k) codes[count++] = static_cast<char32_t>(wide[k]);
      in = runEnd;
      continue;
    }
    while (in != runEnd) {
      std::size_t one = CharacterSize(page, in, static_cast<std::size_t>(runEnd - in));
      wchar_t unit = 0;
      codes[count++] =
          DecodesTo(page.number, in, static_cast<int>(one), unit) ? static_cast<char32_t>(unit) : Replacement;
      in += one;
    }
  }
  return count;
}

std::size_t EncodeSystemCharacter(void* encoder, char32_t code, unsigned char* bytes) {
  const CodePage& page = *static_cast<const CodePage*>(encoder);
  if (code >= 0x10000) return 0;
  wchar_t wide = static_cast<wchar_t>(code);
  BOOL lacking = FALSE;
  int size = WideCharToMultiByte(page.number, WC_NO_BEST_FIT_CHARS, &wide, 1, reinterpret_cast<char*>(bytes),
                                 static_cast<int>(MaxCharacterSize), nullptr, &lacking);
  return size > 0 && !lacking ? static_cast<std::size_t>(size) : 0;
}

}  // namespace charsets
