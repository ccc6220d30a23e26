#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/com/AtomicFile.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

TEST(Registry, KeysAndValuesIgnoreCaseAndKeepTheirSpelling) {
  Registry r;
  r.SetValue("CLSID\\{AB}\\InprocServer32", "ThreadingModel", "Apartment");
  // The second spelling reaches the same key but does not rename it, so SubKeys still reports {AB}
  // as first written.
  r.SetValue("clsid\\{ab}", "", "Type name");
  EXPECT_EQ(r.GetValue("Clsid\\{aB}\\inprocserver32", "threadingmodel"), "Apartment");
  EXPECT_EQ(r.GetValue("CLSID\\{AB}"), "Type name");
  EXPECT_EQ(r.SubKeys("CLSID"), std::vector<std::string>{"{AB}"});
  EXPECT_EQ(r.SubKeys("CLSID\\{AB}"), std::vector<std::string>{"InprocServer32"});

  // Deletion has to match whole path parts: a plain prefix test on "clsid" would take CLSIDX
  // along.
  r.SetValue("CLSIDX", "", "a sibling whose name starts the same");
  EXPECT_TRUE(r.DeleteTree("clsid"));
  EXPECT_FALSE(r.KeyExists("CLSID\\{AB}\\InprocServer32"));
  EXPECT_TRUE(r.KeyExists("CLSIDX"));
  EXPECT_FALSE(r.DeleteTree("CLSID"));
}

TEST(Registry, FileFormRoundTripsAwkwardText) {
  Registry r;
  r.SetValue("A\\B", "tab\tand\\backslash", "line\nbreak\r and \\t not a tab");
  r.SetValue("A\\B", "", "");
  r.CreateKey("Empty\\Key");
  r.SetValue("Wide", "name", "\xC3\xA9t\xC3\xA9");
  Result<Registry> back = Registry::Parse(r.Serialize());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(back->GetValue("a\\b", "TAB\tAND\\BACKSLASH"), "line\nbreak\r and \\t not a tab");
  EXPECT_TRUE(back->KeyExists("Empty\\Key"));
}

TEST(Registry, DamagedTextIsRefusedWhole) {
  const std::string good = "varnel-registry 1\nK\tA\nV\tn\tv\n";
  ASSERT_TRUE(Registry::Parse(good));
  const std::string cases[] = {
      "",                                      // empty file
      "varnel-registry 2\nK\tA\n",             // another format
      good.substr(0, good.size() - 1),         // torn last line
      "varnel-registry 1\nV\tn\tv\n",          // value before any key
      "varnel-registry 1\nK\tA\nV\tn\n",       // value without its text
      "varnel-registry 1\nK\tA\nX\tn\tv\n",    // unknown line
      "varnel-registry 1\nK\tA\\q\n",          // unknown escape
      "varnel-registry 1\nK\t\\\\A\n",         // key path with an empty part
      "varnel-registry 1\nK\tA\\\\\\\\B\n",    // an empty part inside: saved, it would end with a backslash
      "varnel-registry 1\nK\tA\nV\tn\tv\\\n",  // escape cut off
  };
  for (const std::string& text : cases) EXPECT_FALSE(Registry::Parse(text)) << text;
}

TEST(RegistryFile, UpdateLeavesADamagedFileAsItWas) {
  test::ScratchDir folder;
  const std::string path = folder.Path("registry");
  std::ofstream(path) << "not a registry";
  RegistryFile file(path);
  // If damage were read as an empty registry, this callback would succeed and the file would be
  // replaced by K alone.
  EXPECT_FALSE(file.Update([](Registry& r) {
    r.SetValue("K", "", "v");
    return true;
  }));
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a registry");
}

