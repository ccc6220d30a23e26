#pragma once
#include <string>

#include "platform/com/Unknown.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// {B196B28D-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IPropertyPage{0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct PROPPAGEINFO {
  std::u16string title;
  SIZE size;
};

// One page of an object's property sheet, shown inside a frame window.
struct IPropertyPage : IUnknown {
  virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
  // The objects whose properties the page shows and changes (the page holds
  // them until the next call; count 0 lets them go).
  virtual HRESULT SetObjects(uint32_t count, IUnknown* const* objects) = 0;
  // Makes the page's window as a child of parent.
  virtual HRESULT Activate(HWND parent, const RECT& rect) = 0;
  virtual HRESULT Deactivate() = 0;
  // Gives the objects what the page's fields hold now.
  virtual HRESULT Apply() = 0;

 protected:
  ~IPropertyPage() = default;
};

}  // namespace varnel
