/*
 * Searches, trims and marks runs of bytes, with the vector path picked once during static
 * initialization. Forward scans advance begin and backward scans lower end, so the plain loop
 * resumes on exactly the bytes still undecided. If the vector form already found the place, that
 * loop ends at its first test.
 */
#include "text/Scan.h"

#include "text/Forms.h"

// The AVX2 forms, which the plain forms below let go first.
#include "ScanAvx2.inc"

namespace text {

namespace {

forms::ProcessorFeatures ThisProcessor() {
  forms::ProcessorFeatures has;
#ifdef TEXT_AVX2_FORMS
  // Static initializers may run before the compiler's runtime has filled in the processor data
  // that the next call reads.
  __builtin_cpu_init();
  has.avx2 = __builtin_cpu_supports("avx2");
#endif
  return has;
}

const forms::ChosenForms Chosen = forms::Choose(ThisProcessor());

}  // namespace

// Must stay below Chosen, since initialization follows definition order. Until then it is zero, so
// scans called from earlier initializers take the plain loop.
bool forms::Avx2 = Chosen.avx2;

// Each scan is its plain loop, from where its AVX2 form stopped.

const unsigned char* FindEitherByte(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                    unsigned char b) {
  AVX2_FORM_FIRST(begin = avx2::FindEitherByte(begin, end, a, b));
  while (begin != end && *begin != a && *begin != b) ++begin;
  return begin;
}

const unsigned char* FindAnyByte(const unsigned char* begin, const unsigned char* end, unsigned char a, unsigned char b,
                                 unsigned char c) {
  AVX2_FORM_FIRST(begin = avx2::FindAnyByte(begin, end, a, b, c));
  while (begin != end && *begin != a && *begin != b && *begin != c) ++begin;
  return begin;
}

const unsigned char* SkipByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  AVX2_FORM_FIRST(begin = avx2::SkipByte(begin, end, c));
  while (begin != end && *begin == c) ++begin;
  return begin;
}

const unsigned char* AfterLastByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  // For "ab,cd" and a comma, end drops from 5 to 3, just past the comma.
  AVX2_FORM_FIRST(end = avx2::AfterLastByte(begin, end, c));
  while (end != begin && end[-1] != c) --end;
  return end;
}

const unsigned char* TrimByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
  AVX2_FORM_FIRST(end = avx2::TrimByte(begin, end, c));
  while (end != begin && end[-1] == c) --end;
  return end;
}

const unsigned char* MarkBytesUntil(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                    const ByteSet& stops) {
  AVX2_FORM_FIRST(begin = avx2::MarkBytesUntil(seen, begin, end, stops));
  // The stop test precedes the mark, so the stop byte itself stays unmarked. seen and stops must
  // be distinct sets, or a repeated byte would end the scan.
  for (; begin != end && !stops[*begin]; ++begin) seen[*begin] = true;
  return begin;
}

const unsigned char* MarkBytesAfterLast(ByteSet& seen, const unsigned char* begin, const unsigned char* end,
                                        unsigned char stop) {
  AVX2_FORM_FIRST(end = avx2::MarkBytesAfterLast(seen, begin, end, stop));
  // For "x=aba" and '=', this marks a and b and returns offset 2.
  for (; end != begin && end[-1] != stop; --end) seen[end[-1]] = true;
  return end;
}

}  // namespace text
