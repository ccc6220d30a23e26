#pragma once
#include <cstdint>

#include "platform/com/Unknown.h"

namespace varnel {

inline constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;

// Makes an object of one of the platform's own classes (the component
// categories manager, which works on the user's registry file).
// REGDB_E_CLASSNOTREG for any other class or context, CLASS_E_NOAGGREGATION
// for an outer object.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object);

}  // namespace varnel
