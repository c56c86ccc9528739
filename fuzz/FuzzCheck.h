// Shared by the fuzz targets: a whole run on the in-memory console, and a
// check that aborts, so that libFuzzer keeps the input, when a property fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Console.h"

inline std::string RunOnMemory(void (*run)(), std::string_view input, std::size_t readSize) {
  std::string output;
  console::UseMemory(input, output, readSize);
  run();
  console::Finish();
  return output;
}

#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                            \
    }                                                                          \
  } while (false)
