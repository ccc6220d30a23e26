#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ModuleLockCount.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/RefCount.h"

namespace varnel {

// The control's one property page, "General": the control's sAutoPlay in a
// line to edit, given to the control by Apply. User-interface thread only.
class VarnelPropPage final : public IPropertyPage {
 public:
  static HRESULT CreateInstance(ModuleLockCount& module, REFIID iid, void** object);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT SetObjects(uint32_t count, IUnknown* const* objects) override;
  HRESULT Activate(HWND parent, const RECT& rect) override;
  HRESULT Deactivate() override;
  HRESULT Apply() override;

  HWND PageWindow() const { return window_; }
  HWND AutoPlayEdit() const { return edit_; }

 private:
  explicit VarnelPropPage(ModuleLockCount& module) : moduleHold_(module) {}
  ~VarnelPropPage();
  static LRESULT PageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  RefCount refs_;
  ModuleLockHold moduleHold_;
  HWND window_;
  HWND edit_;
  ComPtr<IDispatch> object_;
};

// The "Properties" verb: the page for object in a frame window of its own
// titled with the page's caption, with an "Apply" button, owned by owner
// (closed with it, or by WM_CLOSE). Returns the frame, null when it cannot be made.
HWND ShowPropertyFrame(ModuleLockCount& module, HWND owner, IUnknown* object);
// Control ids: the frame's "Apply" button and page, the page's sAutoPlay line.
inline constexpr uint32_t kPropertyFrameApplyId = 1;
inline constexpr uint32_t kPropertyFramePageId = 2;
inline constexpr uint32_t kAutoPlayEditId = 100;

}  // namespace varnel
