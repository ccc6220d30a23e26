#include "control/PlayerControlView.h"

#include "platform/ui/Window.h"

namespace varnel {

bool PlayerControlView::CreateViewWindow(HWND parent, const RECT& rect, uint32_t, uint32_t controlId) {
  // The view's form decides its own style; only its place and id are ours.
  HWND window = view_.Create(parent, rect.left, rect.top);
  if (!window) return false;
  SetWindowLongPtr(window, GWLP_ID, controlId);
  return true;
}

}  // namespace varnel
