// The choice between the plain and the AVX2 forms of the fast loops: the
// text layer's scans and the console's recodings. Each such function is
// defined as its plain loop, which is its contract and runs everywhere,
// after one line that first lets its AVX2 form (of the same name, in
// namespace avx2, from an .inc file that the plain form's file includes) go
// as far as it can where forms::Avx2 says so.
#pragma once

// Where the compiler can target AVX2 for single functions.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TEXT_AVX2_FORMS 1
// What marks a function of an AVX2 form.
#define AVX2 __attribute__((target("avx2")))
#endif

namespace text::forms {

// Whether the AVX2 forms are taken: set once, at start, to whether the
// processor has AVX2; false where no AVX2 forms are built. Forcible for the
// tests and fuzz targets, which hold each form to the other on one machine.
extern bool Avx2;

// What of the processor decides the forms.
struct ProcessorFeatures {
  bool avx2 = false;
};

struct ChosenForms {
  bool avx2;
};

// The forms taken on a processor with these features: AVX2 where it has
// AVX2; none where no vector forms are built.
constexpr ChosenForms Choose(const ProcessorFeatures& has) {
#ifdef TEXT_AVX2_FORMS
  return {has.avx2};
#else
  static_cast<void>(has);
  return {false};
#endif
}

}  // namespace text::forms

// The first line of each plain form: its AVX2 form goes first, as far as it
// can, where forms::Avx2 says so.
#ifdef TEXT_AVX2_FORMS
#define AVX2_FORM_FIRST(call) \
  if (text::forms::Avx2) call
#else
#define AVX2_FORM_FIRST(call)
#endif
