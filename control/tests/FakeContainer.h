/*
 * Lets a test watch a control without a real player view or browser. FakeViews gives the module a
 * factory whose views write the calls they receive into a ViewLog that belongs to the test and has
 * to outlive them. FakeBrowser answers the steps from client site to service provider to browser,
 * and keeps the state of its bars in plain fields that the test reads afterwards.
 */
#pragma once
// Stand-ins for what hosts a control in the tests: a view that records what
// the control asks of it, and a web browser reached through a client site.
#include <memory>
#include <string>
#include <vector>

#include "control/ControlMessages.h"
#include "control/ControlView.h"
#include "platform/com/Ole.h"
#include "platform/com/RefCount.h"
#include "platform/com/ServiceProvider.h"
#include "platform/com/WebBrowser.h"
#include "platform/ui/Window.h"

namespace varnel {

// The views add to the counts and do not reset them, so a log used for several controls in turn is
// cleared by the test. All fields are results except failWindow, which the test sets.
struct ViewLog {
  int made = 0;
  int initialUpdates = 0;
  int autoSearches = 0;
  int containerMoves = 0;
  bool failWindow = false;
  HWND window;
  HWND controlWindow;
  uint32_t style = 0;
  std::string opened;
  bool played = false;
  ViewChoices choices;  // what the last view was made with
};

class FakeView final : public ControlView {
 public:
  explicit FakeView(ViewLog& log) : log_(log) { ++log_.made; }
  // Window() gives an empty handle once the view is gone.
  ~FakeView() override { log_.window = nullptr; }
  SIZE InitialSize() const override { return {320, 200}; }
  bool CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) override {
    // Fails before anything is recorded, so window and style keep their former values.
    if (log_.failWindow) return false;
    WNDCLASS c;
    c.lpfnWndProc = &Proc;
    c.lpszClassName = u"FakeView";
    // Runs for each view made; the result is not looked at, since the class may already be
    // registered by an earlier one.
    RegisterClass(c);
    log_.style = style;
    // The last argument hands this view to Proc, which stores it when WM_CREATE arrives, before
    // log_.window has been assigned.
    log_.window = CreateWindowEx(0, u"FakeView", u"", style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, parent, controlId, kModuleInstance, this);
    return static_cast<bool>(log_.window);
  }
  HWND Window() const override { return log_.window; }
  void SetControlWindow(HWND control) override { log_.controlWindow = control; }
  void OnInitialUpdate() override { ++log_.initialUpdates; }
  // Only the low byte decides: 0x100 counts as off, 0x101 as on.
  void AutoSearch(int32_t enabled) override { log_.autoSearches += (enabled & 0xFF) != 0; }
  bool OpenFile(const std::string& path) override {
    log_.opened = path;
    return true;
  }
  bool OpenAndPlay(const std::string& path) override {
    // Goes through OpenFile, so opened is set as well as played.
    log_.played = true;
    return OpenFile(path);
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
      SetWindowLongPtr(hwnd, GWLP_USERDATA,
                       reinterpret_cast<intptr_t>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
    // The stored pointer is null until WM_CREATE has been handled, hence the test before it is
    // used.
    if (message == WM_CONTAINER_MOVED)
      if (auto* view = reinterpret_cast<FakeView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))) ++view->log_.containerMoves;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  ViewLog& log_;
};

inline ControlViewFactory FakeViews(ViewLog& log) {
  // The log is captured by reference; the choices are copied into it before the view is made.
  return [&log](const ViewChoices& choices) {
    log.choices = choices;
    return std::make_unique<FakeView>(log);
  };
}

// A browser whose page is the container of the control's site. Objects live
// on the test's stack; their counts only keep the interfaces honest.
class FakeBrowser final : public IOleClientSite, public IOleContainer, public IServiceProvider, public IWebBrowser2 {
 public:
  explicit FakeBrowser(HWND topLevel) : window(topLevel) {}
  // The casts matter: each base has its own address within the object. IUnknown is answered with
  // the same pointer as IOleClientSite, and IWebBrowser2 is refused here because it is reached
  // through QueryService.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    void* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) found = static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleContainer) found = static_cast<IOleContainer*>(this);
    if (iid == IID_IServiceProvider && offerService) found = static_cast<IServiceProvider*>(this);
    *object = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return refs.AddRef(); }
  uint32_t Release() override { return refs.Release(); }
  HRESULT GetContainer(IOleContainer** container) override {
    AddRef();
    *container = this;
    return S_OK;
  }
  HRESULT QueryService(REFGUID service, REFIID iid, void** object) override {
    // Both the service and the interface must match. offerService is not asked here; it acts
    // earlier, by withholding IServiceProvider.
    if (service != SID_SWebBrowserApp || iid != IID_IWebBrowser2) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IWebBrowser2*>(this);
    return S_OK;
  }
  HRESULT get_HWND(HWND* out) override {
    *out = window;
    return window ? S_OK : E_FAIL;
  }
  HRESULT put_AddressBar(bool visible) override {
    addressBar = visible;
    return S_OK;
  }
  HRESULT put_MenuBar(bool visible) override {
    menuBar = visible;
    return S_OK;
  }
  HRESULT put_ToolBar(int32_t visible) override {
    // Takes a number where the other two bars take a bool; whatever is not zero means visible.
    toolBar = visible != 0;
    return S_OK;
  }

  HRESULT get_LocationURL(std::u16string* out) override {
    *out = location;
    return S_OK;
  }

  HWND window;
  std::u16string location = u"/media/cdrom/index.html";
  bool offerService = true;
  bool addressBar = true, menuBar = true, toolBar = true;
  RefCount refs;
};

}  // namespace varnel
