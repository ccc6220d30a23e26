#pragma once
#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace varnel {

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The root of every interface: objects live while references are held, and
// hand out their other interfaces by id. A successful QueryInterface adds a
// reference the caller releases; a failed one stores null.
// Objects of the control are used on the user-interface thread only, but
// their counts are atomic so that a stray Release elsewhere cannot tear them.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

}  // namespace varnel
