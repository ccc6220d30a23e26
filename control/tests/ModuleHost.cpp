// Loads the control module as a container would and calls its entry points:
//   varnel-module-host MODULE register|unregister|create
// Prints each result; exits 0 when every call succeeded.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "control/ModuleExports.h"
#include "control/VarnelIds.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ObjectSafety.h"

using namespace varnel;

namespace {

// Turns a result into 0 or 1 so that callers can add up failures. Only negative values fail:
// S_FALSE, which is 1, counts as success, while E_FAIL has its top bit set and counts as 1.
int Report(const char* what, int32_t hr) {
  std::printf("%s: 0x%08X\n", what, static_cast<uint32_t>(hr));
  return hr >= 0 ? 0 : 1;
}

// Makes a control through its class object, asks it for its safety answers,
// lets it go and asks whether the module can be unloaded.
int CreateAndRelease(DllGetClassObjectFunction getClassObject, DllCanUnloadNowFunction canUnloadNow) {
  IClassFactory* factory = nullptr;
  int failures = Report("DllGetClassObject",
                        getClassObject(&CLSID_VarnelCtrl, &IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  // Without a factory there is nothing further to call.
  if (!factory) return 1;
  IUnknown* control = nullptr;
  failures +=
      Report("CreateInstance", factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control)));
  // Released early, so that the factory cannot be what keeps the module in use when that is asked
  // below.
  factory->Release();
  if (!control) return 1;
  IObjectSafety* safety = nullptr;
  failures += Report("QueryInterface(IObjectSafety)",
                     control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)));
  // A control without this interface adds one failure, but the unload checks still run.
  if (safety) {
    uint32_t supported = 0, enabled = 0;
    failures +=
        Report("GetInterfaceSafetyOptions", safety->GetInterfaceSafetyOptions(IID_IUnknown, &supported, &enabled));
    std::printf("supported %u enabled %u\n", supported, enabled);
    safety->Release();
  }
  // By now the factory and the safety interface are released, so the control is the one object
  // this function still holds.
  const int32_t whileAlive = canUnloadNow();
  std::printf("DllCanUnloadNow with a control: 0x%08X\n", static_cast<uint32_t>(whileAlive));
  control->Release();
  const int32_t afterwards = canUnloadNow();
  std::printf("DllCanUnloadNow after it: 0x%08X\n", static_cast<uint32_t>(afterwards));
  // Report would accept S_FALSE and S_OK alike, so the two answers are compared exactly: busy with
  // the control, free without it.
  return failures + (whileAlive == S_FALSE && afterwards == S_OK ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: varnel-module-host MODULE register|unregister|create\n");
    return 2;
  }
  // RTLD_NOW resolves the module's symbols here, so an unresolved function shows as a load error
  // and not in the middle of a later call.
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "varnel-module-host: %s\n", dlerror());
    return 1;
  }
  auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(module, "DllRegisterServer"));
  auto unregisterServer = reinterpret_cast<DllUnregisterServerFunction>(dlsym(module, "DllUnregisterServer"));
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(module, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(module, "DllCanUnloadNow"));
  // All four are required whichever command was given.
  if (!registerServer || !unregisterServer || !getClassObject || !canUnloadNow) {
    std::fprintf(stderr, "varnel-module-host: %s lacks an entry point\n", argv[1]);
    return 1;
  }
  int failures = 0;
  if (std::strcmp(argv[2], "register") == 0) failures = Report("DllRegisterServer", registerServer());
  else if (std::strcmp(argv[2], "unregister") == 0) failures = Report("DllUnregisterServer", unregisterServer());
  else if (std::strcmp(argv[2], "create") == 0) failures = CreateAndRelease(getClassObject, canUnloadNow);
  else failures = 2;
  // Comes after the last call, since the function pointers lead into the module.
  dlclose(module);
  return failures ? 1 : 0;
}
