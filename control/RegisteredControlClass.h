#pragma once
#include <string>

#include "control/ModuleExports.h"
#include "platform/Result.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"

namespace varnel {

// A class as a container finds it: the class key in the registry, the module
// its InprocServer32 names loaded with dlopen, and the class object that
// module's DllGetClassObject gives.
struct RegisteredControlClass {
  ComPtr<IClassFactory> factory;
  DllGetClassObjectFunction getClassObject = nullptr;
  std::string modulePath;
};

// A module that gave its class object stays loaded for the rest of the
// process: the window classes and objects it makes refer to its code, and a
// container cannot know when the last of them is gone. One that gave none is
// unloaded again. Why the class cannot be had, in a few words, when it
// cannot: NotFound when no registry names it (a missing installation); any
// other kind is a broken one (the registry names the class but gives none,
// or the registry that would say cannot be read). User-interface thread.
Result<RegisteredControlClass> LoadRegisteredControlClass(const CLSID& clsid, const std::string& registryPath);

}  // namespace varnel
