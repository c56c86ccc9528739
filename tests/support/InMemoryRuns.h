// A whole program run on the in-memory console.
#pragma once

#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/InMemory.h"

inline std::string RunOnMemory(void (*run)(), std::string_view input, std::size_t readSize = 1 << 16) {
  std::string output;
  console::UseMemory(input, output, readSize);
  run();
  console::Finish();
  return output;
}

// The same with the input and output in the character set called charset,
// as --encoding makes them.
inline std::string RunOnMemoryIn(const char* charset, void (*run)(), std::string_view input,
                                 std::size_t readSize = 1 << 16) {
  std::string output;
  console::UseMemory(input, output, readSize);
  if (console::UseEncoding(charset) != charsets::Found::Yes) return "no such set here";
  run();
  console::Finish();
  return output;
}

inline std::string RunOnMemoryInUtf8(void (*run)(), std::string_view input, std::size_t readSize = 1 << 16) {
  return RunOnMemoryIn("UTF-8", run, input, readSize);
}
