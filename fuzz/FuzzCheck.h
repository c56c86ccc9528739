// Shared by the fuzz targets: a check that aborts, so that libFuzzer keeps
// the input, when a property fails.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "support/InMemoryRuns.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
