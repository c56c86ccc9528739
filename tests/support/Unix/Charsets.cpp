#include "support/Charsets.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "support/Encoding.h"

bool InCharset(const std::string& charset, std::u32string_view characters, std::string& out) {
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
    inPointer += 4;
    inLeft -= 4;
  }
  iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
  out.append(converted.data(), static_cast<std::size_t>(outPointer - converted.data()));
  iconv_close(converter);
  return true;
}

std::vector<std::string> ListedCharsets() {
  std::vector<std::string> names;
  FILE* list = ::popen("iconv -l", "r");
  if (!list) return names;
  std::string all;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, list)) > 0;) all.append(buffer, count);
  ::pclose(list);
  std::string name;
  for (char c : all + "\n") {
    if (c == ',' || c == ' ' || c == '\n') {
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
  std::string out(4 * bytes.size() + 64, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  char* outPointer = out.data();
  bool whole = iconv(converter, &in, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) &&
               iconv(converter, nullptr, nullptr, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!whole) return false;
  for (const char* at = out.data(); at < outPointer; at += 4) {
    auto byte = [&](int k) { return static_cast<char32_t>(static_cast<unsigned char>(at[k])); };
    characters += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  }
  return true;
}
