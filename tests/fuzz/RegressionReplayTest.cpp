/*
 * Runs one test per entry of kFuzzTargets: it reads each regular file in the folder named after
 * the target and passes the bytes to the target's entry function, which must return 0. The source
 * root comes from an environment variable, with the working directory as the fallback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path RegressionFolder() {
  const char* source = std::getenv("VARNEL_SOURCE_DIR");
  return fs::path(source ? source : ".") / "tests" / "fuzz" / "regressions";
}

class RegressionReplay : public testing::TestWithParam<FuzzTarget> {};

// Every input a fuzzer once failed on goes through its target again; the
// sanitizer builds turn any relapse into a report.
TEST_P(RegressionReplay, KeptInputsPassCleanly) {
  const fs::path folder = RegressionFolder() / GetParam().name;
  // A target without a folder is skipped, whereas a folder holding no regular file fails the count
  // check after the loop.
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no inputs kept for " << GetParam().name;
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, RegressionReplay, testing::ValuesIn(kFuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnel::fuzz
