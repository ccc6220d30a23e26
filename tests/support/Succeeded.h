#pragma once
#include <gtest/gtest.h>

#include "platform/Result.h"

namespace varnel::test {

// ASSERT_TRUE(Succeeded(result)) reports the error's text when it fails, so a
// broken fixture says why instead of just "false".
template <class T>
::testing::AssertionResult Succeeded(const Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.Failure().text;
}

}  // namespace varnel::test
