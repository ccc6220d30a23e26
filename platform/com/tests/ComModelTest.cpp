/*
 * Checks the text form of ids, the lock counting and aggregation refusal of class objects, and the
 * way type library descriptions are stored and read back. The type library tests share a fixture
 * that points the data folder into a scratch directory, so they work on real files without
 * touching the user's own. Several of them then damage or block those files directly and expect
 * the library functions to refuse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/com/ClassObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/TypeLib.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

constexpr GUID kSample{0x29D7995E, 0x0E07, 0x4502, {0x9B, 0x29, 0x4D, 0x61, 0x41, 0xC7, 0x77, 0xA3}};

TEST(Guid, RegistryFormRoundTripsAndOddTextIsRefused) {
  EXPECT_EQ(GuidToString(kSample), "{29D7995E-0E07-4502-9B29-4D6141C777A3}");
  EXPECT_EQ(ParseGuid("{29d7995e-0e07-4502-9b29-4d6141c777a3}"), kSample);
  EXPECT_EQ(ParseGuid("29D7995E-0E07-4502-9B29-4D6141C777A3"), kSample);
  // In order: empty, closing brace missing, one digit short, a letter that is not hexadecimal, a
  // plus for a hyphen, parentheses for braces, and the last hyphen one digit early with the length
  // unchanged.
  for (const char* bad : {"", "{29D7995E-0E07-4502-9B29-4D6141C777A3", "29D7995E-0E07-4502-9B29-4D6141C777A",
                          "{29D7995E-0E07-4502-9B29-4D6141C777AZ}", "29D7995E+0E07-4502-9B29-4D6141C777A3",
                          "(29D7995E-0E07-4502-9B29-4D6141C777A3)", "29D7995E-0E07-4502-9B2-94D6141C777A3"})
    EXPECT_FALSE(ParseGuid(bad)) << bad;
}

TEST(ClassObject, LockServerHoldsTheModuleAndRefusesAnUnbalancedUnlock) {
  ModuleLockCount module;
  // The creation callback fails with E_FAIL, so the CLASS_E_NOAGGREGATION expected below cannot be
  // its result passed on.
  ClassObject classObject(
      kSample, module, [](REFIID, void**) { return E_FAIL; }, [](bool) { return true; });
  // An unlock without a lock must not change the count, or the lock and unlock that follow would
  // no longer balance.
  EXPECT_EQ(classObject.LockServer(false), E_UNEXPECTED);
  EXPECT_EQ(module.CanUnloadNow(), S_OK);
  EXPECT_EQ(classObject.LockServer(true), S_OK);
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(classObject.LockServer(false), S_OK);
  EXPECT_EQ(module.CanUnloadNow(), S_OK);

  // A made-up outer object: it only has to be non-null, and using it would crash. The same
  // variable receives the result, so finding null in it afterwards proves that the failed call
  // stored null.
  IUnknown* unknown = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(classObject.CreateInstance(unknown, IID_IUnknown, reinterpret_cast<void**>(&unknown)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(unknown, nullptr);
}

class TypeLibTest : public ::testing::Test {
 protected:
  // Must stay declared before home, whose initializer takes its path; members are built in order
  // of declaration.
  test::ScratchDir data;
  test::ScopedEnvironment home{"XDG_DATA_HOME", data.Path()};
  // The second interface has neither help text nor properties, so the round trip also covers empty
  // text and an empty list.
  TypeLibDescription library{
      .name = "SampleLib",
      .libid = kSample,
      .majorVersion = 1,
      .minorVersion = 0,
      .helpString = "help",
      .helpFile = "Sample.hlp",
      .flags = LIBFLAG_FCONTROL,
      .dispInterfaces = {{"_DSample", kSample, "dispatch", {{"sValue", "BSTR", 1}}}, {"_DEvents", kSample, "", {}}},
      .coClasses = {{"Sample", kSample, "class", "_DSample", "_DEvents"}},
  };
};

TEST_F(TypeLibTest, RegisteredDescriptionLoadsBackAndUnregistersOnce) {
  ASSERT_EQ(RegisterTypeLib(library, "/modules/libsample.so"), S_OK);
  std::optional<RegisteredTypeLib> loaded = LoadRegTypeLib(kSample, 1, 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->library, library);
  EXPECT_EQ(loaded->modulePath, "/modules/libsample.so");
  // The minor version is part of the file name, so asking for 1.1 does not fall back to the
  // registered 1.0.
  EXPECT_FALSE(LoadRegTypeLib(kSample, 1, 1));

  EXPECT_EQ(UnRegisterTypeLib(kSample, 1, 0), S_OK);
  EXPECT_FALSE(LoadRegTypeLib(kSample, 1, 0));
  EXPECT_EQ(UnRegisterTypeLib(kSample, 1, 0), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibTest, DamagedOrForeignDescriptionsAreNotLoaded) {
  ASSERT_EQ(RegisterTypeLib(library, "m"), S_OK);
  const std::string path = TypeLibPath(kSample, 1, 0);
  std::ifstream in(path);
  const std::string good(std::istreambuf_iterator<char>(in), {});
  // Changes the first match only. If from does not occur, find gives npos and replace throws, so a
  // changed file format cannot quietly turn a case into undamaged text.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The cases reach different checks. The text with version 2.0 is still well formed and fails
  // only when LoadRegTypeLib compares it with the version asked for, while "one" fails in
  // ReadNumber and the gap in CountOf.
  const std::string cases[] = {
      good.substr(0, good.size() / 2),                                 // torn
      replaced("V\tDispId\t1", "V\tDispId\tone"),                      // a number that is none
      replaced("V\tVersion\t1.0", "V\tVersion\t2.0"),                  // another version under this name
      replaced("K\tDispInterface\\\\0\n", "K\tDispInterface\\\\7\n"),  // a gap in the list
      replaced("V\tLibId\t{", "V\tLibId\t{0"),                         // a broken id
  };
  for (const std::string& text : cases) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the load reads it.
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_FALSE(LoadRegTypeLib(kSample, 1, 0)) << text;
  }
}

TEST_F(TypeLibTest, AnUnwritableLibraryFolderFailsRegistration) {
  std::filesystem::create_directories(data.Path() + "/varnel");
  // A regular file in the folder's place blocks the write whatever rights the test runs with,
  // which removing permissions would not do for root.
  std::ofstream(data.Path() + "/varnel/typelib") << "a file where the folder belongs";
  EXPECT_EQ(RegisterTypeLib(library, "m"), TYPE_E_REGISTRYACCESS);
}

}  // namespace
}  // namespace varnel
