/*
 * Writes sample recordings into a scratch folder, spoils some of them, runs the tool's info
 * command and searches the printed text for the anomalies it should name. The manifest that
 * WriteSample fills supplies the offsets, times and file indexes for the expected text, so files
 * are changed only after writing and before the tool runs. The checks match substrings, which ties
 * them to the exact spacing and key order of the output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/tests/ToolRun.h"
#include "records/RecTimeText.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

// Returns everything from the anomalies key to the end of the output, not the array alone. If the
// key is absent, the word returned shows up in the failure messages.
std::string AnomaliesOf(const std::string& json) {
  const size_t at = json.find("\"anomalies\": ");
  return at == std::string::npos ? "missing" : json.substr(at);
}

TEST(InfoAnomalies, TheClockAndTheDamageOfWriterMadeRecordings) {
  struct Case {
    const char* what;
    int parts;
    // Seconds into the recording; the rows put -1 where they have no gap or no jump.
    double gapAt, gapSeconds, jumpAt;
    int jumpSeconds;
    bool damage;
    // How often each kind must occur among the anomalies. A clock set back gives clockBack 4
    // because each of the four cameras written below steps back once, while fieldCounter counts 1
    // for the whole recording.
    int clockBack, partJump, fieldCounter, damaged;
  };
  const Case cases[] = {
      {"a clean recording of two parts", 2, -1, 0, -1, 0, false, 0, 0, 0, 0},
      {"a gap: counter and clock agree across it", 1, 5, 20, -1, 0, false, 0, 0, 0, 0},
      {"the clock set back: every camera steps back once", 1, -1, 0, 6, -3, false, 4, 0, 1, 0},
      {"the clock set back an hour", 1, -1, 0, 6, -3600, false, 4, 0, 1, 0},
      // Reported once, as the part's jump.
      {"the clock set forward at the second part", 2, -1, 0, 6, 10, false, 0, 1, 0, 0},
      {"a damaged header", 1, -1, 0, -1, 0, true, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    SampleOptions options;
    options.outPath = folder.Path("S.ajp");
    options.cameras = 4;
    options.grouping = SampleGrouping::Single;
    // With 12 seconds in two parts, the jump at 6 falls where the second part begins, which is why
    // that row expects a partJump.
    options.seconds = 12;
    options.parts = c.parts;
    options.gapAt = c.gapAt;
    options.gapSeconds = c.gapSeconds;
    options.clockJumpAt = c.jumpAt;
    options.clockJumpSeconds = c.jumpSeconds;
    SampleManifest manifest;
    ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
    uint32_t damagedAt = 0;
    if (c.damage) {
      // A record from the middle of the list; its offset is kept because the report must name it.
      damagedAt = manifest.records[manifest.records.size() / 2].offset;
      const Block garbage{};
      ASSERT_TRUE(FixtureFile(options.outPath).Put(damagedAt, garbage).ok());
    }
    const ToolOutcome run = RunTool(folder, "info " + Quoted(options.outPath));
    // Anomalies are findings, not failures: info exits 0 even for the damaged recording.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string anomalies = AnomaliesOf(run.out);
    EXPECT_EQ(Occurrences(anomalies, "\"clockBack\""), c.clockBack) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"partJump\""), c.partJump) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"fieldCounter\""), c.fieldCounter) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"damaged\""), c.damaged) << anomalies;
    // Where: the damaged run starts at the header that was wiped.
    if (c.damage) { EXPECT_NE(anomalies.find("\"offset\": " + std::to_string(damagedAt)), std::string::npos); }
    // The fields that were there before stay as they were.
    EXPECT_EQ(run.out.rfind("{\"kind\": 1, \"recorderKind\": ", 0), 0u) << run.out;
    // The recording ends at its last record, whatever the clock did.
    EXPECT_NE(run.out.find("\"end\": \"" + FormatRecTime(manifest.records.back().time) + "\", \"totalLength\""),
              std::string::npos)
        << run.out;
  }
}

SampleOptions SmallSet(const ScratchDir& folder, int parts) {
  SampleOptions options;
  options.outPath = folder.Path("S.ajp");
  options.cameras = 4;
  options.grouping = SampleGrouping::Quad;
  // Half a second for each part, so 12 parts take 6 s and 3 parts 1.5 s.
  options.seconds = 0.5 * parts;
  options.parts = parts;
  return options;
}

// Twelve files of one name: the set holds ten, and the two after are named
// with why, as is every other file of that name.
TEST(InfoAnomalies, TheFilesOfTheRecordingLeftOutOfTheSetAreNamed) {
  ScratchDir folder;
  const SampleOptions options = SmallSet(folder, 12);
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
  // A third file to leave out, differing from a real part only in case, so the scratch folder's
  // file system has to tell case apart.
  std::filesystem::copy_file(folder.Path("S.AJ3"), folder.Path("S.aj3"));
  const ToolOutcome run = RunTool(folder, "info " + Quoted(options.outPath));
  ASSERT_EQ(run.status, 0) << run.err;
  // Twelve parts are S.ajp and .AJ0 to .AJ10. The set takes S.ajp and .AJ0 to .AJ8, which makes
  // ten; .AJ9, .AJ10 and the copy .aj3 are the three others.
  EXPECT_EQ(Occurrences(run.out, "\"path\": "), 10 + 3) << run.out;
  const std::string anomalies = AnomaliesOf(run.out);
  EXPECT_NE(anomalies.find("{\"kind\": \"notOpened\", \"path\": \"" + folder.Path("S.AJ10") +
                           "\", \"reason\": \"not named as a part (.AJ0 to .AJ9)\"}"),
            std::string::npos)
      << anomalies;
  // Unlike .AJ10, this is a proper part name, so the reason is the full set and not the name.
  EXPECT_NE(anomalies.find("\"path\": \"" + folder.Path("S.AJ9") + "\", \"reason\": \"the set holds ten files\""),
            std::string::npos)
      << anomalies;
  EXPECT_NE(anomalies.find("\"path\": \"" + folder.Path("S.aj3") + "\", \"reason\": \"not named as a part"),
            std::string::npos)
      << anomalies;
}

// A part that cannot be read is named with the system's reason, on standard
// error and among the anomalies, and the tools exit 1 after the rest.
TEST(InfoAnomalies, APartThatCannotBeReadIsNamedAndTheToolsExitOne) {
  const char* kinds[] = {"a FIFO", "a folder", "without read permission"};
  for (const char* what : kinds) {
    SCOPED_TRACE(what);
    ScratchDir folder;
    const SampleOptions options = SmallSet(folder, 3);
    SampleManifest manifest;
    ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
    const std::string part = folder.Path("S.AJ0");
    std::string reason;
    // Compares pointers, not text; this works because what is copied from an element of kinds.
    if (what == kinds[0]) {
      ASSERT_EQ(::unlink(part.c_str()), 0);
      // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here,
      // so a tool that did that would hang.
      ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
      reason = "not a regular file";
    } else if (what == kinds[1]) {
      ASSERT_EQ(::unlink(part.c_str()), 0);
      ASSERT_EQ(::mkdir(part.c_str(), 0700), 0);
      reason = "Is a directory";
    } else {
      if (::geteuid() == 0) continue;  // root reads it anyway
      ASSERT_EQ(::chmod(part.c_str(), 0), 0);
      reason = "Permission denied";
    }
    const std::string line = "varnel-tool info: " + part + ": part left out: cannot be opened: " + reason;
    const ToolOutcome info = RunTool(folder, "info --hash " + Quoted(options.outPath));
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.err.find(line), std::string::npos) << info.err;
    EXPECT_EQ(Occurrences(info.out, "\"sha256\""), 2) << info.out;
    EXPECT_NE(AnomaliesOf(info.out).find("\"path\": \"" + part + "\", \"reason\": \"cannot be opened: " + reason),
              std::string::npos)
        << info.out;

    const ToolOutcome walk = RunTool(folder, "walk " + Quoted(options.outPath));
    EXPECT_EQ(walk.status, 1);
    EXPECT_NE(walk.err.find("varnel-tool walk: " + part + ": part left out"), std::string::npos) << walk.err;
    int written = 0;
    // Adds 1 for each picture outside file 1, which is S.AJ0: S.ajp is file 0.
    for (const SampleRecord& r : manifest.records) written += r.fileIndex != 1 && r.type == SampleRecordType::Picture;
    EXPECT_EQ(Occurrences(walk.out, "\"offset\":"), written) << walk.out;
  }
}

// A copy cut short inside its last record plays to the record before, and
// the record cut short is reported.
TEST(InfoAnomalies, ARecordCutShortByTheEndOfTheFile) {
  ScratchDir folder;
  SampleOptions options = SmallSet(folder, 1);
  options.seconds = 3;
  options.tail = false;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
  // A reference into the vector, compared by address further down, so records must not change in
  // between.
  const SampleRecord& last = manifest.records.back();
  // Half the record plus 100 bytes, which is short of the whole and never on a block boundary: one
  // block keeps 356 of 512 bytes, two keep 612 of 1024.
  const uint32_t held = last.blockCount * 512 / 2 + 100;
  std::filesystem::resize_file(options.outPath, last.offset + held);
  const ToolOutcome run = RunTool(folder, "info " + Quoted(options.outPath));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(AnomaliesOf(run.out).find(
                "{\"kind\": \"cutShort\", \"file\": 0, \"offset\": " + std::to_string(last.offset) +
                ", \"bytes\": " + std::to_string(last.blockCount * 512) + ", \"held\": " + std::to_string(held) + "}"),
            std::string::npos)
      << run.out;
  // Each match overwrites the one before, leaving the last picture that is still whole; records of
  // other types are passed over.
  uint32_t lastWhole = 0;
  for (const SampleRecord& r : manifest.records)
    if (&r != &last && r.type == SampleRecordType::Picture) lastWhole = r.offset;
  EXPECT_NE(run.out.find("\"lastRecord\": " + std::to_string(lastWhole)), std::string::npos) << run.out;
}

}  // namespace
}  // namespace varnel::test
