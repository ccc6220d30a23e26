#include "control/PageContainer.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "platform/TextUnits.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

constexpr const char16_t* kFrameClass = u"VarnelPageFrame";
constexpr const char16_t* kBarClass = u"VarnelBrowserBar";
constexpr const char16_t* kPageClass = u"VarnelPageArea";
constexpr int32_t kMenuHeight = 22;
constexpr int32_t kToolHeight = 30;
constexpr int32_t kAddressHeight = 26;
// The page's margin around its content, as browsers lay out a body.
constexpr int32_t kMargin = 8;

// The page needs no handling of its own, just a class with a white background.
LRESULT PageAreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The callback is dropped first because DestroyWindow runs FrameProc's WM_NCDESTROY before it
// returns, and that would call it during destruction.
PageContainer::~PageContainer() {
  onClosed_ = nullptr;
  if (window_) DestroyWindow(window_);
  control_.Close();
}

// The window keeps the pointer, not a copy, and BarProc reads it at each paint, so text must
// outlive the bar; Open passes members. The 10 by 10 size holds only until Layout.
HWND PageContainer::MakeBar(const std::u16string* text) {
  return CreateWindowEx(0, kBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window_, 0, kModuleInstance,
                        const_cast<std::u16string*>(text));
}

bool PageContainer::Open(const std::string& pagePath, const EmbeddedObject& object, SIZE defaultSize,
                         std::function<void()> onClosed) {
  WNDCLASS frame;
  frame.lpfnWndProc = &FrameProc;
  frame.hbrBackground = GetStockBrush(StockBrush::LightGrey);
  frame.lpszClassName = kFrameClass;
  RegisterClass(frame);
  WNDCLASS bar;
  bar.lpfnWndProc = &BarProc;
  bar.hbrBackground = GetStockBrush(StockBrush::LightGrey);
  bar.lpszClassName = kBarClass;
  RegisterClass(bar);
  WNDCLASS page;
  page.lpfnWndProc = &PageAreaProc;
  page.hbrBackground = GetStockBrush(StockBrush::White);
  page.lpszClassName = kPageClass;
  RegisterClass(page);

  std::error_code ignored;
  address_ = ToUtf16(std::filesystem::absolute(pagePath, ignored).string());
  pageSize_ = {object.width.value_or(defaultSize.cx), object.height.value_or(defaultSize.cy)};
  const std::u16string title = ToUtf16(std::filesystem::path(pagePath).filename().string()) + u" - Varnel";
  const int32_t width = pageSize_.cx + 2 * kMargin;
  const int32_t height = kMenuHeight + kToolHeight + kAddressHeight + pageSize_.cy + 2 * kMargin;
  window_ = CreateWindowEx(0, kFrameClass, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 60, 40, width, height,
                           nullptr, 0, kModuleInstance, this);
  if (!window_) return false;
  menuBar_ = MakeBar(&menuText_);
  toolBar_ = MakeBar(&toolText_);
  addressBar_ = MakeBar(&address_);
  page_ = CreateWindowEx(0, kPageClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, pageSize_.cy + 2 * kMargin, window_, 0,
                         kModuleInstance, nullptr);
  if (!menuBar_ || !toolBar_ || !addressBar_ || !page_) {
    DestroyWindow(window_);
    return false;
  }
  Layout();
  ShowWindow(window_, SW_SHOW);
  onClosed_ = std::move(onClosed);
  if (FAILED(control_.Create(classes_, this, object.params, page_,
                             RECT{kMargin, kMargin, kMargin + pageSize_.cx, kMargin + pageSize_.cy}))) {
    onClosed_ = nullptr;
    DestroyWindow(window_);
    return false;
  }
  return true;
}

void PageContainer::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int32_t width = client.right;
  int32_t top = 0;
  for (auto [bar, shown, height] :
       {std::tuple{menuBar_, menuBarShown_, kMenuHeight}, std::tuple{toolBar_, toolBarShown_, kToolHeight},
        std::tuple{addressBar_, addressBarShown_, kAddressHeight}}) {
    ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
    if (!shown) continue;
    MoveWindow(bar, 0, top, width, height, true);
    top += height;
  }
  MoveWindow(page_, 0, top, width, std::max(client.bottom - top, 1), true);
}

HRESULT PageContainer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  void* found = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) found = static_cast<IOleClientSite*>(this);
  if (iid == IID_IOleContainer) found = static_cast<IOleContainer*>(this);
  if (iid == IID_IDispatch) found = static_cast<IDispatch*>(this);
  if (iid == IID_IServiceProvider) found = static_cast<IServiceProvider*>(this);
  if (iid == IID_IWebBrowser2) found = static_cast<IWebBrowser2*>(this);
  *object = found;
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT PageContainer::GetContainer(IOleContainer** container) {
  if (!container) return E_POINTER;
  // The caller receives a counted reference and has to release it.
  AddRef();
  *container = static_cast<IOleContainer*>(this);
  return S_OK;
}

HRESULT PageContainer::QueryService(REFGUID service, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (service != SID_SWebBrowserApp) return E_NOINTERFACE;
  // QueryInterface picks the interface and adds the caller's reference, so none is added here.
  return QueryInterface(iid, object);
}

HRESULT PageContainer::get_HWND(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

HRESULT PageContainer::put_AddressBar(bool visible) {
  addressBarShown_ = visible;
  Layout();
  return S_OK;
}

HRESULT PageContainer::put_MenuBar(bool visible) {
  menuBarShown_ = visible;
  Layout();
  return S_OK;
}

HRESULT PageContainer::put_ToolBar(int32_t visible) {
  // Any nonzero value shows the bar, so 1 and -1 both count as visible.
  toolBarShown_ = visible != 0;
  Layout();
  return S_OK;
}

HRESULT PageContainer::get_LocationURL(std::u16string* location) {
  if (!location) return E_POINTER;
  *location = address_;
  return S_OK;
}

LRESULT PageContainer::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // The creation parameter is the container itself; later messages find it in the user data, and
    // those that arrive before this point get default handling.
    SetWindowLongPtr(hwnd, GWLP_USERDATA,
                     reinterpret_cast<intptr_t>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<PageContainer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && message == WM_SIZE && self->page_) self->Layout();
  if (self && message == WM_NCDESTROY) {
    // Every child is gone by now, the control's window with them.
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    // Cleared before the control and the callback run, so the destructor will not destroy this
    // window a second time.
    self->window_ = nullptr;
    self->menuBar_ = self->toolBar_ = self->addressBar_ = self->page_ = nullptr;
    self->control_.Close();
    // Moved to a local so that the function object outlives its own call even if the callback
    // destroys the container; self is not touched after this.
    if (auto closed = std::move(self->onClosed_)) closed();
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT PageContainer::BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // For a bar the user data holds its text, not the container.
    SetWindowLongPtr(hwnd, GWLP_USERDATA,
                     reinterpret_cast<intptr_t>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    return 0;
  }
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, client, GetStockBrush(StockBrush::LightGrey));
  if (const auto* text = reinterpret_cast<const std::u16string*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))) {
    SetBkMode(dc, TRANSPARENT);
    RECT inner{client.left + 6, client.top, client.right - 6, client.bottom};
    DrawText(dc, *text, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

}  // namespace varnel
