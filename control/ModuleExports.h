#pragma once
// The entry points of the control module libvarnel.so, for hosts that load
// it with dlopen and look them up by name.
#include <cstdint>

#include "platform/com/Guid.h"

extern "C" {
int32_t DllRegisterServer();
int32_t DllUnregisterServer();
int32_t DllGetClassObject(const varnel::CLSID* clsid, const varnel::IID* iid, void** object);
int32_t DllCanUnloadNow();
}

namespace varnel {

using DllRegisterServerFunction = int32_t (*)();
using DllUnregisterServerFunction = int32_t (*)();
using DllGetClassObjectFunction = int32_t (*)(const CLSID*, const IID*, void**);
using DllCanUnloadNowFunction = int32_t (*)();

inline constexpr const char* kControlModuleName = "libvarnel.so";

}  // namespace varnel
