/*
 * Hosts a player core's display in a bare popup window, with the Application built before the core
 * and teardown running from engine threads to display to window.
 */
#include "player/HeadlessPlayer.h"

#include <cstdlib>

#include "platform/ui/Color.h"
#include "platform/ui/Window.h"

namespace varnel {
namespace {

LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

std::unique_ptr<Application> MakeApplication() {
  // Set before the Application exists, since Qt reads it at start-up; the final 0 keeps a platform
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return std::make_unique<Application>();
}

}  // namespace

// app_ is declared before core_, so it is built first and outlives it.
HeadlessPlayer::HeadlessPlayer(PlayerCoreSeams seams) : app_(MakeApplication()), core_(std::move(seams)) {}

HeadlessPlayer::~HeadlessPlayer() {
  // The engine draws into the display until its threads are gone.
  core_.Engine().StopThreads();
  core_.Display().DestroyDisplay();
  if (host_) DestroyWindow(host_);
}

bool HeadlessPlayer::Create(int32_t width, int32_t height, ScreenLayout layout, bool overlay) {
  WNDCLASS hostClass{};
  hostClass.lpfnWndProc = HostProcedure;
  hostClass.lpszClassName = u"ToolDisplayHost";
  RegisterClass(hostClass);
  host_ = CreateWindow(u"ToolDisplayHost", u"", WS_POPUP, 0, 0, width, height, nullptr, 0, kModuleInstance, nullptr);
  DisplayManager& display = core_.Display();
  // On failure host_ keeps any window already made, and the destructor destroys it.
  if (!host_ || !display.CreateDisplay(host_, {0, 0, width, height}, layout)) return false;
  display.SetBackgroundLevel(64);
  display.SetBorderColour(RGB(255, 255, 255));
  display.SetOverlays(overlay ? 1 : 0, overlay ? 1 : 0);
  display.ShowDisplay(1);
  return true;
}

}  // namespace varnel
