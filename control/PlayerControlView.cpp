#include "control/PlayerControlView.h"

#include "backup/BackupClassifier.h"
#include "platform/ui/Color.h"
#include "platform/ui/Window.h"
#include "skin/SkinApi.h"

namespace varnel {

namespace {
constexpr const char16_t* kViewClass = u"VarnelPlayerView";
// The panel's rectangle in the skin.
constexpr unsigned short kPanelRect = 0;
}  // namespace

PlayerControlView::PlayerControlView(const PlayerViewSettings& settings) : drives_(settings.mountTable) {}

PlayerControlView::~PlayerControlView() { Teardown(); }

void PlayerControlView::Teardown() {
  // The engine draws into the display until its threads are gone.
  core_.Engine().StopThreads();
  core_.Display().DestroyDisplay();
}

SIZE PlayerControlView::PanelSize() {
  RECT panel;
  SMAPI_GetResourceRect(kPanelRect, &panel);
  return {panel.right, panel.bottom};
}

bool PlayerControlView::CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) {
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.lpszClassName = kViewClass;
  RegisterClass(windowClass);
  window_ = CreateWindowEx(0, kViewClass, u"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, controlId, kModuleInstance, this);
  if (!window_) return false;
  if (!core_.Display().CreateDisplay(window_, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, kDefaultLayout)) {
    DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  return true;
}

void PlayerControlView::OnInitialUpdate() {
  DisplayManager& display = core_.Display();
  display.SetBackgroundLevel(64);
  display.SetBorderColour(RGB(255, 255, 255));
  display.SetOverlays(1, 1);
  display.ShowDisplay(1);
}

void PlayerControlView::AutoSearch(int32_t enabled) { core_.Engine().AutoSearch(enabled, drives_); }

bool PlayerControlView::OpenFile(const std::string& path) {
  const int kind = ClassifyBackupFile(path);
  if (kind == 2) return core_.Engine().OpenBlockStreamRecording(path, kind);
  return kind == 1 && core_.Engine().OpenRecorderBackup(path, PlayMode::Play);
}

LRESULT PlayerControlView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA,
                     reinterpret_cast<intptr_t>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<PlayerControlView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && message == WM_DESTROY) {
    self->Teardown();
    self->window_ = nullptr;
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace varnel
