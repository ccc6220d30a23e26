/*
 * Loads the built module with dlopen and takes it through registering, creating a control, the
 * unload check and unregistering, using its exported functions alone. LoadedModule owns the
 * library handle. Interface pointers obtained from the module must be released before that handle
 * closes, because their code lives in the library.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "control/ModuleExports.h"
#include "control/VarnelIds.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjectSafety.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

// The module as built, loaded the way any container loads it.
class LoadedModule {
 public:
  LoadedModule() {
    const char* binary = std::getenv("VARNEL_BINARY_DIR");
    // Without the variable the path starts at the current folder. A failed load leaves handle_
    // null, which Loaded() reports.
    path_ = std::string(binary ? binary : ".") + "/control/" + kControlModuleName;
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  ~LoadedModule() {
    if (handle_) dlclose(handle_);
  }
  template <typename Function>
  Function Get(const char* name) const {
    // Null both when the module did not load and when it lacks the name, so callers check before
    // they call.
    return handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
  }
  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

TEST(ControlModule, WorksThroughItsFourEntryPoints) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  // Declared ahead of the ComPtrs below, so it is destroyed after them even when an ASSERT leaves
  // the test early.
  LoadedModule module;
  ASSERT_TRUE(module.Loaded()) << dlerror();
  auto registerServer = module.Get<DllRegisterServerFunction>("DllRegisterServer");
  auto unregisterServer = module.Get<DllUnregisterServerFunction>("DllUnregisterServer");
  auto getClassObject = module.Get<DllGetClassObjectFunction>("DllGetClassObject");
  auto canUnloadNow = module.Get<DllCanUnloadNowFunction>("DllCanUnloadNow");
  ASSERT_TRUE(registerServer && unregisterServer && getClassObject && canUnloadNow);
  // Nothing of the module's insides is visible to its host.
  EXPECT_EQ(module.Get<void*>("_ZN6varnel12GuidToStringB5cxx11ERKNS_4GUIDE"), nullptr);

  ASSERT_EQ(registerServer(), S_OK);
  Result<Registry> registry = RegistryFile(DefaultRegistryPath()).Load();
  ASSERT_TRUE(registry);
  // The class names the module's own file as its server.
  char resolved[PATH_MAX];
  // The registry holds the resolved path, while Path() may be relative or run through links, so it
  // is resolved before comparing.
  ASSERT_TRUE(realpath(module.Path().c_str(), resolved));
  EXPECT_EQ(registry->GetValue("CLSID\\" + GuidToString(CLSID_VarnelCtrl) + "\\InprocServer32"), resolved);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(&CLSID_VarnelCtrl, &IID_IClassFactory, factory.PutVoid()), S_OK);
  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IObjectSafety, safety.PutVoid()), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  uint32_t supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IUnknown, &supported, &enabled), S_OK);
  // The result is 3 only if both low bits are set in each of the two masks.
  EXPECT_EQ(supported & enabled, 3u);
  // Both references must go before the module reports that it can be unloaded.
  safety.Reset();
  factory.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
  EXPECT_EQ(getClassObject(nullptr, &IID_IClassFactory, factory.PutVoid()), E_POINTER);

  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(RegistryFile(DefaultRegistryPath()).Load()->KeyExists("CLSID\\" + GuidToString(CLSID_VarnelCtrl)));
  // The first call removed the type library, so the second one fails at that step.
  EXPECT_EQ(unregisterServer(), SELFREG_E_TYPELIB);
}

}  // namespace
}  // namespace varnel
