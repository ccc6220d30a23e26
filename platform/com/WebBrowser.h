#pragma once
#include <string>

#include "platform/com/Unknown.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
inline constexpr IID IID_IWebBrowser2{0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// The service of the browser application that hosts a page:
// {0002DF05-0000-0000-C000-000000000046}
inline constexpr GUID SID_SWebBrowserApp{0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The web browser that shows a page: its top-level window and its bars.
struct IWebBrowser2 : IUnknown {
  virtual HRESULT get_HWND(HWND* window) = 0;
  virtual HRESULT put_AddressBar(bool visible) = 0;
  virtual HRESULT put_MenuBar(bool visible) = 0;
  virtual HRESULT put_ToolBar(int32_t visible) = 0;
  // The page's address: the absolute path of a page file, else its URL.
  virtual HRESULT get_LocationURL(std::u16string* location) = 0;

 protected:
  ~IWebBrowser2() = default;
};

}  // namespace varnel
