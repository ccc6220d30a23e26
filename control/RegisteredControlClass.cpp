/*
 * Finds a control class much as COM activation does, but from a registry file: the class id leads
 * to a module path, dlopen loads that module, and its DllGetClassObject gives the class factory.
 * Each step reports its own error. Once the module is loaded, both later failures leave through
 * one exit that unloads it, while success leaves the dlopen handle open.
 */
#include "control/RegisteredControlClass.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/DebugPrint.h"
#include "platform/com/Registry.h"

namespace varnel {

namespace {

std::string HexResult(HRESULT hr) {
  char text[16];
  // Printed as unsigned, so a failure reads in its usual form, such as 0x80004002: ten characters
  // and a terminator.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
  return text;
}

}  // namespace

Result<RegisteredControlClass> LoadRegisteredControlClass(const CLSID& clsid, const std::string& registryPath) {
  const std::string name = GuidToString(clsid);
  if (registryPath.empty())
    return Error{ErrorKind::NotFound, "there is no registry (neither XDG_DATA_HOME nor HOME is set)"};
  Result<Registry> registry = RegistryFile(registryPath).Load();
  if (!registry) return registry.Failure().Prefixed("the registry " + registryPath + ": ");
  const std::string key = "CLSID\\" + name;
  if (!registry->KeyExists(key)) return Error{ErrorKind::NotFound, "the class " + name + " is not registered"};
  std::optional<std::string> module = registry->GetValue(key + "\\InprocServer32");
  if (!module || module->empty())
    return Error{ErrorKind::Malformed, "the class " + name + " names no module (InprocServer32)"};

  void* handle = dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror forgets its message once it is read, so it is called a single time.
    const char* reason = dlerror();
    return Error{ErrorKind::System, reason ? reason : *module + " cannot be loaded"};
  }
  RegisteredControlClass found;
  found.modulePath = *module;
  // Nothing of the module's is held when it gives no class: it may go.
  const auto refuse = [&](const std::string& why) -> Result<RegisteredControlClass> {
    // Releasing the factory may run the module's code, so it has to come before dlclose.
    found.factory.Reset();
    dlclose(handle);
    return Error{ErrorKind::Malformed, *module + why};
  };
  found.getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  if (!found.getClassObject) return refuse(" has no DllGetClassObject");
  if (HRESULT hr = found.getClassObject(&clsid, &IID_IClassFactory, found.factory.PutVoid());
      FAILED(hr) || !found.factory)
    return refuse(" does not make the class " + name + " (" + HexResult(hr) + ")");
  DebugPrint("control class %s from %s\r\n", name.c_str(), module->c_str());
  return found;
}

}  // namespace varnel
