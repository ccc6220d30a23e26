#pragma once
#include <functional>
#include <string>

#include "control/ContainerAmbients.h"
#include "control/ControlPage.h"
#include "control/HostedControl.h"
#include "platform/com/RefCount.h"
#include "platform/com/ServiceProvider.h"
#include "platform/com/WebBrowser.h"

namespace varnel {

// A small web browser for a page that embeds the control: a top-level
// window with a menu bar, a tool bar, an address bar showing the page's
// path, and the page with the control at the object's size. It offers the
// control the browser service: its window (WM_SETTEXT sets the title,
// WM_CLOSE closes it) and the bars, which put_* hide. Closing tells
// onClosed. User-interface thread only.
class PageContainer final : private IOleClientSite,
                            private AmbientProperties,
                            private IOleContainer,
                            private IServiceProvider,
                            private IWebBrowser2 {
 public:
  // ambients: the person's choices for the control (its ambient properties).
  explicit PageContainer(ControlClassSource classes, ViewChoices ambients = {})
      : AmbientProperties(std::move(ambients)), classes_(std::move(classes)) {}
  explicit PageContainer(CVarnelApp& module) : PageContainer(ClassesOf(module)) {}
  ~PageContainer();
  PageContainer(const PageContainer&) = delete;
  PageContainer& operator=(const PageContainer&) = delete;

  // defaultSize is the control's size when the object gives none.
  bool Open(const std::string& pagePath, const EmbeddedObject& object, SIZE defaultSize,
            std::function<void()> onClosed);

  HWND Window() const { return window_; }
  HWND ControlWindow() const { return control_.Window(); }
  IOleObject* Control() const { return control_.Object(); }
  bool AddressBarVisible() const { return addressBarShown_; }
  bool MenuBarVisible() const { return menuBarShown_; }
  bool ToolBarVisible() const { return toolBarShown_; }
  std::u16string AddressText() const { return address_; }

 private:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override { return refs_.Release(); }
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT QueryService(REFGUID service, REFIID iid, void** object) override;
  HRESULT get_HWND(HWND* window) override;
  HRESULT put_AddressBar(bool visible) override;
  HRESULT put_MenuBar(bool visible) override;
  HRESULT put_ToolBar(int32_t visible) override;
  HRESULT get_LocationURL(std::u16string* location) override;

  static LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND MakeBar(const std::u16string* text);
  // Stacks the visible bars from the top and gives the page the rest.
  void Layout();

  ControlClassSource classes_;
  RefCount refs_;
  HostedControl control_;
  HWND window_;
  HWND menuBar_, toolBar_, addressBar_, page_;
  bool menuBarShown_ = true, toolBarShown_ = true, addressBarShown_ = true;
  std::u16string menuText_ = u"File   Edit   View   Favorites   Tools   Help";
  std::u16string toolText_ = u"Back   Forward   Stop   Refresh   Home";
  std::u16string address_;
  SIZE pageSize_{};
  std::function<void()> onClosed_;
};

}  // namespace varnel
