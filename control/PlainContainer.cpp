#include "control/PlainContainer.h"

#include <filesystem>

#include "control/ControlMessages.h"
#include "platform/TextUnits.h"
#include "platform/ui/ContextMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {
constexpr const char16_t* kClassName = u"VarnelPlainContainer";
constexpr uint32_t kPropertiesCommand = 1;
}  // namespace

PlainContainer::~PlainContainer() {
  // Dropped first, since destroying the window would otherwise call it from within the destructor.
  onClosed_ = nullptr;
  if (window_) DestroyWindow(window_);
  control_.Close();
}

bool PlainContainer::Open(std::u16string_view title, SIZE size, ParamPropertyBag::Params params,
                          std::function<void()> onClosed) {
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.lpszClassName = kClassName;
  RegisterClass(windowClass);
  window_ = CreateWindowEx(0, kClassName, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 80, 60, size.cx, size.cy,
                           nullptr, 0, kModuleInstance, this);
  if (!window_) return false;
  if (FAILED(control_.Create(classes_, this, std::move(params), window_, RECT{0, 0, size.cx, size.cy}))) {
    DestroyWindow(window_);
    return false;
  }
  onClosed_ = std::move(onClosed);
  ShowWindow(window_, SW_SHOW);
  return true;
}

HRESULT PlainContainer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  void* found = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) found = static_cast<IOleClientSite*>(this);
  if (iid == IID_IDispatch) found = static_cast<IDispatch*>(this);
  *object = found;
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT PlainContainer::GetContainer(IOleContainer** container) {
  if (!container) return E_POINTER;
  *container = nullptr;
  return E_NOINTERFACE;
}

LRESULT PlainContainer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA,
                     reinterpret_cast<intptr_t>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<PlainContainer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && message == WM_CONTEXTMENU) {
    // What a container offers of every control it holds: its property pages.
    const MenuItem items[] = {{kPropertiesCommand, u"Properties\u2026"}};
    const POINT at{GetXLParam(lParam), GetYLParam(lParam)};
    if (TrackPopupMenu(items, at, hwnd) == kPropertiesCommand && self->control_.Object())
      self->control_.Object()->DoVerb(OLEIVERB_PROPERTIES, self, hwnd, nullptr);
    return 0;
  }
  if (self && message == WM_PLAYER_OPENED) {
    const auto* path = reinterpret_cast<const std::string*>(lParam);
    SetWindowText(hwnd, u"Varnel - " + ToUtf16(std::filesystem::path(*path).filename().string()));
    return 0;
  }
  if (self && message == WM_PLAYER_EXIT) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (self && message == WM_NCDESTROY) {
    // The control's window went with ours; the control itself goes now.
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->control_.Close();
    if (auto closed = std::move(self->onClosed_)) closed();
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace varnel
