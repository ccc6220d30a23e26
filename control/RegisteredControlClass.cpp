#include "control/RegisteredControlClass.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/DebugPrint.h"
#include "platform/com/Registry.h"

namespace varnel {

namespace {

RegisteredControlClass Failure(std::string error, bool broken) {
  RegisteredControlClass found;
  found.error = std::move(error);
  found.broken = broken;
  return found;
}

std::string HexResult(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
  return text;
}

}  // namespace

RegisteredControlClass LoadRegisteredControlClass(const CLSID& clsid, const std::string& registryPath) {
  const std::string name = GuidToString(clsid);
  if (registryPath.empty()) return Failure("there is no registry (neither XDG_DATA_HOME nor HOME is set)", false);
  Result<Registry> registry = RegistryFile(registryPath).Load();
  if (!registry) return Failure("the registry " + registryPath + " cannot be read", true);
  const std::string key = "CLSID\\" + name;
  if (!registry->KeyExists(key)) return Failure("the class " + name + " is not registered", false);
  std::optional<std::string> module = registry->GetValue(key + "\\InprocServer32");
  RegisteredControlClass found = Failure("the class " + name + " names no module (InprocServer32)", true);
  if (!module || module->empty()) return found;

  found.modulePath = *module;
  void* handle = dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    found.error = reason ? reason : *module + " cannot be loaded";
    return found;
  }
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  found.error.clear();
  if (!getClassObject) {
    found.error = *module + " has no DllGetClassObject";
  } else if (HRESULT hr = getClassObject(&clsid, &IID_IClassFactory, found.factory.PutVoid()); FAILED(hr)) {
    found.factory.Reset();
    found.error = *module + " does not make the class " + name + " (" + HexResult(hr) + ")";
  }
  if (!found.factory) {
    // Nothing of the module's is held: it may go.
    dlclose(handle);
    return found;
  }
  found.getClassObject = getClassObject;
  found.broken = false;
  DebugPrint("control class %s from %s\r\n", name.c_str(), module->c_str());
  return found;
}

}  // namespace varnel