// What the program tells the person whose registry refuses an update.
TEST(RegistryFile, ProblemSaysWhatIsWrongWithTheFileAndWhere) {
  test::ScratchDir folder;
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"varnel-registry 1\nK\tA\nV\tn\tv\n", ""},
      {"not a registry", "damaged: line 1: not the registry's first line"},
      {"varnel-registry 1\nK\tA\nX\tn\tv\n", "damaged: line 3: neither a key nor a value"},
      {"varnel-registry 1\nV\tn\tv\n", "damaged: line 2: a value before any key"},
      {"varnel-registry 1\nK\tA\nV\tn\tv", "damaged: line 3: cut short (no line end)"},
  };
  for (const auto& c : cases) {
    std::ofstream(folder.Path("registry"), std::ios::trunc) << c.text;
    EXPECT_EQ(RegistryFile(folder.Path("registry")).Problem(), c.problem) << c.text;
  }
  EXPECT_EQ(RegistryFile(folder.Path("missing")).Problem(), "");
  EXPECT_EQ(RegistryFile(folder.Path("")).Problem(), "cannot be opened: Is a directory");
}

TEST(RegistryFile, MissingFileIsEmptyAndAFolderInItsPlaceFails) {
  test::ScratchDir folder;
  // The folder sub does not exist yet, so the update has to create it as well.
  RegistryFile file(folder.Path("sub/registry"));
  ASSERT_TRUE(file.Update([](Registry& r) {
    r.SetValue("K", "", "v");
    return true;
  }));
  EXPECT_EQ(file.Load()->GetValue("K"), "v");

  std::filesystem::create_directory(folder.Path("blocked"));
  // The callback succeeds, so the failure can only come from the path being a folder.
  EXPECT_FALSE(RegistryFile(folder.Path("blocked")).Update([](Registry&) { return true; }));
}

// A writer killed at any moment leaves the old or the new registry, whole,
// and no temporary file that a later reader would take for it.
TEST(RegistryFile, AKilledWriterNeverLeavesItHalfWritten) {
  test::ScratchDir folder;
  const std::string path = folder.Path("registry");
  auto makeRegistry = [](char mark) {
    Registry r;
    for (int i = 0; i < 3000; ++i) r.SetValue("Key\\" + std::to_string(i), "Value", std::string(40, mark));
    return r;
  };
  const Registry first = makeRegistry('a');
  const Registry second = makeRegistry('b');
  ASSERT_TRUE(RegistryFile(path).Save(first));

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    RegistryFile file(path);
    for (int round = 0;; ++round) {
      file.Save(round % 2 ? first : second);
      char done = 1;
      if (write(pipeFds[1], &done, 1) != 1) _exit(1);
    }
  }
  close(pipeFds[1]);
  char buffer[3];
  // After a few whole saves, so that the kill lands inside a later one.
  for (size_t got = 0; got < sizeof buffer;) {
    ssize_t n = read(pipeFds[0], buffer + got, sizeof buffer - got);
    ASSERT_GT(n, 0);
    got += static_cast<size_t>(n);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);

  Result<Registry> left = RegistryFile(path).Load();
  ASSERT_TRUE(left);
  EXPECT_TRUE(*left == first || *left == second);
}

// Two registrations at once (two processes) each read, change and write the
// whole file: without the lock one would write over the other's keys.
TEST(RegistryFile, UpdatesOfSeveralProcessesAreNotLost) {
  test::ScratchDir folder;
  const std::string path = folder.Path("registry");
  constexpr int kWriters = 3, kUpdates = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RegistryFile file(path);
      for (int i = 0; i < kUpdates; ++i)
        if (!file.Update([&](Registry& r) {
              r.SetValue("Writer" + std::to_string(w) + "\\" + std::to_string(i), "", "v");
              return true;
            }))
          _exit(1);
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Result<Registry> r = RegistryFile(path).Load();
  ASSERT_TRUE(r);
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(r->SubKeys("Writer" + std::to_string(w)).size(), size_t{kUpdates}) << w;
}

TEST(AtomicFile, AFailedReplaceLeavesNoTemporary) {
  test::ScratchDir folder;
  // A folder with content in the file's place: the rename fails late, after
  // the temporary file is written.
  const std::string path = folder.Path("file");
  std::filesystem::create_directories(path + "/inside");
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  // Only the target itself may remain in the folder: a temporary left beside it would make the
  // count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace varnel
