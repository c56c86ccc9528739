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

// The run ended by itself with status 0, wrote expected and nothing on
// standard error. A report that differs is shown by its start, since it may
// be many MiB long.
inline void ExpectNormalRun(const Outcome& outcome, const std::string& expected) {
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_TRUE(outcome.output == expected)
      << Utf8(outcome.output.substr(0, 200)) << " (" << outcome.output.size() << " bytes)";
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
