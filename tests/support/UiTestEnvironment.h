#pragma once
#include "platform/ui/Application.h"

namespace varnel::test {

// The one Application of the test program (windows, fonts and sent messages
// need it), made before the first test on the main thread, which runs the
// tests and is therefore the user-interface thread. Linking a call to it is
// what gives a suite its Application.
Application& TestApp();

}  // namespace varnel::test
