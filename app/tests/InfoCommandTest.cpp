/*
 * Runs the info command on small files built in a scratch folder and checks its standard output,
 * its standard error and its exit status. The cases are a backup set in two parts, a block stream,
 * inputs that fail, random bytes and several inputs in one call. With a single input a failure
 * leaves standard output empty and sets the status to 1 or 2. With several, a failed input still
 * gets its own output line carrying its status, and the whole run ends with 1.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "app/tests/ToolRun.h"
#include "backup/FileSha256.h"

namespace varnel {
namespace {

using test::FixtureFile;
using test::kWindow;
using test::Quoted;
using test::RecordBlock;
using test::RunTool;
using test::ScratchDir;
using test::SimpleBackup;
using test::ToolOutcome;

// The arguments go into the command line as they are, so callers must quote paths themselves and
// can append options such as --hash.
ToolOutcome Info(const ScratchDir& folder, const std::string& args) { return RunTool(folder, "info " + args); }

// The quotes in the file names test two things at once: the path must survive the command line,
// and it must come out escaped in the JSON.
TEST(InfoCommand, PrintsTheSetInPlayingOrder) {
  ScratchDir folder;
  SimpleBackup first;
  ASSERT_TRUE(first.Write(folder.Path("rec \"1\".ajp")));
  // The second part runs from 15:07:09 to 16:00:00, after the first. The set is therefore expected
  // to start with the first part's start, end with this part's end and have twice the data length
  // of one part.
  SimpleBackup part;
  part.start.hour = 15;
  part.end = {2007, 3, 5, 16, 0, 0};
  ASSERT_TRUE(part.Write(folder.Path("rec \"1\".AJ0")));
  const ToolOutcome o = Info(folder, Quoted(folder.Path("rec \"1\".ajp")));
  ASSERT_EQ(o.status, 0) << o.err;
  // The folder's path goes into the expected text unchanged, so it must hold nothing that JSON
  // escapes; the quotes in the file name are escaped by hand below.
  const std::string escapedFolder = folder.Path();
  const std::string dataLength = std::to_string(first.DataLength());
  const std::string file0 = "{\"path\": \"" + escapedFolder +
                            "/rec \\\"1\\\".ajp\", \"fileSize\": " + std::to_string(first.size) +
                            ", \"dataLength\": " + dataLength +
                            ", \"firstRecord\": 65536, \"lastRecord\": " + std::to_string(SimpleBackup::kLastAt) +
                            ", \"hasAudio\": 0, \"recorderKind\": 4, \"start\": \"2007-03-05 14:07:09\", "
                            "\"end\": \"2007-03-05 14:59:58\"}";
  const std::string expected =
      "{\"kind\": 1, \"recorderKind\": 4, \"cameras\": 16, \"start\": \"2007-03-05 14:07:09\", "
      "\"end\": \"2007-03-05 16:00:00\", \"totalLength\": " +
      std::to_string(2 * uint64_t{first.DataLength()}) + ", \"files\": [" + file0;
  // The expected text stops after the first file's entry, so the comparison covers that prefix and
  // the second file is looked for by name.
  EXPECT_EQ(o.out.substr(0, expected.size()), expected);
  EXPECT_NE(o.out.find("rec \\\"1\\\".AJ0\""), std::string::npos);
  EXPECT_EQ(o.out.find("sha256"), std::string::npos);
  EXPECT_EQ(o.out.back(), '\n');

  // Hashes appear on request: the run above, without --hash, must not mention sha256 at all.
  const ToolOutcome hashed = Info(folder, Quoted(folder.Path("rec \"1\".ajp")) + " --hash");
  ASSERT_EQ(hashed.status, 0);
  EXPECT_NE(hashed.out.find("\"sha256\": \"" + *FileSha256(folder.Path("rec \"1\".AJ0")) + "\""), std::string::npos);
}

TEST(InfoCommand, BlockStreamFileAndFailures) {
  ScratchDir folder;
  const test::Stamp start{2007, 3, 5, 14, 7, 9}, end{2007, 3, 5, 15, 0, 0};
  // That makes 8192 bytes. The end block then lies at 8192 - 1536 = 6656, the lastRecord expected
  // below, and the picture end block at 8192 - 1024 = 7168.
  const uint64_t size = 16 * 512;
  FixtureFile(folder.Path("s.rv"), size)
      .Put(0, test::RvdeBlock(start))
      .Put(size - 1'024, test::PictureEndBlock())
      .Put(size - 1'536, test::RvdeBlock(end));
  const ToolOutcome stream = Info(folder, Quoted(folder.Path("s.rv")));
  ASSERT_EQ(stream.status, 0) << stream.err;
  EXPECT_NE(stream.out.find("{\"kind\": 2, \"recorderKind\": 17, \"cameras\": 4, \"start\": \"2007-03-05 14:07:09\", "
                            "\"end\": \"2007-03-05 15:00:00\", \"totalLength\": 5632, \"files\": [{"),
            std::string::npos)
      << stream.out;
  EXPECT_NE(stream.out.find("\"fileSize\": 8192, \"dataLength\": 5632, \"firstRecord\": 0, \"lastRecord\": 6656"),
            std::string::npos)
      << stream.out;

  FixtureFile(folder.Path("zeros"), 4'096);
  // This file does hold a record at 65536, but it is 512 bytes short of two windows. It is
  // expected to fail with 1, where a file not recognised or not there gives 2.
  FixtureFile(folder.Path("short.ajp"), 2 * kWindow - 512).Put(65'536, RecordBlock(start));
  // Each failure says why on one line of standard error.
  const std::pair<std::string, int> cases[] = {
      {Quoted(folder.Path("zeros")), 2},
      {Quoted(folder.Path("missing")), 2},
      {Quoted(folder.Path("short.ajp")), 1},
  };
  for (const auto& [args, status] : cases) {
    const ToolOutcome o = Info(folder, args);
    EXPECT_EQ(o.status, status) << args;
    EXPECT_TRUE(o.out.empty()) << args;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    // The message must name the file; the scratch folder's path stands in for the whole name.
    EXPECT_NE(o.err.find(folder.Path()), std::string::npos) << o.err;
  }
  // The same file was accepted above, so the status 2 here is due to the unknown option.
  EXPECT_EQ(Info(folder, Quoted(folder.Path("s.rv")) + " --extra").status, 2) << "usage";
}

TEST(InfoCommand, NeverCrashesOnArbitraryBytes) {
  ScratchDir folder;
  // A fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    const uint64_t size = 2 * kWindow + random() % 100'000;
    FixtureFile file(folder.Path("noise"), size);
    for (int i = 0; i < 400; ++i) {
      test::Block block;
      for (auto& byte : block) byte = static_cast<uint8_t>(random());
      // Every third block gets a fixed first four bytes: for even i, such as 0 and 6, they are
      // RVDE, and for odd i, such as 3 and 9, they are fa ff ff ff. Every fifth also gets 0x16 as
      // its fifth byte, so i = 15 and i = 30 have both.
      if (i % 3 == 0) std::memcpy(block.data(), i % 2 ? "\xfa\xff\xff\xff" : "RVDE", 4);
      if (i % 5 == 0) block[4] = 0x16;
      // Blocks start on 512-byte boundaries. The division rounds down, so none starts in a partial
      // last sector, and a later block may land on an earlier one.
      file.Put((random() % (size / 512)) * 512, block);
    }
    const ToolOutcome o = Info(folder, Quoted(folder.Path("noise")));
    // Random bytes may or may not pass as a recording, so each of the tool's own statuses is
    // accepted and anything else fails.
    EXPECT_TRUE(o.status == 0 || o.status == 1 || o.status == 2) << o.status;
  }
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// Several inputs, each indexed on its own: one line per input in the order
// given, a bad one among them said on its own line, and the exit status
// telling that some failed.
TEST(InfoCommand, SeveralPathsGiveOneLineEachInTheirOrder) {
  test::ScratchDir folder;
  test::SimpleBackup backup;
  ASSERT_TRUE(backup.Write(folder.Path("a.ajp")));
  test::FixtureFile(folder.Path("junk.ajp"), 4096);
  const test::Stamp start{2007, 3, 5, 14, 7, 9}, end{2007, 3, 5, 15, 0, 0};
  const uint64_t size = 16 * 512;
  test::FixtureFile(folder.Path("s.rv"), size)
      .Put(0, test::RvdeBlock(start))
      .Put(size - 1'024, test::PictureEndBlock())
      .Put(size - 1'536, test::RvdeBlock(end));
  // The first input is repeated at the end: duplicates must not be merged, and each keeps its
  // place.
  const std::vector<std::string> inputs{"a.ajp", "junk.ajp", "s.rv", "missing.ajp", "a.ajp"};
  std::string args;
  for (const std::string& input : inputs) args += test::Quoted(folder.Path(input)) + " ";

  // One job, four jobs and the default must meet the same expectations, so the order of the lines
  // may not depend on which input is finished first.
  for (const std::string jobs : {"--jobs 1", "--jobs 4", ""}) {
    const test::ToolOutcome o = test::RunTool(folder, "info " + args + jobs);
    EXPECT_EQ(o.status, 1) << jobs;
    std::istringstream lines(o.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), inputs.size()) << o.out;
    for (size_t i = 0; i < inputs.size(); ++i)
      EXPECT_EQ(got[i].rfind("{\"input\":\"" + folder.Path(inputs[i]) + "\",", 0), 0u) << got[i];
    EXPECT_NE(got[0].find("\"kind\": 1"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("not a backup file\",\"status\":2}"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find("\"kind\": 2"), std::string::npos) << got[2];
    EXPECT_NE(got[3].find("No such file or directory\",\"status\":2}"), std::string::npos) << got[3];
    // Both texts are compared from their first comma on, which skips the start of the input field.
    EXPECT_EQ(got[4].substr(got[4].find(',')), got[0].substr(got[0].find(','))) << "the same input, the same line";
    // The two failures are junk.ajp and missing.ajp.
    EXPECT_EQ(test::Occurrences(o.err, "\n"), 2) << "each failure's own line: " << o.err;
  }
  const test::ToolOutcome good = test::RunTool(folder, "info " + test::Quoted(folder.Path("a.ajp")) + " --jobs 3");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(test::Occurrences(good.out, "\n"), 1);
  // Zero, a word and a missing value are refused before any input is reported: status 2 and no
  // output, although the same inputs gave five lines above.
  for (const std::string bad : {"--jobs 0", "--jobs x", "--jobs"}) {
    const test::ToolOutcome o = test::RunTool(folder, "info " + args + bad);
    EXPECT_EQ(o.status, 2) << bad;
    EXPECT_TRUE(o.out.empty()) << bad;
  }
}

}  // namespace
}  // namespace varnel
