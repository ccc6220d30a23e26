// Its own program: the control module loaded here is never unloaded, and its
// window classes would stand in for those of the tests' own copy.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "control/PageContainer.h"
#include "control/RegisteredControlClass.h"
#include "control/VarnelIds.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "platform/ui/Window.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

std::string BuildFile(const std::string& relative) {
  const char* binary = std::getenv("VARNEL_BINARY_DIR");
  return std::string(binary ? binary : ".") + "/" + relative;
}

// The file whose code holds address.
std::string FileOfCode(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
}

// An object's code: the first word of an interface is its table of functions.
const void* CodeOf(const void* object) { return *static_cast<void* const*>(object); }

class RegisteredControlTest : public ::testing::Test {
 protected:
  // The module as built, copied elsewhere and registered from there.
  std::string RegisterCopy() {
    const fs::path copy = fs::path(elsewhere.Path()) / kControlModuleName;
    fs::copy_file(BuildFile("control/libvarnel.so"), copy);
    void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(module) << dlerror();
    if (!module) return {};
    auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(module, "DllRegisterServer"));
    EXPECT_EQ(registerServer ? registerServer() : E_FAIL, S_OK);
    dlclose(module);
    return fs::canonical(copy).string();
  }
  void SetServer(const CLSID& clsid, const std::string& module) {
    ASSERT_TRUE(RegistryFile(DefaultRegistryPath()).Update([&](Registry& r) {
      r.SetValue("CLSID\\" + GuidToString(clsid) + "\\InprocServer32", "", module);
      return true;
    }));
  }

  test::ScratchDir data, elsewhere, runtime;
  test::ScopedEnvironment home{"XDG_DATA_HOME", data.Path()};
  test::ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", runtime.Path()};
};

TEST_F(RegisteredControlTest, APagePlaysThroughTheModuleTheRegistryNames) {
  const std::string copy = RegisterCopy();
  ASSERT_FALSE(copy.empty());
  Result<RegisteredControlClass> registered = LoadRegisteredControlClass(CLSID_VarnelCtrl, DefaultRegistryPath());
  ASSERT_TRUE(registered) << registered.Failure().text;
  EXPECT_EQ(registered->modulePath, copy);
  EXPECT_EQ(FileOfCode(CodeOf(registered->factory.Get())), copy);

  int closed = 0;
  {
    PageContainer browser(
        [&](REFCLSID clsid, REFIID iid, void** object) { return registered->getClassObject(&clsid, &iid, object); });
    EmbeddedObject object{CLSID_VarnelCtrl, {}, {}, {}};
    ASSERT_TRUE(browser.Open("/media/cdrom/index.html", object, {640, 480}, [&] { ++closed; }));
    // The copy's control, in the container's windows: it found the browser,
    // emptied its title, and made its window and the player view in the page.
    EXPECT_EQ(FileOfCode(CodeOf(browser.Control())), copy);
    EXPECT_EQ(GetWindowText(browser.Window()), u"");
    EXPECT_FALSE(browser.AddressBarVisible());
    ASSERT_TRUE(IsWindow(browser.ControlWindow()));
    EXPECT_EQ(GetParent(GetParent(browser.ControlWindow())), browser.Window());
    EXPECT_TRUE(IsWindow(GetDlgItem(browser.ControlWindow(), 0xE900)));  // the view
    test::TestApp().ProcessPendingEvents();
    DestroyWindow(browser.Window());
  }
  EXPECT_EQ(closed, 1);
  // Every object of the module went with the page.
  auto canUnloadNow =
      reinterpret_cast<DllCanUnloadNowFunction>(dlsym(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), "DllCanUnloadNow"));
  ASSERT_TRUE(canUnloadNow);
  registered->factory.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(RegisteredControlTest, AClassThatCannotBeHadSaysWhy) {
  const CLSID other{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
  const std::string copy = RegisterCopy();
  const struct {
    const char* what;
    std::string server;  // empty: the class is not in the registry
    std::string said;
    bool broken;  // a registration that gives no class, not a missing one
  } cases[] = {
      {"unregistered", "", "the class " + GuidToString(other) + " is not registered", false},
      {"missing module", "/nowhere/libvarnel.so", "/nowhere/libvarnel.so", true},
      {"no entry point", BuildFile("platform/libvarnel_platform.so"), "has no DllGetClassObject", true},
      {"another class's module", copy, "does not make the class " + GuidToString(other) + " (0x80040111)", true},
  };
  for (const auto& c : cases) {
    if (!c.server.empty()) SetServer(other, c.server);
    const Result<RegisteredControlClass> registered = LoadRegisteredControlClass(other, DefaultRegistryPath());
    ASSERT_FALSE(registered.Ok()) << c.what;
    const Error& why = registered.Failure();
    EXPECT_NE(why.text.find(c.said), std::string::npos) << c.what << ": " << why.text;
    EXPECT_EQ(why.kind != ErrorKind::NotFound, c.broken) << c.what;
  }
}

}  // namespace
}  // namespace varnel
