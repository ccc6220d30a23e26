/*
 * Shows the property page either in a container's own dialog, through IPropertyPage, or in a frame
 * window made by ShowPropertyFrame. The frame takes a reference to the page in WM_CREATE and
 * activates it as a child filling its client area. It gives both up in WM_NCDESTROY, so closing
 * the frame also ends the page.
 */
#include "control/VarnelPropPage.h"

#include "control/ModuleResources.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

// Serves as the page size reported to containers and as the outer size of the frame, whose caption
// and borders leave the page a little less.
constexpr SIZE kPageSize{250, 62};
constexpr const char16_t* kPageClass = u"VarnelPropPage";
constexpr const char16_t* kFrameClass = u"VarnelPropertyFrame";

LRESULT FrameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* page = static_cast<IPropertyPage*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
    // ShowPropertyFrame drops its own reference on return, so this one keeps the page alive as
    // long as the frame.
    page->AddRef();
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(page));
    RECT client;
    GetClientRect(hwnd, &client);
    return SUCCEEDED(page->Activate(hwnd, client)) ? 0 : -1;
  }
  if (message == WM_NCDESTROY) {
    // The exchange clears the slot and yields the old pointer in one step, so the page is released
    // once at most. It is null if WM_CREATE never ran.
    if (auto* page = reinterpret_cast<IPropertyPage*>(SetWindowLongPtr(hwnd, GWLP_USERDATA, 0))) {
      page->Deactivate();
      page->Release();
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Works as the control's CreateInstance does: after the final Release the caller's reference is
// the only one, or the page is gone if the query failed.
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

HRESULT VarnelPropPage::Activate(HWND parent, const RECT& rect) {
  // A page has one window at a time; a second Activate without Deactivate would lose the handle of
  // the first.
  if (window_) return E_UNEXPECTED;
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &PageWindowProc;
  windowClass.hbrBackground = GetStockBrush(StockBrush::LightGrey);
  windowClass.lpszClassName = kPageClass;
  RegisterClass(windowClass);
  window_ = CreateWindowEx(0, kPageClass, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, 0, kModuleInstance, nullptr);
  return window_ ? S_OK : E_FAIL;
}

HRESULT VarnelPropPage::Deactivate() {
  // window_ is cleared before the window is destroyed, which makes repeated calls harmless. The
  // IsWindow test matters when the parent has gone first and taken this child with it, as happens
  // in the frame's WM_NCDESTROY.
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
  SetBkMode(dc, TRANSPARENT);
  // Leaves a margin of 8 pixels on each side: a client area of 250 by 62 gives the text 8 to 242
  // across and 8 to 54 down.
  RECT text{client.left + 8, client.top + 8, client.right - 8, client.bottom - 8};
  DrawText(dc, kPropPagePlaceholder, &text, DT_LEFT | DT_WORDBREAK);
  EndPaint(hwnd, &paint);
  return 0;
}

HWND ShowPropertyFrame(ModuleLockCount& module, HWND owner) {
  ComPtr<IPropertyPage> page;
  if (FAILED(VarnelPropPage::CreateInstance(module, IID_IPropertyPage, page.PutVoid()))) return nullptr;
  PROPPAGEINFO info;
  page->GetPageInfo(&info);
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &FrameWindowProc;
  windowClass.lpszClassName = kFrameClass;
  RegisterClass(windowClass);
  // The page travels as a plain pointer, valid because the local ComPtr holds it until the frame
  // has taken its own reference inside this call.
  return CreateWindowEx(0, kFrameClass, info.title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 120, 120,
                        info.size.cx, info.size.cy, owner, 0, kModuleInstance, page.Get());
}

}  // namespace varnel
