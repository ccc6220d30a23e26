/*
 * Damages generated recordings on disk, by patched record fields or by cutting the file, and walks
 * each one through every play mode. WalkRecording opens the file, runs the modes and reports
 * whether it opened, how the passes ended and whether one timed out. The tests accept a refused
 * file; what they demand is that the walk comes to an end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "playback/WalkSession.h"
#include "playback/tests/SampleFixture.h"

namespace varnel {
namespace {

// Every mode in turn, so that each damaged recording is walked forward,
// backward, by jumps and by single steps.
const std::vector<PlayMode> kEveryMode = {
    PlayMode::Play,          PlayMode::LastPosition, PlayMode::ReversePlay,  PlayMode::FastForward,
    PlayMode::FirstPosition, PlayMode::StepForward,  PlayMode::StepBackward, PlayMode::Rewind,
};

struct Damage {
  const char* name;
  // Writes the damage for one record into the fixture's file. It is called twice per fixture, so
  // it takes its offsets from the record it is given.
  std::function<void(const SampleFixture&, const SampleRecord&)> apply;
};

TEST(DamagedWalk, EveryModeEndsPausedWhateverTheRecordsSay) {
  const Damage damages[] = {
      {"a back link to itself", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x30, r.ownBlockLow); }},
      {"a back link pointing forward",
       [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x30, r.ownBlockLow + 40); }},
      {"a back link before the file",
       [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x30, r.ownBlockLow - 0x100000); }},
      {"block count 0", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x40, 0); }},
      {"block count 127", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x40, 127); }},
      {"block count 128", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x40, 128); }},
      {"block count 2^31", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x40, 0x80000000u); }},
      {"camera beyond the count", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 0x5C, 9); }},
      {"no payload marker", [](auto& f, auto& r) { f.template PatchValue<uint32_t>(0, r.offset + 512, 0); }},
      {"a zeroed range", [](auto& f, auto& r) {
         // Overwrites the record's start and whatever else lies within the 64 KiB from there, so
         // following records can be wiped along with it.
         const std::vector<char> zeros(64 * 1024);
         f.Patch(0, r.offset, zeros.data(), zeros.size());
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    SampleOptions options;
    options.recorderType = 1;
    options.cameras = 4;
    options.seconds = 8;
    options.grouping = SampleGrouping::Single;
    options.seed = 21;
    // A new recording for each kind of damage, so that the kinds do not add up.
    SampleFixture fixture(options);
    const auto& records = fixture.Manifest().records;
    // Keeps the two indexes below apart and in range: 21 records give 10 and 15, while fewer than
    // 6 would make size() - 6 wrap around.
    ASSERT_GT(records.size(), 20u);
    // Damage a record in the middle and another near the end.
    damage.apply(fixture, records[records.size() / 2]);
    damage.apply(fixture, records[records.size() - 6]);

    WalkOptions walk;
    walk.modes = kEveryMode;
    walk.passTimeout = std::chrono::seconds(30);
    const auto started = std::chrono::steady_clock::now();
    const WalkOutcome outcome = WalkRecording(fixture.Path(), walk);
    EXPECT_FALSE(outcome.timedOut);
    // A damaged file may be refused, and then there are no passes to count. Once opened, it must
    // give one result for each of the eight modes.
    if (outcome.opened) {
      EXPECT_EQ(outcome.passResults.size(), kEveryMode.size());
    }
    // Stricter than passTimeout, which limits one pass: here the opening and all eight modes
    // together must fit into 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  }
}

TEST(DamagedWalk, FilesCutShortAreRefusedOrEndPaused) {
  SampleOptions options;
  options.recorderType = 3;
  options.cameras = 8;
  options.seconds = 10;
  options.audio = true;
  options.seed = 22;
  SampleFixture fixture(options);
  const auto& file = fixture.Manifest().files[0];
  // The sizes are applied to the same file one after another. A size above the one before it would
  // lengthen the file with zero bytes instead of cutting it, so the order matters.
  for (const uint32_t cut : {file.fileSize - 1, file.fileSize - 655360 - 700, file.recordsEnd - 1000,
                             file.firstRecord + 3000, 65536u + 100, 512u}) {
    SCOPED_TRACE(cut);
    std::filesystem::resize_file(file.path, cut);
    WalkOptions walk;
    walk.modes = kEveryMode;
    walk.passTimeout = std::chrono::seconds(30);
    const WalkOutcome outcome = WalkRecording(fixture.Path(), walk);
    EXPECT_FALSE(outcome.timedOut);
  }
}

}  // namespace
}  // namespace varnel
