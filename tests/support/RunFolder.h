// A folder of this run's own under the tests' temporary folder, removed with
// all it holds when it goes out of scope: tests that run at once on one
// machine, in one build or in several, never share or leave a file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class RunFolder {
 public:
  RunFolder() {
    std::random_device random;
    for (;;) {
      folder_ = std::filesystem::path(testing::TempDir()) /
                ("run_" + std::to_string(random()) + "_" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(folder_, error)) break;
      if (error) ADD_FAILURE() << "cannot make " << folder_ << ": " << error.message();
      if (error) break;
    }
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // The path of a file called name in the folder.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};
