#pragma once
#include <functional>
#include <string_view>

#include "control/ContainerAmbients.h"
#include "control/HostedControl.h"
#include "platform/com/RefCount.h"

namespace varnel {

// A top-level window that holds one control and nothing else: it knows the
// control's WM_PLAYER_EXIT and closes on it, and titles itself with the
// recording of its WM_PLAYER_OPENED. Closing it (by EXIT or by the desktop)
// tells onClosed. User-interface thread only.
class PlainContainer final : private IOleClientSite, private AmbientProperties {
 public:
  // ambients: the person's choices for the control (its ambient properties).
  explicit PlainContainer(ControlClassSource classes, ViewChoices ambients = {})
      : AmbientProperties(std::move(ambients)), classes_(std::move(classes)) {}
  explicit PlainContainer(CVarnelApp& module) : PlainContainer(ClassesOf(module)) {}
  ~PlainContainer();
  PlainContainer(const PlainContainer&) = delete;
  PlainContainer& operator=(const PlainContainer&) = delete;

  // The window, titled title, with the control filling size; params as a
  // page would give them. false when the window or the control fails.
  bool Open(std::u16string_view title, SIZE size, ParamPropertyBag::Params params, std::function<void()> onClosed);
  HWND Window() const { return window_; }
  HWND ControlWindow() const { return control_.Window(); }
  IOleObject* Control() const { return control_.Object(); }

 private:
  // A site in no container: the control finds no browser.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override { return refs_.Release(); }
  HRESULT GetContainer(IOleContainer** container) override;

  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  ControlClassSource classes_;
  RefCount refs_;
  HostedControl control_;
  HWND window_;
  std::function<void()> onClosed_;
};

}  // namespace varnel
