#include "control/ModuleExports.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "control/CVarnelApp.h"
#include "control/PlayerViewFactory.h"

namespace {

// The file this module was loaded from, which registration names as the
// class's server.
std::string ThisModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// The module object, made at load and destroyed at unload.
varnel::CVarnelApp theApp(varnel::UserPlayerViewFactory(), ThisModulePath());

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t DllRegisterServer() { return theApp.DllRegisterServer(); }

__attribute__((visibility("default"))) int32_t DllUnregisterServer() { return theApp.DllUnregisterServer(); }

__attribute__((visibility("default"))) int32_t DllGetClassObject(const varnel::CLSID* clsid, const varnel::IID* iid,
                                                                 void** object) {
  if (!clsid || !iid) {
    if (object) *object = nullptr;
    return varnel::E_POINTER;
  }
  return theApp.DllGetClassObject(*clsid, *iid, object);
}

__attribute__((visibility("default"))) int32_t DllCanUnloadNow() { return theApp.DllCanUnloadNow(); }
}
