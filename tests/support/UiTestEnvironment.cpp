/*
 * Registers, before main runs, a global test environment that holds the Application while the
 * tests run.
 */
#include "tests/support/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace varnel::test {
namespace {

class UiEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { app = std::make_unique<Application>(); }
  void TearDown() override { app.reset(); }
  std::unique_ptr<Application> app;
};

UiEnvironment* const environment = static_cast<UiEnvironment*>(::testing::AddGlobalTestEnvironment(new UiEnvironment));

}  // namespace

// Callable only between SetUp and TearDown, as app is null outside them.
Application& TestApp() { return *environment->app; }

}  // namespace varnel::test
