// What the tests that run the built programs as processes share beyond
// RunProgram: the expectations of a normal run, and a file to give a
// program as its standard input.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Encoding.h"
#include "Process.h"
#include "RunFolder.h"

// Windows-1251 bytes as a person reads them in a failure: in UTF-8, CR and
// LF written as \r and \n, other control bytes as \xNN.
inline std::string Shown(const std::string& cp1251) {
  std::string shown;
  for (char c : Utf8(cp1251)) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The run ended by itself with status 0, wrote expected and nothing on
// standard error. Output that differs is shown beside what was expected,
// from a little before the first byte where they part, since either may be
// many MiB long.
inline void ExpectNormalRun(const Outcome& outcome, const std::string& expected) {
  EXPECT_FALSE(outcome.timedOut);
  if (outcome.output != expected) {
    std::size_t parted = 0;
    while (parted < outcome.output.size() && parted < expected.size() && outcome.output[parted] == expected[parted])
      ++parted;
    std::size_t from = parted > 40 ? parted - 40 : 0;
    ADD_FAILURE() << "the output differs from byte " << parted << " on (" << outcome.output.size() << " bytes, "
                  << expected.size() << " expected), from byte " << from
                  << ":\n  expected: " << Shown(expected.substr(from, 200))
                  << "\n       got: " << Shown(outcome.output.substr(from, 200));
  }
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exitStatus, 0);
}

// A file holding bytes while it is in scope, in a folder of its own, so that
// tests running at once each have their own.
struct InputFile {
  RunFolder folder;
  std::string path = folder.Path("input.txt");
  explicit InputFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};
