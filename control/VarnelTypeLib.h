#pragma once
#include "platform/com/TypeLib.h"

namespace varnel {

// The scripting interface of the control: VARNELLib 1.0 with _DVarnel
// (sAutoPlay), the empty _DVarnelEvents and the class Varnel.
const TypeLibDescription& VarnelTypeLibrary();

}  // namespace varnel
