// A program's run against its byte-by-byte reference on random inputs over a
// few bytes that matter, read in buffer sizes that split words and runs of
// spaces at every awkward place; every fourth input is long enough, and read
// in blocks large enough, for the scans to take whole vectors at a time.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "InMemoryRuns.h"
#include "PlainScans.h"

inline void ExpectReferenceRunsOnRandomInput(void (*run)(), std::string (*reference)(std::string_view),
                                             const std::string& alphabet, unsigned seed) {
  std::mt19937 random(seed);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    bool inVectors = round % 4 == 3;
    std::size_t length = random() % (inVectors ? 400 : 40);
    for (std::size_t i = 0; i < length; ++i) {
      // Spaces and letters most often, so that sentences have words.
      std::size_t pick = random() % (alphabet.size() + 6);
      input += pick < alphabet.size() ? alphabet[pick] : pick % 2 ? ' ' : 'w';
    }
    std::size_t readSize = 1 + random() % (inVectors ? 300 : 9);
    std::string expected = reference(input);
    ASSERT_EQ(RunOnMemory(run, input, readSize), expected)
        << "input " << testing::PrintToString(input) << " read by " << readSize;
    if (inVectors && text::forms::Avx2) {
      ASSERT_EQ(WithPlainScans([&] { return RunOnMemory(run, input, readSize); }), expected)
          << "with plain scans: input " << testing::PrintToString(input) << " read by " << readSize;
    }
  }
}
