#pragma once
#include <memory>
#include <string>

#include "control/ContainerWatch.h"
#include "control/ControlProperties.h"
#include "control/ControlStart.h"
#include "control/ControlView.h"
#include "control/PresenceEvent.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ModuleLockCount.h"
#include "platform/com/ObjectSafety.h"
#include "platform/com/Ole.h"
#include "platform/com/Persist.h"
#include "platform/com/RefCount.h"
#include "platform/com/WebBrowser.h"

namespace varnel {

// The embeddable player control. Its container gives it a client site,
// loads its properties (sAutoPlay) and activates it in place, which makes
// the control's window with the player view as its only child. The control
// watches the container's window so that the view's dialogs follow it,
// turns the view's "EXIT" into closing the browser window (or telling its
// parent), and with sAutoPlay "AUTO" starts the search of optical drives.
// User-interface thread only (apartment threading).
class VarnelCtrl final : public IOleObject,
                         public IOleWindow,
                         public IDispatch,
                         public IPersistPropertyBag,
                         public IPersistStreamInit,
                         public ISpecifyPropertyPages {
 public:
  // Creation as its class object does it: a new control queried for iid.
  static HRESULT CreateInstance(ModuleLockCount& module, ControlViewFactory viewFactory, REFIID iid, void** object);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;

  // IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT DoVerb(int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) override;
  HRESULT Close(uint32_t saveOption) override;
  HRESULT GetMiscStatus(uint32_t aspect, uint32_t* status) override;
  // IOleWindow
  HRESULT GetWindow(HWND* window) override;
  // IDispatch: _DVarnel, the one property sAutoPlay.
  HRESULT GetIDsOfNames(const std::u16string_view* names, uint32_t count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, uint16_t flags, const VARIANT* args, uint32_t argCount, VARIANT* result) override;
  // IPersistPropertyBag and IPersistStreamInit
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* bag) override;
  HRESULT Save(IPropertyBag* bag, bool clearDirty, bool saveAllProperties) override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, bool clearDirty) override;
  HRESULT IsDirty() override;
  HRESULT GetSizeMax(uint64_t* bytes) override;
  // ISpecifyPropertyPages
  HRESULT GetPages(CAUUID* pages) override;

  // The safety answers of the control (the Part's nested object); its
  // references and queries are the control's.
  class XObjSafe final : public IObjectSafety {
   public:
    explicit XObjSafe(VarnelCtrl& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return owner_.QueryInterface(iid, object); }
    uint32_t AddRef() override { return owner_.AddRef(); }
    uint32_t Release() override { return owner_.Release(); }
    HRESULT GetInterfaceSafetyOptions(REFIID iid, uint32_t* supported, uint32_t* enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, uint32_t mask, uint32_t enabled) override;

   private:
    VarnelCtrl& owner_;
  };

  // What the control's window shows of itself, for containers and tests.
  HWND ControlWindow() const { return window_; }
  HWND BrowserWindow() const { return browserWindow; }
  HWND WatchedWindow() const { return watch_ ? watch_->Watched() : HWND{}; }
  ControlView* PlayerView() const { return playerView; }
  bool HoldsPresenceEvent() const { return presenceEvent.IsHeld(); }
  bool UiActive() const { return uiActive_; }
  const std::u16string& AutoPlay() const { return properties_.sAutoPlay; }

  static const char16_t* WindowClassName();

 private:
  VarnelCtrl(ModuleLockCount& module, ControlViewFactory viewFactory);
  ~VarnelCtrl();

  static LRESULT ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int OnCreate(const CREATESTRUCT& create);
  void OnDestroy();
  LRESULT OnPlayerExit();
  LRESULT OnPlayerOpened(LPARAM path);
  // The folder of the page the control is on; none off a page.
  std::optional<std::string> PageFolder() const;
  void OnDraw();
  ComPtr<IWebBrowser2> FindBrowser();
  void ActivateInPlaceWithUi() { uiActive_ = true; }
  void NotifyContainerMoved();
  HRESULT CreateControlWindow(HWND parent, const RECT* position);
  void ShowPropertyPage();

  RefCount refs_;
  ModuleLockCount& module_;
  ModuleLockHold moduleHold_;
  ControlViewFactory viewFactory_;
  XObjSafe objSafe_{*this};
  ComPtr<IOleClientSite> clientSite_;
  HWND window_;
  bool uiActive_ = false;
  bool dirty_ = false;
  bool destroying_ = false;       // set by the destructor: its window's last messages take no reference
  ControlProperties properties_;  // sAutoPlay and the base properties
  ControlStart start_;            // this run's file and a page's choices, never saved
  std::unique_ptr<ContainerWatch> watch_;
  std::unique_ptr<ControlView> ownedView_;  // freed once its window is gone

  ControlView* playerView = nullptr;
  ComPtr<IWebBrowser2> hostBrowser;
  HWND browserWindow;
  PresenceEvent presenceEvent;
};

// The miscellaneous status the control is registered with.
inline constexpr uint32_t kVarnelCtrlMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE |
                                                  OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                                  OLEMISC_RECOMPOSEONRESIZE;
static_assert(kVarnelCtrlMiscStatus == 131473);

}  // namespace varnel
