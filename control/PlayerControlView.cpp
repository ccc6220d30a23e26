#include "control/PlayerControlView.h"

#include "control/ControlMessages.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

PlayerScreenView::Options WithOpeningNotice(PlayerScreenView::Options options, const HWND* control) {
  options.onOpened = [told = std::move(options.onOpened), control](const std::string& path) {
    if (*control) SendMessage(*control, WM_PLAYER_OPENED, 0, reinterpret_cast<LPARAM>(&path));
    if (told) told(path);
  };
  return options;
}

}  // namespace

PlayerControlView::PlayerControlView(const PlayerViewSettings& settings)
    : decodeWorkers_(settings.view.decodeThreads),
      mountTable_(settings.mountTable),
      drives_(settings.mountTable),
      view_(WithOpeningNotice(settings.view, &controlWindow_)),
      completeClip_([this] { view_.Export().Recording().Close(); }) {}

bool PlayerControlView::CreateViewWindow(HWND parent, const RECT& rect, uint32_t, uint32_t controlId) {
  // The view's form decides its own style; only its place and id are ours.
  HWND window = view_.Create(parent, rect.left, rect.top);
  if (!window) return false;
  SetWindowLongPtr(window, GWLP_ID, controlId);
  return true;
}

}  // namespace varnel
