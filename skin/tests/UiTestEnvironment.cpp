/*
 * Registers a global test environment during static initialisation; it creates the one Application
 * before the first test and destroys it after the last, so App() is valid only in between.
 */
#include "skin/tests/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace varnel::testing_ui {
namespace {

std::unique_ptr<Application> app;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override { app = std::make_unique<Application>(); }
  void TearDown() override { app.reset(); }
};

// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

Application& App() { return *app; }

}  // namespace varnel::testing_ui
