/*
 * Checks that an export gets a JSON record beside it with the SHA-256 of the export and its
 * sources, and that the verify command tells from it which files still match. Each test obtains a
 * record, from the export command or straight from ExportRecordWriter, verifies it, then alters,
 * moves or removes files and verifies again. Steps build on what earlier ones left on disk, so
 * their order matters. The exit statuses expected are 0 when all match, 1 for a changed file, 2
 * for an input that is no record and 3 for a file not found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/ToolRun.h"
#include "backup/FileSha256.h"
#include "export/ExportRecordWriter.h"
#include "records/RecTimeText.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

// The still is taken from one moment in the second part, yet the record must name both parts, so
// verify has three files to check: the still and the two parts.
TEST(ExportRecord, NamesTheExportAndItsSourcesAndVerifyFindsAChangedByte) {
  ScratchDir folder;
  SampleOptions options;
  options.outPath = folder.Path("S.ajp");
  options.cameras = 4;
  options.seconds = 4;
  options.parts = 2;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));

  // The second part's own start time is a moment the recording surely holds, and the same text
  // must come back as "from" in the record.
  const std::string at = FormatRecTime(manifest.files[1].startTime);
  const ToolOutcome exported = RunTool(folder, "export " + Quoted(options.outPath) + " --camera 2 --at '" + at +
                                                   "' --out " + Quoted(folder.Path("still.jpg")));
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Cuts the export's path out of the tool's output: 8 is the length of "path":" with its quotes
  // and colon, and the value ends where the quote before the sha256 key begins. The output has no
  // space after the colon, while the record has one.
  const std::string written = exported.out.substr(
      exported.out.find("\"path\":\"") + 8, exported.out.find("\",\"sha256\"") - exported.out.find("\"path\":\"") - 8);
  const std::string record = Slurp(written + ".json");
  ASSERT_FALSE(record.empty()) << written;
  EXPECT_NE(record.find("\"tool\": \"varnel-tool\", \"version\": \""), std::string::npos) << record;
  EXPECT_NE(record.find("\"camera\": 2, \"from\": \"" + at + "\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"frames\": 1"), std::string::npos) << record;
  // The export time comes from the clock, so just the first two digits of the year are compared.
  EXPECT_NE(record.find("\"exportedAt\": \"20"), std::string::npos) << record;
  // The export and both parts, each with its own hash.
  for (const std::string& file : {written, manifest.files[0].path, manifest.files[1].path})
    EXPECT_NE(
        record.find("{\"path\": \"" + file + "\", \"relative\": \"" + std::filesystem::path(file).filename().string() +
                    "\", \"sha256\": \"" + FileSha256(file).ValueOr("?") + "\"}"),
        std::string::npos)
        << file << "\n"
        << record;

  const ToolOutcome intact = RunTool(folder, "verify " + Quoted(written + ".json"));
  EXPECT_EQ(intact.status, 0) << intact.err;
  EXPECT_EQ(Occurrences(intact.out, "\"match\": true"), 3) << intact.out;

  // One byte of the second part changed: that part, and only it, no longer matches.
  const uint8_t changed = 0x5A;
  // Overwriting one byte in the middle leaves the part's length as it was, so the difference has
  // to show in the hash.
  ASSERT_TRUE(FixtureFile(manifest.files[1].path).Put(manifest.files[1].fileSize / 2, &changed, 1).ok());
  const ToolOutcome after = RunTool(folder, "verify " + Quoted(written + ".json"));
  EXPECT_EQ(after.status, 1);
  EXPECT_EQ(Occurrences(after.out, "\"match\": true"), 2) << after.out;
  EXPECT_NE(after.out.find("{\"path\": \"" + manifest.files[1].path + "\", \"match\": false, \"status\": \"changed\"}"),
            std::string::npos)
      << after.out;

  // The recording itself is given in place of a record. That is status 2, kept apart from 1, which
  // means a record was read and a file differs.
  const ToolOutcome notARecord = RunTool(folder, "verify " + Quoted(options.outPath));
  EXPECT_EQ(notARecord.status, 2);

  // A damaged escape in a path is read, not the end of the tool (SIGABRT).
  std::ofstream(folder.Path("damaged.json")) << "{\"tool\": \"varnel-tool\", \"sources\": [\n"
                                             << "  {\"path\": \"S\\uote.ajp\", \"sha256\": null}]}\n";
  const ToolOutcome damaged = RunTool(folder, "verify " + Quoted(folder.Path("damaged.json")));
  EXPECT_EQ(damaged.status, 3) << damaged.err;
  EXPECT_NE(damaged.out.find("\"status\": \"not found\""), std::string::npos) << damaged.out;
}

// A record as the player writes it (its own program name, the opening's
// hashes, the edits) is one the tool checks.
TEST(ExportRecord, TheToolVerifiesThePlayersRecords) {
  ScratchDir folder;
  const std::string source = folder.Path("REC.ajp"), still = folder.Path("still.png");
  // The text is 9 bytes long, the size given for this source below. Each stream is a temporary
  // that closes at the end of its statement, so the bytes are on disk before they are hashed.
  std::ofstream(source, std::ios::binary) << "recording";
  std::ofstream(still, std::ios::binary) << "picture";
  {
    // The inner scope destroys the writer before verify runs. The record is read right after it,
    // so the writer must have finished its work by the time its destructor returns.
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
  // Two matches: the still and its one source.
  EXPECT_EQ(Occurrences(intact.out, "\"match\": true"), 2) << intact.out;
  // Append mode keeps the 9 bytes and adds a tenth; without it the stream would empty the file
  // first.
  std::ofstream(source, std::ios::binary | std::ios::app) << "!";
  const ToolOutcome after = RunTool(folder, "verify " + Quoted(still + ".json"));
  EXPECT_EQ(after.status, 1);
  EXPECT_NE(after.out.find("{\"path\": \"" + source + "\", \"match\": false, \"status\": \"changed\"}"),
            std::string::npos)
      << after.out;
}

// An export typed with relative paths, checked from another folder, then
// moved with its sources: found beside the record each time; a source gone
// is "not found", with a status of its own, not "changed".
TEST(ExportRecord, VerifyFindsTheFilesBesideAMovedRecordAndTellsMissingFromChanged) {
  ScratchDir folder;
  SampleOptions options;
  options.outPath = folder.Path("case/S.ajp");
  options.cameras = 4;
  options.seconds = 2;
  SampleManifest manifest;
  // The sample is written inside this folder, so the folder has to exist before WriteSample runs.
  std::filesystem::create_directories(folder.Path("case"));
  ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
  // The last argument is the folder the tool runs in, so S.ajp and out/still.jpg are both resolved
  // against case. The test does not create the out folder itself.
  const ToolOutcome exported = RunTool(folder, "export S.ajp --camera 1 --out out/still.jpg", folder.Path("case"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string record = folder.Path("case/out/still.jpg.json");
  // The relative path starts at the record's own folder, case/out, so the recording one level up
  // is "../S.ajp". This is what lets the pair be found after a move.
  EXPECT_NE(Slurp(record).find("\"relative\": \"../S.ajp\""), std::string::npos) << Slurp(record);

  const ToolOutcome elsewhere = RunTool(folder, "verify " + Quoted(record));
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.out << elsewhere.err;
  EXPECT_EQ(Occurrences(elsewhere.out, "\"status\": \"match\""), 2) << elsewhere.out;

  // Renaming the parent keeps the still, the record and the recording in the same places relative
  // to each other, while the paths under case no longer exist. Verify must therefore report the
  // source under moved.
  std::filesystem::rename(folder.Path("case"), folder.Path("moved"));
  const ToolOutcome moved = RunTool(folder, "verify " + Quoted(folder.Path("moved/out/still.jpg.json")));
  EXPECT_EQ(moved.status, 0) << moved.out << moved.err;
  EXPECT_NE(moved.out.find("{\"path\": \"" + folder.Path("moved/S.ajp") + "\", \"match\": true"), std::string::npos)
      << moved.out;

  // The still is there and matches, so status 3 comes from the missing source alone.
  std::filesystem::remove(folder.Path("moved/S.ajp"));
  const ToolOutcome missing = RunTool(folder, "verify " + Quoted(folder.Path("moved/out/still.jpg.json")));
  EXPECT_EQ(missing.status, 3) << missing.out;
  EXPECT_NE(missing.out.find("\"match\": false, \"status\": \"not found\""), std::string::npos) << missing.out;
  EXPECT_NE(missing.err.find("not found"), std::string::npos) << missing.err;

  // A record of before, naming its files as typed, is read as it was.
  std::ofstream(folder.Path("moved/S.ajp"), std::ios::binary) << "changed";
  // Neither entry has a "relative" field. The record lies in moved, and the plain paths
  // out/still.jpg and S.ajp are expected to be found from there, although the tool is not started
  // in that folder.
  std::ofstream(folder.Path("moved/old.json"))
      << "{\"tool\": \"varnel-tool\",\n \"export\": {\"path\": \"out/still.jpg\", \"sha256\": \""
      << FileSha256(folder.Path("moved/out/still.jpg")).ValueOr("?")
      << "\"},\n \"sources\": [{\"path\": \"S.ajp\", \"sha256\": \"" << std::string(64, '0') << "\"}]}\n";
  // The still carries its true hash and gives the one match. The source exists again with other
  // contents, so it counts as changed and the status is 1, not 3.
  const ToolOutcome old = RunTool(folder, "verify " + Quoted(folder.Path("moved/old.json")));
  EXPECT_EQ(old.status, 1) << old.out;
  EXPECT_EQ(Occurrences(old.out, "\"status\": \"match\""), 1) << old.out;
  EXPECT_NE(
      old.out.find("{\"path\": \"" + folder.Path("moved/S.ajp") + "\", \"match\": false, \"status\": \"changed\"}"),
      std::string::npos)
      << old.out;
}

}  // namespace
}  // namespace varnel::test
