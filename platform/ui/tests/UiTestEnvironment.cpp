/*
 * Builds the shared Application when the test run starts and destroys it when the run ends, so
 * TestApp may be called only in between.
 */
#include "UiTestEnvironment.h"

namespace varnel {
namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app = std::make_unique<Application>(); }
  void TearDown() override { app.reset(); }
  std::unique_ptr<Application> app;
};

UiEnvironment* environment =
    static_cast<UiEnvironment*>(::testing::AddGlobalTestEnvironment(new UiEnvironment));

}  // namespace

Application& TestApp() { return *environment->app; }

}  // namespace varnel
