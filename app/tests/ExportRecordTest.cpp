#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/tests/ToolRun.h"
#include "backup/FileSha256.h"
#include "export/ExportRecordWriter.h"
#include "records/RecTimeText.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

TEST(ExportRecord, NamesTheExportAndItsSourcesAndVerifyFindsAChangedByte) {
  ScratchDir folder;
  SampleOptions options;
  options.outPath = folder.Path("S.ajp");
  options.cameras = 4;
  options.seconds = 4;
  options.parts = 2;
  SampleManifest manifest;
  std::string error;
  ASSERT_TRUE(WriteSample(options, manifest, error)) << error;

  const std::string at = FormatRecTime(manifest.files[1].startTime);
  const ToolOutcome exported = RunTool(folder, "export " + Quoted(options.outPath) + " --camera 2 --at '" + at +
                                                   "' --out " + Quoted(folder.Path("still.jpg")));
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string written = exported.out.substr(exported.out.find("\"path\":\"") + 8,
                                                  exported.out.find("\",\"sha256\"") - exported.out.find("\"path\":\"") - 8);
  const std::string record = Slurp(written + ".json");
  ASSERT_FALSE(record.empty()) << written;
  EXPECT_NE(record.find("\"tool\": \"varnel-tool\", \"version\": \""), std::string::npos) << record;
  EXPECT_NE(record.find("\"camera\": 2, \"from\": \"" + at + "\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"frames\": 1"), std::string::npos) << record;
  EXPECT_NE(record.find("\"exportedAt\": \"20"), std::string::npos) << record;
  // The export and both parts, each with its own hash.
  for (const std::string& file : {written, manifest.files[0].path, manifest.files[1].path})
    EXPECT_NE(record.find("{\"path\": \"" + file + "\", \"sha256\": \"" + FileSha256(file).value_or("?") + "\"}"),
              std::string::npos)
        << file << "\n" << record;

  const ToolOutcome intact = RunTool(folder, "verify " + Quoted(written + ".json"));
  EXPECT_EQ(intact.status, 0) << intact.err;
  EXPECT_EQ(Occurrences(intact.out, "\"match\": true"), 3) << intact.out;

  // One byte of the second part changed: that part, and only it, no longer matches.
  const uint8_t changed = 0x5A;
  ASSERT_TRUE(FixtureFile(manifest.files[1].path).Put(manifest.files[1].fileSize / 2, &changed, 1).ok());
  const ToolOutcome after = RunTool(folder, "verify " + Quoted(written + ".json"));
  EXPECT_EQ(after.status, 1);
  EXPECT_EQ(Occurrences(after.out, "\"match\": true"), 2) << after.out;
  EXPECT_NE(after.out.find("{\"path\": \"" + manifest.files[1].path + "\", \"match\": false}"), std::string::npos)
      << after.out;

  const ToolOutcome notARecord = RunTool(folder, "verify " + Quoted(options.outPath));
  EXPECT_EQ(notARecord.status, 2);

  // A damaged escape in a path is read, not the end of the tool (SIGABRT).
  std::ofstream(folder.Path("damaged.json")) << "{\"tool\": \"varnel-tool\", \"sources\": [\n"
                                             << "  {\"path\": \"S\\uote.ajp\", \"sha256\": null}]}\n";
  const ToolOutcome damaged = RunTool(folder, "verify " + Quoted(folder.Path("damaged.json")));
  EXPECT_EQ(damaged.status, 1) << damaged.err;
  EXPECT_NE(damaged.out.find("\"match\": false"), std::string::npos) << damaged.out;
}

// A record as the player writes it (its own program name, the opening's
// hashes, the edits) is one the tool checks.
TEST(ExportRecord, TheToolVerifiesThePlayersRecords) {
  ScratchDir folder;
  const std::string source = folder.Path("REC.ajp"), still = folder.Path("still.png");
  std::ofstream(source, std::ios::binary) << "recording";
  std::ofstream(still, std::ios::binary) << "picture";
  {
    auto hashes = std::make_shared<SourceHashes>(std::vector<SourceFile>{{source, 9, {}, {}}});
    ExportRecordWriter writer;
    ExportRecord record;
    record.output = still;
    record.sources = {source};
    record.tool = "varnel";
    record.edits = {"sharpen"};
    writer.Add(std::move(record), hashes);
  }
  const ToolOutcome intact = RunTool(folder, "verify " + Quoted(still + ".json"));
  EXPECT_EQ(intact.status, 0) << intact.err << Slurp(still + ".json");
  EXPECT_EQ(Occurrences(intact.out, "\"match\": true"), 2) << intact.out;
  std::ofstream(source, std::ios::binary | std::ios::app) << "!";
  const ToolOutcome after = RunTool(folder, "verify " + Quoted(still + ".json"));
  EXPECT_EQ(after.status, 1);
  EXPECT_NE(after.out.find("{\"path\": \"" + source + "\", \"match\": false}"), std::string::npos) << after.out;
}

}  // namespace
}  // namespace varnel::test
