#pragma once
#include <cstdint>
#include <string_view>

#include "platform/com/TypeLib.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace varnel {

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr DISPID DISPID_UNKNOWN = -1;

// The late-bound interface scripts use: names to ids, then calls by id.
struct IDispatch : IUnknown {
  // Names compare without regard to case, as scripts expect.
  virtual HRESULT GetIDsOfNames(const std::u16string_view* names, uint32_t count, DISPID* ids) = 0;
  // A property get stores into result; a put takes args[0] (argCount 1).
  virtual HRESULT Invoke(DISPID member, uint16_t flags, const VARIANT* args, uint32_t argCount, VARIANT* result) = 0;

 protected:
  ~IDispatch() = default;
};

}  // namespace varnel
