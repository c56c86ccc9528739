// A whole program run on the in-memory console.
#pragma once

#include <string>
#include <string_view>

#include "console/Console.h"

// With inputReadAgain, the input can be read again, as a file can.
inline std::string RunOnMemory(void (*run)(), std::string_view input, std::size_t readSize = 1 << 16,
                               bool inputReadAgain = false) {
  std::string output;
  console::UseMemory(input, output, readSize, inputReadAgain ? std::optional<std::string_view>(input) : std::nullopt);
  run();
  console::Finish();
  return output;
}
