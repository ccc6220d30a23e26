/*
 * Shows and edits the control's sAutoPlay text in a small property page, inside a frame window
 * with an Apply button. ShowPropertyFrame makes the page, binds it to the object and opens the
 * frame, whose WM_CREATE activates the page. The page reads and writes the text only through the
 * object's IDispatch, and nothing is written before Apply. The frame then owns the page: it holds
 * a reference from WM_CREATE until WM_NCDESTROY, where page and object are let go.
 */
#include "control/VarnelPropPage.h"

#include "control/ModuleResources.h"
#include "control/VarnelIds.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

constexpr SIZE kPageSize{250, 62};
constexpr int32_t kButtonRow = 34;
constexpr const char16_t* kPageClass = u"VarnelPropPage";
constexpr const char16_t* kFrameClass = u"VarnelPropertyFrame";

LRESULT FrameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* page = static_cast<IPropertyPage*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
    // The frame needs a reference of its own, since the one in ShowPropertyFrame ends when that
    // function returns.
    page->AddRef();
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(page));
    RECT client;
    GetClientRect(hwnd, &client);
    // The bottom edge now divides the page from the button row. The button starts 4 below it and
    // is 34 - 8 = 26 high, which leaves 4 underneath.
    client.bottom -= kButtonRow;
    if (FAILED(page->Activate(hwnd, client))) return -1;
    HWND apply =
        CreateWindowEx(0, kButtonClass, u"Apply", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, client.right - 88,
                       client.bottom + 4, 80, kButtonRow - 8, hwnd, kPropertyFrameApplyId, kModuleInstance, nullptr);
    return apply ? 0 : -1;
  }
  if (message == WM_COMMAND && LoWord(wParam) == kPropertyFrameApplyId && HiWord(wParam) == BN_CLICKED) {
    if (auto* page = reinterpret_cast<IPropertyPage*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))) page->Apply();
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // Storing zero returns the old pointer, so the page is let go exactly once. SetObjects with a
    // count of zero drops its reference to the control.
    if (auto* page = reinterpret_cast<IPropertyPage*>(SetWindowLongPtr(hwnd, GWLP_USERDATA, 0))) {
      page->Deactivate();
      page->SetObjects(0, nullptr);
      page->Release();
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

HRESULT VarnelPropPage::CreateInstance(ModuleLockCount& module, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  auto* page = new VarnelPropPage(module);
  HRESULT hr = page->QueryInterface(iid, object);
  page->Release();
  return hr;
}

VarnelPropPage::~VarnelPropPage() { Deactivate(); }

HRESULT VarnelPropPage::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPropertyPage) {
    *object = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t VarnelPropPage::Release() {
  uint32_t left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT VarnelPropPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  info->title = std::u16string(LoadModuleString(IDS_VARNEL_PPG_CAPTION));
  info->size = kPageSize;
  return S_OK;
}

HRESULT VarnelPropPage::SetObjects(uint32_t count, IUnknown* const* objects) {
  // The old object goes first, so after a failure the page is bound to nothing. Only the first of
  // several objects is used.
  object_.Reset();
  if (count == 0) return S_OK;
  if (!objects || !objects[0]) return E_POINTER;
  return objects[0]->QueryInterface(IID_IDispatch, object_.PutVoid());
}

HRESULT VarnelPropPage::Activate(HWND parent, const RECT& rect) {
  // An active page must be deactivated before it can be activated again; otherwise the handle of
  // its first window would be lost.
  if (window_) return E_UNEXPECTED;
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &PageWindowProc;
  windowClass.hbrBackground = GetStockBrush(StockBrush::LightGrey);
  windowClass.lpszClassName = kPageClass;
  RegisterClass(windowClass);
  window_ = CreateWindowEx(0, kPageClass, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, kPropertyFramePageId, kModuleInstance, nullptr);
  if (!window_) return E_FAIL;
  VARIANT value;
  // Without an object the field is filled from the untouched VARIANT.
  if (object_) object_->Invoke(kDispIdAutoPlay, DISPATCH_PROPERTYGET, nullptr, 0, &value);
  CreateWindowEx(0, kStaticClass, u"sAutoPlay", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, 8, 8, 70, 24, window_, 0,
                 kModuleInstance, nullptr);
  // The field begins at 80 and keeps 8 free on the right, hence width - 88: a page 250 wide gives
  // it 162.
  edit_ = CreateWindowEx(0, kEditClass, value.bstrVal, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 8,
                         rect.right - rect.left - 88, 24, window_, kAutoPlayEditId, kModuleInstance, nullptr);
  return edit_ ? S_OK : E_FAIL;
}

HRESULT VarnelPropPage::Apply() {
  // Fails before Activate and after Deactivate, when there is no field to read.
  if (!object_ || !IsWindow(edit_)) return E_UNEXPECTED;
  const VARIANT value = VARIANT::String(GetWindowText(edit_));
  // The control's own answer is returned, for example E_INVALIDARG for a text over its limit.
  return object_->Invoke(kDispIdAutoPlay, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

HRESULT VarnelPropPage::Deactivate() {
  edit_ = nullptr;
  // window_ is emptied before the window is destroyed, so a repeated call, such as the
  // destructor's, finds nothing to do. IsWindow covers a page window that already went with its
  // frame.
  if (HWND window = std::exchange(window_, HWND{}); IsWindow(window)) DestroyWindow(window);
  return S_OK;
}

LRESULT VarnelPropPage::PageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, client, GetStockBrush(StockBrush::LightGrey));
  EndPaint(hwnd, &paint);
  return 0;
}

HWND ShowPropertyFrame(ModuleLockCount& module, HWND owner, IUnknown* object) {
  ComPtr<IPropertyPage> page;
  if (FAILED(VarnelPropPage::CreateInstance(module, IID_IPropertyPage, page.PutVoid()))) return nullptr;
  // A null object is passed as a count of zero, which opens the page unbound; an object without
  // IDispatch ends the call here.
  if (FAILED(page->SetObjects(object ? 1 : 0, &object))) return nullptr;
  PROPPAGEINFO info;
  page->GetPageInfo(&info);
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &FrameWindowProc;
  windowClass.lpszClassName = kFrameClass;
  RegisterClass(windowClass);
  // Returns as soon as the frame is open, without waiting for it to close. If creation fails, the
  // local pointer still releases the page.
  return CreateWindowEx(0, kFrameClass, info.title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 120, 120,
                        info.size.cx, info.size.cy + kButtonRow, owner, 0, kModuleInstance, page.Get());
}

}  // namespace varnel
