#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "control/ContainerCommands.h"
#include "control/VarnelIds.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// A program in the build tree's control folder finds the module beside it.
std::string ProgramBesideTheModule() {
  const char* binary = std::getenv("VARNEL_BINARY_DIR");
  return std::string(binary ? binary : ".") + "/control/varnel-module-host";
}

TEST(ContainerCommands, RegistrationRoundTripsThroughTheLoadedModule) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  const std::string key = "CLSID\\" + GuidToString(CLSID_VarnelCtrl);
  ASSERT_FALSE(ControlModulePath(ProgramBesideTheModule()).empty());
  EXPECT_EQ(RegisterControlModule(true, ProgramBesideTheModule()), 0);
  EXPECT_TRUE(RegistryFile(DefaultRegistryPath()).Load()->KeyExists(key));
  EXPECT_EQ(RegisterControlModule(false, ProgramBesideTheModule()), 0);
  EXPECT_FALSE(RegistryFile(DefaultRegistryPath()).Load()->KeyExists(key));
  EXPECT_EQ(RegisterControlModule(false, ProgramBesideTheModule()), 1);  // nothing left to unregister

  EXPECT_EQ(RegisterControlModule(true, data.Path("varnel")), 1);  // no module there
}

TEST(ContainerCommands, APageThatEmbedsNoControlEndsWithOneLine) {
  test::ScratchDir folder;
  const std::string page = folder.Path("index.html");
  std::ofstream(page) << "<html><body><object classid=\"clsid:00000000-0000-0000-0000-000000000000\"></object>";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunInContainer(test::TestApp(), page, false, {}), 1);
  EXPECT_EQ(RunInContainer(test::TestApp(), folder.Path("missing.htm"), true, {}), 1);
  const std::string big = folder.Path("big.html");
  std::ofstream(big) << std::string(10'000'000, ' ');
  EXPECT_EQ(RunInContainer(test::TestApp(), big, false, {}), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "varnel: " + page + ": the page embeds no player control\nvarnel: " + folder.Path("missing.htm") +
                      ": the page cannot be opened: No such file or directory\nvarnel: " + big +
                      ": the page is too large (10000000 bytes, at most 1048576)\n");
}

// A registry that cannot be read is left alone, and the message says what is wrong with it and where.
TEST(ContainerCommands, ADamagedRegistryIsNamedWithItsFault) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  const std::string registry = DefaultRegistryPath();
  ASSERT_EQ(RegisterControlModule(true, ProgramBesideTheModule()), 0);
  std::ofstream(registry, std::ios::app) << "X\tjunk\n";
  const int lines = static_cast<int>(std::count(std::istreambuf_iterator<char>(std::ifstream(registry).rdbuf()), {}, '\n'));
  testing::internal::CaptureStderr();
  EXPECT_EQ(RegisterControlModule(false, ProgramBesideTheModule()), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the registry " + registry + " is damaged: line " + std::to_string(lines) +
                      ": neither a key nor a value; it was left as it is"),
            std::string::npos)
      << said;
}

}  // namespace
}  // namespace varnel
