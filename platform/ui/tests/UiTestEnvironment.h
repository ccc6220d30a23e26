#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"

namespace varnel {

// One Application for the whole test program, made on the main thread, which
// runs the tests and is therefore the user-interface thread.
Application& TestApp();

}  // namespace varnel
