/*
 * Creates a uniquely named temporary folder and deletes it on destruction.
 */
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace varnel::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnel-test-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data())) path_ = pattern;
  EXPECT_FALSE(path_.empty()) << "no scratch folder in " << std::filesystem::temp_directory_path();
}

ScratchDir::~ScratchDir() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace varnel::test
