// Each test skipped says why where the test command shows it: CTest shows
// only "Skipped", so the reason, the skip's first line, is added to a file
// in the build folder, which the test command's last step prints
// (cmake/SkipReasons.cmake). Linked into every test program as an object
// of its own, so that the registration below is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The reason is kept as the skip is reported, and written once the test has
// ended: asking gtest which test runs while it reports would wait on itself.
class SkipRecorder : public testing::EmptyTestEventListener {
  std::string reason_;

  void OnTestStart(const testing::TestInfo&) override { reason_.clear(); }

  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.type() != testing::TestPartResult::kSkip) return;
    std::string message = result.message();
    reason_ = message.substr(0, message.find('\n'));
  }

  void OnTestEnd(const testing::TestInfo& test) override {
    if (!test.result()->Skipped() || !*SKIP_REASONS_PATH) return;
    if (FILE* file = std::fopen(SKIP_REASONS_PATH, "a")) {
      std::fprintf(file, "%s.%s: %s\n", test.test_suite_name(), test.name(),
                   reason_.empty() ? "no reason given" : reason_.c_str());
      std::fclose(file);
    }
  }
};

const bool Registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder);
  return true;
}();

}  // namespace
