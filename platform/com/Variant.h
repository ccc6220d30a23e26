#pragma once
#include <cstdint>
#include <string>

namespace varnel {

using VARTYPE = uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_BOOL = 11;

// A value passed through a dispatch interface or a property bag. Only the
// member vt names is meaningful; strings are UTF-16 like the platform's BSTR.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  int32_t lVal = 0;
  bool boolVal = false;
  std::u16string bstrVal;

  static VARIANT String(std::u16string text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = std::move(text);
    return v;
  }
  static VARIANT Int(int32_t value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
};

}  // namespace varnel
