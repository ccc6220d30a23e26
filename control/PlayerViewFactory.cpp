#include "control/PlayerViewFactory.h"

namespace varnel {

// The player view is not part of the module yet: a control's window cannot
// be made until it is (OnCreate fails without a view).
ControlViewFactory PlayerViewFactory() { return {}; }

}  // namespace varnel
