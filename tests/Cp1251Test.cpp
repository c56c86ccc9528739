// The programs' one table of Windows-1251 code points, held to the tests'
// own chart and to the system's converter (iconv, or Windows' own).
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>

#include "support/Encoding.h"
#include "text/Cp1251.h"

namespace {

char32_t ProgramCodePoint(int byte) { return text::CodePointOf(static_cast<unsigned char>(byte)); }

TEST(Cp1251Table, AgreesWithTheTestsChartForEveryByte) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(ProgramCodePoint(byte), Cp1251CodePoint(static_cast<unsigned char>(byte))) << "byte " << byte;
}

TEST(Cp1251Table, EveryCodePointLeadsBackToItsByte) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x80 || ProgramCodePoint(byte) != 0) {
      EXPECT_EQ(text::Cp1251ByteOf(ProgramCodePoint(byte)), byte);
    }
  }
  EXPECT_EQ(text::Cp1251ByteOf(U'ї'), 0xBF);
  EXPECT_EQ(text::Cp1251ByteOf(U'Ω'), -1);
}

// The system's conversion of one byte, or 0 where it has none; -1 where the
// system has no Windows-1251 converter at all.
long SystemCodePoint(unsigned char byte) {
#ifdef _WIN32
  wchar_t wide = 0;
  char narrow = static_cast<char>(byte);
  if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &narrow, 1, &wide, 1) != 1) return 0;
  return wide;
#else
  iconv_t converter = iconv_open("UTF-32LE", "CP1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
  char in = static_cast<char>(byte);
  char out[8];
  char* inPointer = &in;
  char* outPointer = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || outPointer - out != 4) return 0;
  return static_cast<long>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                           static_cast<unsigned char>(out[2]) << 16);
#endif
}

TEST(Cp1251Table, AgreesWithTheSystemsConverterForEveryByte) {
  if (SystemCodePoint(0x41) < 0) GTEST_SKIP() << "this system has no Windows-1251 converter (a cross C library)";
  for (int byte = 0; byte < 256; ++byte) {
    long system = SystemCodePoint(static_cast<unsigned char>(byte));
    // Some converters give 0x98 a control character of its own; the code page has none.
    if (byte == 0x98) continue;
    EXPECT_EQ(static_cast<long>(ProgramCodePoint(byte)), system) << "byte " << byte;
  }
}

}  // namespace
