#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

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
  // Without VARNEL_BINARY_DIR the path is relative, "./control/varnel-module-host", so it is then
  // looked up from the working directory.
  return std::string(binary ? binary : ".") + "/control/varnel-module-host";
}

TEST(ContainerCommands, RegistrationRoundTripsThroughTheLoadedModule) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  const std::string key = "CLSID\\" + GuidToString(CLSID_VarnelCtrl);
  ASSERT_FALSE(ControlModulePath(ProgramBesideTheModule()).empty());
  EXPECT_EQ(RegisterControlModule(true, ProgramBesideTheModule()), 0);
  // Each check loads the registry file afresh, so it sees what was stored and not a copy left in
  // memory.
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

// A disc's page may bring its own skin, never name the machine's files; the person is told which param.
TEST(ContainerCommands, APageThatNamesAPathOutsideItsFolderIsRefusedWithItsParam) {
  test::ScratchDir folder;
  const std::string page = folder.Path("index.html");
  std::ofstream(page) << "<html><body><object classid=\"clsid:" << GuidToString(CLSID_VarnelCtrl).substr(1, 36)
                      << "\"><param name=\"sSkin\" value=\"../../etc\"></object>";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunInContainer(test::TestApp(), page, false, {}), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "varnel: " + page + ": the page's sSkin \"../../etc\" lies outside the page's folder " +
                      std::filesystem::canonical(folder.Path()).string() + "\n");
}

// A registry that cannot be read is left alone, and the message says what is wrong with it and where.
TEST(ContainerCommands, ADamagedRegistryIsNamedWithItsFault) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  const std::string registry = DefaultRegistryPath();
  ASSERT_EQ(RegisterControlModule(true, ProgramBesideTheModule()), 0);
  std::ofstream(registry, std::ios::app) << "X\tjunk\n";
  const int lines =
      static_cast<int>(std::count(std::istreambuf_iterator<char>(std::ifstream(registry).rdbuf()), {}, '\n'));
  testing::internal::CaptureStderr();
  EXPECT_EQ(RegisterControlModule(false, ProgramBesideTheModule()), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the registry " + registry + ": damaged: line " + std::to_string(lines) +
                      ": neither a key nor a value; it was left as it is"),
            std::string::npos)
      << said;
}

// Opens the other end of a FIFO once a reader has waited on it for long,
// and again every second, so that a reader that waits (the fault) ends and
// its test fails instead of hanging.
class FifoRescue {
 public:
  explicit FifoRescue(const std::string& path)
      : thread_([this, path] {
          std::unique_lock lock(mutex_);
          for (auto wait = std::chrono::seconds(20); !changed_.wait_for(lock, wait, [this] { return done_; });
               wait = std::chrono::seconds(1)) {
            rescued_ = true;
            if (const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK); fd >= 0) ::close(fd);
          }
        }) {}
  ~FifoRescue() { Finish(); }
  // True when nobody had to be let go.
  bool Finish() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return !rescued_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false, rescued_ = false;
  std::thread thread_;
};

TEST(ContainerCommands, APageOrARegistryThatIsAFifoIsRefusedAtOnce) {
  test::ScratchDir data;
  test::ScopedEnvironment home("XDG_DATA_HOME", data.Path());
  const std::string page = data.Path("index.html");
  ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0);
  std::filesystem::create_directories(std::filesystem::path(DefaultRegistryPath()).parent_path());
  ASSERT_EQ(::mkfifo(DefaultRegistryPath().c_str(), 0600), 0);

  testing::internal::CaptureStderr();
  FifoRescue pageReader(page);
  EXPECT_EQ(RunInContainer(test::TestApp(), page, false, {}), 1);
  EXPECT_TRUE(pageReader.Finish()) << "the page was waited on";
  FifoRescue registryReader(DefaultRegistryPath());
  EXPECT_EQ(RegisterControlModule(true, ProgramBesideTheModule()), 1);
  EXPECT_TRUE(registryReader.Finish()) << "the registry was waited on";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("varnel: " + page + ": the page cannot be opened: not a regular file\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("varnel: cannot register"), std::string::npos) << said;
  // The registry that is no file is left as it was.
  EXPECT_TRUE(std::filesystem::is_fifo(DefaultRegistryPath()));
}

}  // namespace
}  // namespace varnel
