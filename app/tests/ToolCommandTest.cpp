// The command-line tool as a user meets it: what it says and the status it
// exits with, for paths that are no backup and for options that do not fit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/tests/ToolRun.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

using test::FixtureFile;
using test::Quoted;
using test::RunTool;
using test::ScratchDir;
using test::Succeeded;
using test::ToolOutcome;

// Counts newline characters, not text between them, so a message without its final newline gives
// 0. Expecting 1 therefore checks both that there is a single line and that it is ended.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Each of the seven commands meets each of the five paths, 35 runs in all, so no command may have
// its own wording or status for a bad path. Standard output must stay empty, since a script
// reading it should find no partial result.
TEST(ToolCommands, SayWhyAPathIsNoBackupAndExitWithTwo) {
  ScratchDir folder;
  // A plain read-only open of a pipe nobody writes to blocks, so the tool has to tell the file's
  // kind without such an open.
  ASSERT_EQ(::mkfifo((folder.Path("pipe.rvd")).c_str(), 0600), 0);  // opening it used to wait for ever
  FixtureFile(folder.Path("zeros.ajp"), 4'096);
  // Grows by 7 characters a turn until it has at least 300: a folder of 30 characters ends at 303.
  // These folders are never made, yet the expected reason is the length and not a missing file, so
  // the length has to be checked first. Linux itself takes far longer paths, so the limit met here
  // is the tool's own.
  std::string deep = folder.Path();
  while (deep.size() < 300) deep += "/deeper";
  const std::pair<std::string, std::string> inputs[] = {
      {folder.Path("missing.ajp"), "cannot be opened: No such file or directory"},
      {folder.Path(), "cannot be opened: Is a directory"},
      {folder.Path("pipe.rvd"), "cannot be opened: not a regular file"},
      {deep + "/x.ajp", "cannot be opened: path too long"},
      {folder.Path("zeros.ajp"), "not a backup file"},
  };
  // The path is appended after these, so each option that takes a value must already have it here,
  // or it would swallow the path.
  const std::string commands[] = {"info",
                                  "walk",
                                  "play",
                                  "render --out " + Quoted(folder.Path("r.png")),
                                  "bench",
                                  "bench --extract " + Quoted(folder.Path("pictures")),
                                  "export --camera 1 --out " + Quoted(folder.Path("clip.avi"))};
  for (const auto& command : commands) {
    for (const auto& [path, reason] : inputs) {
      const ToolOutcome o = RunTool(folder, command + " " + Quoted(path));
      EXPECT_EQ(o.status, 2) << command << " " << path << "\n" << o.err;
      EXPECT_EQ(Lines(o.err), 1) << command << " " << path << "\n" << o.err;
      EXPECT_NE(o.err.find(path + ": " + reason), std::string::npos) << command << "\n" << o.err;
      EXPECT_TRUE(o.out.empty()) << command << " " << path;
    }
  }
}

// Status 1, not 2: the path does name a backup, and the failure comes later, while it is indexed.
// Only the status and the path in the message are held here, not the wording or the number of
// lines.
TEST(ToolCommands, ABackupThatCannotBeIndexedExitsWithOne) {
  ScratchDir folder;
  // A first record, but no last one: the file is too short for the backward search.
  FixtureFile(folder.Path("short.ajp"), 2 * test::kWindow - 512).Put(65'536, test::RecordBlock({2007, 3, 5, 14, 7, 9}));
  const std::string commands[] = {"info",
                                  "walk",
                                  "play",
                                  "render --out " + Quoted(folder.Path("r.png")),
                                  "bench",
                                  "bench --extract " + Quoted(folder.Path("pictures")),
                                  "export --camera 1 --out " + Quoted(folder.Path("clip.avi"))};
  for (const auto& command : commands) {
    const ToolOutcome o = RunTool(folder, command + " " + Quoted(folder.Path("short.ajp")));
    EXPECT_EQ(o.status, 1) << command << "\n" << o.err;
    EXPECT_NE(o.err.find(folder.Path("short.ajp")), std::string::npos) << command << "\n" << o.err;
  }
}

TEST(SampleCommand, UsageErrorsExitWithTwoAndGiveTheRealRange) {
  ScratchDir folder;
  const std::string out = " --out " + Quoted(folder.Path("x.ajp"));
  struct Case {
    std::string args;
    // 2 when the arguments themselves are wrong, 1 when they are good but the work fails, as in
    // the last case.
    int status;
    std::string message;
  };
  // In the case of three parts, 1 second at 4 pictures a second gives 4 pictures, while 3 parts of
  // at least 2 need 6.
  const Case cases[] = {
      {out + " --seconds 0", 2, "--seconds must be more than 0 and at most 86400"},
      {out + " --fps 61", 2, "--fps must be more than 0 and at most 60"},
      {out + " --parts 3 --seconds 1 --fps 4", 2, "at least 2 pictures a part, 6 in all (it gives 4)"},
      {out + " --block-stream --cameras 16", 2, "--cameras does not apply to a block-stream file"},
      {out + " --block-stream --audio", 2, "--audio does not apply to a block-stream file"},
      {out + " --cameras 5", 2, "--cameras must be 4, 8 or 16"},
      {out + " --bogus", 2, "unknown option --bogus"},
      {"--seconds 2", 2, "--out PATH is required"},
      // The folder of --out is made, but not inside a plain file.
      {" --out " + Quoted(folder.Path("plain/x.ajp")) + " --seconds 2", 1, "cannot make " + folder.Path("plain")},
  };
  // Must exist before the loop runs: without it the last case could make "plain" as a folder and
  // succeed.
  FixtureFile(folder.Path("plain"), 10);
  for (const auto& c : cases) {
    const ToolOutcome o = RunTool(folder, "sample " + c.args);
    EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
    EXPECT_EQ(Lines(o.err), 1) << c.args << "\n" << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
  }
  // Seven of the cases name this file, and a refused command must not leave even an empty one
  // behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("x.ajp")));

  // Neither "new" nor "new/sub" exists yet, so both levels have to be made.
  const ToolOutcome made = RunTool(folder, "sample --out " + Quoted(folder.Path("new/sub/x.ajp")) + " --seconds 2");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path("new/sub/x.ajp")));
}

