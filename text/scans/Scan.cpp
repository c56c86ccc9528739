#include "text/Scan.h"

#include "ScanForms.h"

namespace text {

#ifdef TEXT_AVX2_FORMS
bool forms::Avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
bool forms::Avx2 = false;
#endif

// Each scan takes its AVX2 form where forms::Avx2 says so, and its plain
// form otherwise.

const unsigned char* FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                    unsigned char b) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::FindEitherByte(begin, end, a, b);
#endif
  return plain::FindEitherByte(begin, end, a, b);
}

const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::SkipByte(begin, end, c);
#endif
  return plain::SkipByte(begin, end, c);
}

const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::AfterLastByte(begin, end, c);
#endif
  return plain::AfterLastByte(begin, end, c);
}

const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::TrimByte(begin, end, c);
#endif
  return plain::TrimByte(begin, end, c);
}

const unsigned char* MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                    const ByteSet& stops) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::MarkBytesUntil(seen, begin, end, stops);
#endif
  return plain::MarkBytesUntil(seen, begin, end, stops);
}

const unsigned char* MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                        unsigned char stop) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::MarkBytesAfterLast(seen, begin, end, stop);
#endif
  return plain::MarkBytesAfterLast(seen, begin, end, stop);
}

void DecodeCyrillicUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::DecodeCyrillicUtf8(in, end, out);
#endif
  plain::DecodeCyrillicUtf8(in, end, out);
}

void DecodeCyrillicUtf16(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool bigEndian) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::DecodeCyrillicUtf16(in, end, out, bigEndian);
#endif
  plain::DecodeCyrillicUtf16(in, end, out, bigEndian);
}

void DecodeBytes(const unsigned char*& in, const unsigned char* end, unsigned char*& out, const ByteMap& map) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::DecodeBytes(in, end, out, map);
#endif
  plain::DecodeBytes(in, end, out, map);
}

void EncodeUtf8(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
#ifdef TEXT_AVX2_FORMS
  if (forms::Avx2) return avx2::EncodeUtf8(in, end, out);
#endif
  plain::EncodeUtf8(in, end, out);
}

}  // namespace text
