#pragma once
#include "platform/com/ModuleLockCount.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/RefCount.h"

namespace varnel {

// The control's one property page, "General": it has nothing to edit and
// shows only a placeholder text. User-interface thread only.
class VarnelPropPage final : public IPropertyPage {
 public:
  static HRESULT CreateInstance(ModuleLockCount& module, REFIID iid, void** object);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT Activate(HWND parent, const RECT& rect) override;
  HRESULT Deactivate() override;

  HWND PageWindow() const { return window_; }

 private:
  explicit VarnelPropPage(ModuleLockCount& module) : moduleHold_(module) {}
  ~VarnelPropPage();
  static LRESULT PageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  RefCount refs_;
  ModuleLockHold moduleHold_;
  HWND window_;
};

// The "Properties" verb: the page in a frame window of its own titled with
// the page's caption, owned by owner (closed with it, or by WM_CLOSE).
// Returns the frame, null when it cannot be made.
HWND ShowPropertyFrame(ModuleLockCount& module, HWND owner);

}  // namespace varnel
