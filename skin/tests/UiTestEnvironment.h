#pragma once
#include "platform/ui/Application.h"

namespace varnel::testing_ui {

// The one Application of the test program, made before the first test.
Application& App();

}  // namespace varnel::testing_ui
