/*
 * Checks what registering the module writes, what unregistering takes away, and which result each
 * failing step gives. The calls go through CVarnelApp in this process, while XDG_DATA_HOME points
 * to a scratch folder, so each test begins without a registry and the user's own is left alone.
 * Results are read back from the stored files and not from the module object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "control/CVarnelApp.h"
#include "control/ControlRegistration.h"
#include "control/VarnelIds.h"
#include "control/VarnelTypeLib.h"
#include "platform/com/ComponentCategories.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

const std::string kControlKey = "CLSID\\" + GuidToString(CLSID_VarnelCtrl);
const std::string kPageKey = "CLSID\\" + GuidToString(CLSID_VarnelPropPage);

class RegistrationTest : public ::testing::Test {
 protected:
  // Reads the file anew, so a Registry taken before a call does not show what the call changed and
  // has to be loaded again. If loading fails, the test is marked as failed and goes on with an
  // empty registry.
  Registry Load() {
    Result<Registry> r = RegistryFile(DefaultRegistryPath()).Load();
    EXPECT_TRUE(r);
    return r.ValueOr(Registry{});
  }
  test::ScratchDir data;
  test::ScopedEnvironment home{"XDG_DATA_HOME", data.Path()};
  // Built with an empty view factory, as registration makes no views. The path is stored and
  // compared as text, so no such file has to exist.
  CVarnelApp app{{}, "/opt/varnel/libvarnel.so"};
};

TEST_F(RegistrationTest, RegisterWritesEveryEntryAndUnregisterRemovesThem) {
  ASSERT_EQ(app.DllRegisterServer(), S_OK);
  Registry r = Load();
  const std::string scripting = GuidToString(CATID_SafeForScripting);
  const std::string initializing = GuidToString(CATID_SafeForInitializing);
  const std::string libid = GuidToString(LIBID_VARNELLib);
  // Each row pairs a key and value name with the expected data. An empty value name stands for the
  // key's default value, and the last string of a row is unused, there because both halves share
  // one pair type.
  const std::pair<std::string, std::string> values[][2] = {
      {{kControlKey, ""}, {"WebVarnel Control", ""}},
      {{kControlKey + "\\InprocServer32", ""}, {"/opt/varnel/libvarnel.so", ""}},
      {{kControlKey + "\\InprocServer32", "ThreadingModel"}, {"Apartment", ""}},
      {{kControlKey + "\\ProgID", ""}, {"VARNEL.VarnelCtrl.1", ""}},
      {{kControlKey + "\\MiscStatus\\1", ""}, {"131473", ""}},
      {{kControlKey + "\\TypeLib", ""}, {libid, ""}},
      {{kControlKey + "\\Version", ""}, {"1.0", ""}},
      {{"VARNEL.VarnelCtrl.1\\CLSID", ""}, {GuidToString(CLSID_VarnelCtrl), ""}},
      {{"VARNEL.VarnelCtrl.1", ""}, {"WebVarnel Control", ""}},
      {{kPageKey, ""}, {"WebVarnel Property Page", ""}},
      {{kPageKey + "\\InprocServer32", ""}, {"/opt/varnel/libvarnel.so", ""}},
      {{"Component Categories\\" + scripting, "409"}, {"Controls that are safely scriptable", ""}},
      {{"Component Categories\\" + initializing, "409"}, {"Controls safely initializable from persistent data", ""}},
  };
  // GetValue gives an optional, so a missing entry fails the comparison too, and the key and name
  // are printed with it.
  for (const auto& [where, expected] : values)
    EXPECT_EQ(r.GetValue(where.first, where.second), expected.first) << where.first << " " << where.second;
  EXPECT_TRUE(r.KeyExists(kControlKey + "\\Control"));
  // The module has no bitmap resource for a toolbox entry to name.
  EXPECT_FALSE(r.KeyExists(kControlKey + "\\ToolboxBitmap32"));
  EXPECT_TRUE(r.KeyExists(kControlKey + "\\Implemented Categories\\" + scripting));
  EXPECT_TRUE(r.KeyExists(kControlKey + "\\Implemented Categories\\" + initializing));
  std::optional<RegisteredTypeLib> library = LoadRegTypeLib(LIBID_VARNELLib, 1, 0);
  ASSERT_TRUE(library);
  // Compares the whole library as read back with the one the module builds, not just its id.
  EXPECT_EQ(library->library, VarnelTypeLibrary());
  EXPECT_EQ(library->modulePath, "/opt/varnel/libvarnel.so");

  ASSERT_EQ(app.DllUnregisterServer(), S_OK);
  // The registry loaded above still holds the old entries.
  r = Load();
  for (const char* gone : {"VARNEL.VarnelCtrl.1", "VARNEL.VarnelPropPage.1"}) EXPECT_FALSE(r.KeyExists(gone));
  EXPECT_FALSE(r.KeyExists(kControlKey));
  EXPECT_FALSE(r.KeyExists(kPageKey));
  EXPECT_FALSE(LoadRegTypeLib(LIBID_VARNELLib, 1, 0));
  // The categories are shared by every safe control and stay.
  EXPECT_TRUE(r.KeyExists("Component Categories\\" + scripting));
  // Nothing left to unregister: the type library step fails first.
  EXPECT_EQ(app.DllUnregisterServer(), SELFREG_E_TYPELIB);
}

TEST_F(RegistrationTest, RegistrationLeavesOtherEntriesAlone) {
  // Written first, so that both registering and unregistering have a foreign entry to preserve.
  RegistryFile(DefaultRegistryPath()).Update([](Registry& r) {
    r.SetValue("CLSID\\{00000000-0000-0000-0000-000000000001}", "", "another class");
    return true;
  });
  ASSERT_EQ(app.DllRegisterServer(), S_OK);
  ASSERT_EQ(app.DllUnregisterServer(), S_OK);
  EXPECT_EQ(Load().GetValue("CLSID\\{00000000-0000-0000-0000-000000000001}"), "another class");
}

TEST_F(RegistrationTest, FailuresOfEachStepHaveTheirOwnResult) {
  std::filesystem::create_directories(data.Path() + "/varnel");
  // The registry cannot be written: the type library registers, the classes do not.
  std::filesystem::create_directories(DefaultRegistryPath() + "/in-the-way");
  // A folder with something in it now stands where the registry file belongs, so the file cannot
  // be written.
  EXPECT_EQ(app.DllRegisterServer(), SELFREG_E_CLASS);
  // The failed registration above still left its type library behind, so unregistering gets past
  // the library step and fails at the classes.
  EXPECT_EQ(app.DllUnregisterServer(), SELFREG_E_CLASS);
  std::filesystem::remove_all(DefaultRegistryPath());

  // The type library cannot be registered: nothing else is tried.
  std::filesystem::remove_all(data.Path() + "/varnel/typelib");
  // An ordinary file under this name keeps the folder from being made.
  std::ofstream(data.Path() + "/varnel/typelib") << "a file where the folder belongs";
  EXPECT_EQ(app.DllRegisterServer(), SELFREG_E_TYPELIB);
  // The registry was free to be written again, so a missing class key shows that the library step
  // comes first and ends the call.
  EXPECT_FALSE(RegistryFile(DefaultRegistryPath()).Load()->KeyExists(kControlKey));
}

// Two processes, one registering and one unregistering at the same moment
// (two module objects on two threads here): one runs after the other, so the
// class and its type library are either both registered or both gone.
TEST_F(RegistrationTest, ARegisterAndAnUnregisterAtOnceLeaveBothOrNeither) {
  CVarnelApp other{{}, "/opt/varnel/libvarnel.so"};
  // How the threads interleave differs from run to run, so the race is tried twenty times.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Each round starts registered. Whichever call then runs first, the unregistering one finds
    // something to remove, so both are expected to give S_OK.
    ASSERT_EQ(app.DllRegisterServer(), S_OK);
    std::atomic<int> ready{0};
    // Each thread counts itself in and waits until the count is 2, so that neither call gets a
    // head start from its thread being created earlier.
    const auto together = [&ready] {
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
    };
    // Each is written by one thread and read only after the joins, so no lock is needed. Starting
    // from E_FAIL, a result that was not set cannot pass for success.
    HRESULT registered = E_FAIL, unregistered = E_FAIL;
    std::thread registering([&] {
      together();
      registered = app.DllRegisterServer();
    });
    std::thread unregistering([&] {
      together();
      unregistered = other.DllUnregisterServer();
    });
    registering.join();
    unregistering.join();
    EXPECT_EQ(registered, S_OK);
    EXPECT_EQ(unregistered, S_OK);
    const bool classThere = Load().KeyExists(kControlKey);
    const bool libraryThere = LoadRegTypeLib(LIBID_VARNELLib, 1, 0).has_value();
    // Both orders are fine: register last leaves class and library, unregister last leaves
    // neither. One without the other means the two calls mixed.
    ASSERT_EQ(classThere, libraryThere) << "the class " << (classThere ? "without" : "gone, but not")
                                        << " its type library";
  }
}

TEST_F(RegistrationTest, CategoryDescriptionsAreCutTo127Characters) {
  const CATID category{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  std::u16string description;
  // Runs through a to z again and again, so that a wrong piece of the text would show as well as a
  // wrong length. The last character kept has index 126, and 126 % 26 is 22, the letter w.
  for (int i = 0; i < 200; ++i) description += static_cast<char16_t>(u'a' + i % 26);
  ASSERT_EQ(RegisterCategory(category, description), S_OK);
  std::optional<std::string> stored = Load().GetValue("Component Categories\\" + GuidToString(category), "409");
  ASSERT_TRUE(stored);
  // The letters are ASCII, one byte each in the stored string, so bytes and characters agree here.
  EXPECT_EQ(stored->size(), 127u);
  EXPECT_EQ(*stored, std::string(description.begin(), description.begin() + 127));
}

}  // namespace
}  // namespace varnel
