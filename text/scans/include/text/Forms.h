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
// Whether the AVX2 forms of the marking scans pass over their blocks with
// AVX-512 VBMI, whose byte permute looks a byte up in a set of 256 bits in
// one step where AVX2 takes three: set once, at start, to whether the
// processor has it (with AVX-512 BW and VL); forcible as Avx2 is.
extern bool Vbmi;

// What of the processor decides the forms.
struct ProcessorFeatures {
  bool avx2 = false;
  bool avx512bw = false;
  bool avx512vl = false;
  bool avx512vbmi = false;
};

struct ChosenForms {
  bool avx2;
  bool vbmi;
};

// The forms taken on a processor with these features: AVX2 where it has
// AVX2, VBMI's where it has AVX2 and all three of AVX-512's parts that they
// use. Neither where no vector forms are built.
constexpr ChosenForms Choose(const ProcessorFeatures& has) {
#ifdef TEXT_AVX2_FORMS
  return {has.avx2, has.avx2 && has.avx512bw && has.avx512vl && has.avx512vbmi};
#else
  static_cast<void>(has);
  return {false, false};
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
