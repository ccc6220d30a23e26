/*
 * Returns a factory holding its own copy of the settings, shared by each view.
 */
#include "control/PlayerViewFactory.h"

namespace varnel {

ControlViewFactory PlayerViewFactory(PlayerViewSettings settings) {
  return [settings]() -> std::unique_ptr<ControlView> { return std::make_unique<PlayerControlView>(settings); };
}

}  // namespace varnel
