#pragma once
#include "platform/com/Unknown.h"

namespace varnel {

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The class object of one class: makes its instances and can hold the module
// loaded while a container expects to make more.
struct IClassFactory : IUnknown {
  // outer must be null: none of our classes can be aggregated.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace varnel