TEST(BenchCommand, ExtractMakesItsFolderAndSaysWhyItCannotWrite) {
  ScratchDir folder;
  SampleOptions options;
  options.outPath = folder.Path("S.ajp");
  options.cameras = 4;
  options.seconds = 3;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));

  const std::string into = folder.Path("new/pictures");
  const ToolOutcome made = RunTool(folder, "bench " + Quoted(options.outPath) + " --extract " + Quoted(into));
  ASSERT_EQ(made.status, 0) << made.err;
  // The output has to begin with the number of pictures: stoi ignores what follows the digits and
  // throws if there are none in front.
  const int count = std::stoi(made.out);
  // Without this, a run that extracted nothing would pass the next check with 0 equal to 0.
  EXPECT_GT(count, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(into), {}), count);

  // Where the first picture should go stands a folder.
  const std::string blocked = folder.Path("blocked");
  // Makes "blocked" too, so the output folder itself is usable and only the opening of the first
  // picture's file can fail.
  std::filesystem::create_directories(blocked + "/00000.j2k");
  const ToolOutcome refused = RunTool(folder, "bench " + Quoted(options.outPath) + " --extract " + Quoted(blocked));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("cannot write " + blocked + "/00000.j2k: Is a directory"), std::string::npos)
      << refused.err;

  // A folder cannot be made beneath a plain file, so this run fails before any picture is written,
  // with a different message from the one above.
  FixtureFile(folder.Path("plain"), 10);
  const ToolOutcome notMade =
      RunTool(folder, "bench " + Quoted(options.outPath) + " --extract " + Quoted(folder.Path("plain/sub")));
  EXPECT_EQ(notMade.status, 1);
  EXPECT_NE(notMade.err.find("cannot make " + folder.Path("plain/sub")), std::string::npos) << notMade.err;
}

}  // namespace
}  // namespace varnel
