#pragma once
#include <string>

#include "control/ModuleExports.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"

namespace varnel {

// A class as a container finds it: the class key in the registry, the module
// its InprocServer32 names loaded with dlopen, and the class object that
// module's DllGetClassObject gives.
struct RegisteredControlClass {
  ComPtr<IClassFactory> factory;  // null when the class cannot be had
  DllGetClassObjectFunction getClassObject = nullptr;
  std::string modulePath;
  std::string error;  // why there is no factory, in a few words
  // No factory although the registry names the class, or the registry that
  // would say cannot be read: a broken installation, not a missing one.
  bool broken = false;
};

// A module that gave its class object stays loaded for the rest of the
// process: the window classes and objects it makes refer to its code, and a
// container cannot know when the last of them is gone. One that gave none is
// unloaded again. User-interface thread.
RegisteredControlClass LoadRegisteredControlClass(const CLSID& clsid, const std::string& registryPath);

}  // namespace varnel
