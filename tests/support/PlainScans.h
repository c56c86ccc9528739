// The scans' plain forms, which run where the processor lacks AVX2, tried on
// a processor that has it.
#pragma once

#include "text/Forms.h"

// What run() gives with the plain forms of the scans; the forms chosen at
// start are back afterwards.
template <typename Run>
auto WithPlainScans(Run run) {
  bool chosenAvx2 = text::forms::Avx2;
  text::forms::Avx2 = false;
  auto result = run();
  text::forms::Avx2 = chosenAvx2;
  return result;
}
