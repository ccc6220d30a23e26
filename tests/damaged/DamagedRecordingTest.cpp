/*
 * Plays deliberately damaged copies of two generated recordings and requires each walk to end in
 * time, with a result for every mode if the file opened. The suite's set-up writes the pristine
 * recordings and keeps their manifests, from which the damage lists take the offsets they
 * overwrite. PlayEach copies, damages, walks and deletes one case at a time, and the Walk passed
 * to it decides whether pictures are only counted or go through a display. Two further tests
 * compare the pictures reached with those of an undamaged pass, and play records close to the 4
 * GiB limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/FileIO.h"
#include "display/AudioOutputs.h"
#include "playback/PlaybackEngine.h"
#include "player/HeadlessPlayer.h"
#include "player/PlayerCore.h"
#include "player/WalkSession.h"
#include "records/FrameHeader.h"
#include "records/RvdeBlockHeader.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

// Forward, backward, to both ends, by jumps and by single steps.
const std::vector<PlayMode> kEveryMode = {
    PlayMode::Play,          PlayMode::LastPosition, PlayMode::ReversePlay,  PlayMode::FastForward,
    PlayMode::FirstPosition, PlayMode::StepForward,  PlayMode::StepBackward, PlayMode::Rewind,
};
// Every backward way through a recording, each from its end.
const std::vector<PlayMode> kBackwardModes = {
    PlayMode::LastPosition, PlayMode::ReversePlay,  PlayMode::LastPosition,
    PlayMode::Rewind,       PlayMode::LastPosition, PlayMode::StepBackward,
};
// A walk that does not end within this has hung: a walk of a few seconds of
// recording takes a few seconds, and under ThreadSanitizer on a loaded machine
// (the walk near a 4 GiB file's end) about 20.
constexpr auto kWalkBound = std::chrono::seconds(120);

using Walk = std::function<WalkOutcome(const std::string& path, const WalkOptions& options)>;
// The display side takes every slot at once and counts each picture as drawn.
const Walk kCountingWalk = [](const std::string& path, const WalkOptions& options) {
  return WalkRecording(path, options);
};

// A device that plays every block at once: a pass with sound then runs as
// fast as the walk takes its pictures.
class InstantDevice final : public WaveOutDevice {
 public:
  using WaveOutDevice::WaveOutDevice;
  // Closed here, while the overrides below are still in force: from the base class's destructor a
  // virtual call would no longer reach them.
  ~InstantDevice() override { Close(); }

 protected:
  // The block is handed back before the call returns, so none is left waiting for Drop or Finish
  // to deal with.
  void Queue(WAVEHDR& header) override { MarkDone(header); }
  void Drop() override {}
  void Finish() override {}
};

// Play with sound: the engine's audio pass, its outputs opened by the index.
struct SoundPlayer : IndexHooks {
  void OpenAudioOutputs(int formatCode) override { outputs.OpenAll(0, static_cast<uint16_t>(formatCode)); }
  // Every output gets an InstantDevice, so the pass needs no sound hardware.
  AudioOutputs outputs{[](const WAVEFORMATEX& f) { return std::make_unique<InstantDevice>(f); }};
  // Last: its threads stop before the outputs go.
  PlayerCore core{{.hooks = this,
                   .renderer = [](DisplayFrameRenderer&) { return std::make_unique<CountingFrameRenderer>(); },
                   .decodeWorkers = 0}};
};
// Builds a new player for each walk, so no sound state passes from one file to the next. The
// options are copied because they arrive const, and the copy's afterOpening replaces one set by
// the caller.
const Walk kSoundWalk = [](const std::string& path, const WalkOptions& options) {
  SoundPlayer sound;
  sound.core.Engine().SetAudioOutput(&sound.outputs.First());
  WalkOptions withSound = options;
  withSound.afterOpening = [](PlaybackEngine& engine) { engine.Settings().audioOn.store(1); };
  return WalkRecording(sound.core.Engine(), path, withSound);
};

using Place = std::pair<int, uint32_t>;  // file of the set, offset
// Keeps order and repeats, so comparing two of these lists also finds a picture shown twice or out
// of turn.
std::vector<Place> PlacesOf(const WalkOutcome& outcome) {
  std::vector<Place> places;
  for (const WalkedRecord& r : outcome.records) places.emplace_back(r.fileIndex, r.offset);
  return places;
}

// One damaged copy of a pristine recording, in its own folder.
class DamagedFile {
 public:
  // Copies every file of the set under its own name, after clearing whatever the folder held. The
  // copies are byte for byte, so the manifest's offsets hold for them until a damage changes the
  // size.
  DamagedFile(const fs::path& folder, const SampleManifest& manifest) : manifest_(manifest) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const SampleFile& f : manifest.files) {
      const fs::path copy = folder / fs::path(f.path).filename();
      fs::copy_file(f.path, copy);
      paths_.push_back(copy.string());
    }
  }
  const std::string& Path() const { return paths_.front(); }
  const std::string& PathOf(int fileIndex) const { return paths_.at(static_cast<size_t>(fileIndex)); }
  const SampleManifest& Manifest() const { return manifest_; }
  // Describes the pristine file: the sizes and offsets fit the copy, but its path is the
  // original's. Changes must go through Path() or PathOf(), or they would spoil the source of all
  // later cases.
  const SampleFile& File() const { return manifest_.files.front(); }

  void Patch(uint64_t offset, const void* bytes, size_t count, int fileIndex = 0) const {
    // Opened for reading as well as writing, because opening for output alone would empty the file
    // before the patch is written.
    std::fstream f(PathOf(fileIndex), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  }
  // Writes the value's bytes as they lie in memory. Callers name T, since the type decides how
  // many bytes change: a plain 0 for a 64-bit field would overwrite only four of them.
  template <typename T>
  void Put(uint64_t offset, T value, int fileIndex = 0) const {
    Patch(offset, &value, sizeof value, fileIndex);
  }
  // Reads from the first file of the set; if nothing can be read the result stays 0.
  template <typename T>
  T Get(uint64_t offset) const {
    T value{};
    std::ifstream f(Path(), std::ios::binary);
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  }
  // The temporary vector lives until Patch returns. A range that runs past the end makes the file
  // longer, so callers keep offset + count within it.
  void Zero(uint64_t offset, size_t count) const { Patch(offset, std::vector<char>(count).data(), count); }
  // Shortens the first file only; a size above the current one would extend it instead.
  void Cut(uint64_t size) const { fs::resize_file(Path(), size); }

 private:
  const SampleManifest& manifest_;
  std::vector<std::string> paths_;
};

// One way to damage a copy. With refused left false both outcomes are accepted, a file that does
// not open and one that plays to the end; with true, opening it is a failure.
struct Damage {
  const char* name;
  std::function<void(const DamagedFile&)> apply;
  bool refused = false;  // the opening must turn the file down
};

// Writes each pristine recording once for the whole suite.
class DamagedRecording : public testing::Test {
 protected:
  // Also runs for the display fixture, which inherits it, so the recordings are written again for
  // that suite.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::ScratchDir>();
    root_ = scratch_->Path();
    fs::create_directories(root_ / "pristine");
    SampleOptions backup;
    backup.recorderType = 3;
    // The damage list uses camera 8 as the first number beyond the count, the valid ones being 0
    // to 7, so the two must change together.
    backup.cameras = 8;
    backup.seconds = 6;
    backup.audio = true;
    // Two parts, so that a pass has to cross from one file into the next; the test of pictures
    // that cannot be located damages the last part.
    backup.parts = 2;
    backup.seed = 31;
    backup.threads = 4;
    backup.outPath = (root_ / "pristine" / "REC.ajp").string();
    ASSERT_TRUE(test::Succeeded(WriteSample(backup, backupManifest_)));
    SampleOptions stream = test::ShortBlockStream();
    stream.seed = 32;
    stream.threads = 4;
    stream.outPath = (root_ / "pristine" / "REC.rvd").string();
    ASSERT_TRUE(test::Succeeded(WriteSample(stream, streamManifest_)));
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  // Each damage applied to a fresh copy, then every mode played with the real
  // threads: a refused opening, or every mode ending paused within the bound.
  static void PlayEach(const std::vector<Damage>& damages, const SampleManifest& manifest,
                       const std::vector<PlayMode>& modes = kEveryMode, const Walk& walkWith = kCountingWalk) {
    int index = 0;
    for (const Damage& damage : damages) {
      // Adds the damage's name to each failure below, which would otherwise show only the line in
      // this loop.
      SCOPED_TRACE(damage.name);
      const DamagedFile file(root_ / ("case" + std::to_string(index++)), manifest);
      damage.apply(file);
      WalkOptions walk;
      walk.modes = modes;
      walk.passTimeout = kWalkBound;
      const auto started = std::chrono::steady_clock::now();
      const WalkOutcome outcome = walkWith(file.Path(), walk);
      EXPECT_FALSE(outcome.timedOut);
      // A damage not marked as refused may still keep the file from opening; then only the time
      // limits are checked.
      if (damage.refused) { EXPECT_FALSE(outcome.opened); }
      // There is one result for each mode asked for, so a smaller number means that the walk gave
      // up on the way.
      if (outcome.opened) { EXPECT_EQ(outcome.passResults.size(), modes.size()); }
      // Measured around the opening and all the modes together, so passes that are each within the
      // limit can still fail here by their sum.
      EXPECT_LT(std::chrono::steady_clock::now() - started, kWalkBound);
      fs::remove_all(fs::path(file.Path()).parent_path());
    }
  }

  // A third of the way in, not half: of 300 records it is the one at index 100. The damages write
  // to the first file, so this record has to lie in the first of the two parts.
  static const SampleRecord& Middle() { return backupManifest_.records[backupManifest_.records.size() / 3]; }
  // Finds the last record of file 0 and goes back six: if that is index 149, the result is 143.
  // With an index of 6 or less it falls back to the first record.
  static const SampleRecord& NearEnd() {
    // The last records of the first file: the backward walks start there.
    const auto& records = backupManifest_.records;
    size_t last = 0;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].fileIndex == 0) last = i;
    return records[last > 6 ? last - 6 : 0];
  }
  // The same damage on a record a third of the way in and on one near the end.
  template <typename T>
  static std::function<void(const DamagedFile&)> AtTwoRecords(uint32_t field, T value) {
    // Field and value are captured by copy, because the function is kept in the damage list and
    // runs long after this call has returned.
    return [field, value](const DamagedFile& f) {
      f.Put<T>(Middle().offset + field, value);
      f.Put<T>(NearEnd().offset + field, value);
    };
  }
  // Counts in blocks of 512 bytes from the record's own number: 0 links it to itself and -40 to a
  // place 40 blocks further on. A result below zero wraps to 32 bits: own block 500 less 0x100000
  // is stored as 4,293,919,220.
  static std::function<void(const DamagedFile&)> BackLink(int64_t blocksBack) {
    return [blocksBack](const DamagedFile& f) {
      for (const SampleRecord* r : {&Middle(), &NearEnd()})
        f.Put<uint32_t>(r->offset + offsetof(FrameHeader, prevBlockLow),
                        static_cast<uint32_t>(r->ownBlockLow - blocksBack));
    };
  }
  // The place is worked out from the pristine file's manifest when the damage is applied, so it
  // does not depend on what the copy holds.
  static std::function<void(const DamagedFile&)> CutAt(std::function<uint64_t(const SampleFile&)> where) {
    return [where](const DamagedFile& f) { f.Cut(where(f.File())); };
  }

  // Covers the links between records, the header fields, the payload and the file's length. The
  // cuts that are refused leave little or nothing beyond the first record; the milder ones only
  // have to end.
  static std::vector<Damage> BackupDamages() {
    return {
        {"a back link to itself", BackLink(0)},
        {"a back link pointing forward", BackLink(-40)},
        {"a back link that loops onto a later record",
         [](const DamagedFile& f) {
           f.Put<uint32_t>(NearEnd().offset + offsetof(FrameHeader, prevBlockLow), NearEnd().ownBlockLow);
           f.Put<uint32_t>(Middle().offset + offsetof(FrameHeader, prevBlockLow),
                           Middle().ownBlockLow - (NearEnd().offset - Middle().offset) / 512);
         }},
        {"a back link before the file", BackLink(0x100000)},
        {"block count 0", AtTwoRecords<uint32_t>(offsetof(FrameHeader, blockCount), 0)},
        {"block count 127", AtTwoRecords<uint32_t>(offsetof(FrameHeader, blockCount), 127)},
        {"block count 128", AtTwoRecords<uint32_t>(offsetof(FrameHeader, blockCount), 128)},
        {"block count 2^31", AtTwoRecords<uint32_t>(offsetof(FrameHeader, blockCount), 0x80000000u)},
        {"block count 2^32 - 1", AtTwoRecords<uint32_t>(offsetof(FrameHeader, blockCount), 0xFFFFFFFFu)},
        {"camera at the count", AtTwoRecords<uint32_t>(offsetof(FrameHeader, camera), 8)},
        {"camera far beyond the count", AtTwoRecords<uint32_t>(offsetof(FrameHeader, camera), 0x7FFFFFFF)},
        {"no payload marker", AtTwoRecords<uint32_t>(512, 0)},
        {"a zeroed range", [](const DamagedFile& f) { f.Zero(Middle().offset, 64 * 1024); }},
        {"the last records zeroed",
         [](const DamagedFile& f) { f.Zero(NearEnd().offset, f.File().recordsEnd - NearEnd().offset); }},
        {"no first record before 131,072", [](const DamagedFile& f) { f.Zero(65'536, 65'536 + 512); }, true},
        {"cut one byte short", CutAt([](const SampleFile& s) { return uint64_t{s.fileSize} - 1; })},
        {"cut inside the last window", CutAt([](const SampleFile& s) { return uint64_t{s.fileSize} - 655'360 - 700; })},
        {"cut inside the last record", CutAt([](const SampleFile& s) { return uint64_t{s.recordsEnd} - 1'000; })},
        {"cut after the first record", CutAt([](const SampleFile& s) { return uint64_t{s.firstRecord} + 3'000; }),
         true},
        {"cut in the leading area", CutAt([](const SampleFile&) { return 65'536 + 100; }), true},
        {"cut to one block", CutAt([](const SampleFile&) { return 512; }), true},
    };
  }
  static std::vector<Damage> BlockStreamDamages() {
    // Turns a change to one block into a damage of all blocks, so that playback meets it whichever
    // way and however far it goes.
    const auto everyBlock = [](std::function<void(const DamagedFile&, const SampleBlock&)> change) {
      return [change](const DamagedFile& f) {
        for (const SampleBlock& b : f.Manifest().blocks) change(f, b);
      };
    };
    // Places every channel at a distance from its block's own number, which is read back from the
    // copy. A negative distance wraps in 64 bits: own block 100 less 1,000,000 becomes 2^64 -
    // 999,900. The distance 0x800000 times 512 bytes is exactly 2^32, which is 0 when a byte
    // distance is held in 32 bits.
    const auto channelsAt = [everyBlock](int64_t blocksFromHeader) {
      return everyBlock([blocksFromHeader](const DamagedFile& f, const SampleBlock& b) {
        const uint64_t own = f.Get<uint64_t>(b.offset + offsetof(RvdeBlockHeader, ownBlock));
        for (int c = 0; c < kRvdeChannels; ++c)
          f.Put<uint64_t>(b.offset + offsetof(RvdeBlockHeader, channelBlock) + 8 * c, own + blocksFromHeader);
      });
    };
    // Gives all channels of a block the same count, so it is multiplied by the number of channels
    // when they are added up.
    const auto counts = [everyBlock](uint32_t count) {
      return everyBlock([count](const DamagedFile& f, const SampleBlock& b) {
        for (int c = 0; c < kRvdeChannels; ++c)
          f.Put<uint32_t>(b.offset + offsetof(RvdeBlockHeader, channelBlockCount) + 4 * c, count);
      });
    };
    return {
        {"channels pointing past the end", channelsAt(1'000'000)},
        {"channels pointing before the file", channelsAt(-1'000'000)},
        {"channels pointing at a distance that wraps", channelsAt(0x800000)},
        {"channel counts adding up past the slot", counts(400)},
        {"channel counts of 2^31", counts(0x80000000u)},
        {"a zeroed range", [](const DamagedFile& f) { f.Zero(f.Manifest().blocks[2].offset, 64 * 1024); }},
        {"the pictures of the middle blocks zeroed, their headers whole",
         [](const DamagedFile& f) {
           // Takes 15 blocks from a third of the way in: of 60 blocks, those at index 20 to 34.
           // Zeroing starts 512 bytes into each block, which spares its header, and stops at the
           // next one; hence the last block, which has no next, is left out.
           const auto& blocks = f.Manifest().blocks;
           for (size_t i = blocks.size() / 3; i < blocks.size() / 3 + 15 && i + 1 < blocks.size(); ++i)
             f.Zero(blocks[i].offset + 512, blocks[i + 1].offset - blocks[i].offset - 512);
         }},
        {"cut inside the last block", CutAt([](const SampleFile& s) { return uint64_t{s.recordsEnd} - 700; })},
        {"cut inside the first window", CutAt([](const SampleFile&) { return 300'000; })},
        {"cut to one block", CutAt([](const SampleFile&) { return 512; }), true},
    };
  }

  // Static, so that both suites and the static helpers reach them. The folder root_ names belongs
  // to scratch_ and is to be used only until the tear-down.
  static inline std::unique_ptr<test::ScratchDir> scratch_;
  static inline fs::path root_;
  static inline SampleManifest backupManifest_;
  static inline SampleManifest streamManifest_;
};

TEST_F(DamagedRecording, RecorderBackupsEndPausedOrAreRefused) { PlayEach(BackupDamages(), backupManifest_); }

TEST_F(DamagedRecording, BlockStreamsEndPausedOrAreRefused) { PlayEach(BlockStreamDamages(), streamManifest_); }

// Damage that leaves a picture that cannot be located or loaded: the pass,
// with sound too, steps over it and shows every other picture.
TEST_F(DamagedRecording, APictureThatCannotBeLocatedIsPassedOverAndThePassGoesOn) {
  // One 32-bit value written at a distance from the record's start. The header takes up the first
  // 512 bytes, so field 512 is the start of the payload.
  struct Case {
    const char* name;
    uint32_t field;
    uint32_t value;
    uint32_t grouping;  // of the pictures damaged
  };
  // Besides the marker these try counts that are hard to turn into bytes: 2^23 blocks of 512 make
  // 2^32, which is 0 in 32 bits, and 2^31 - 1 is the largest count that is still positive as a
  // signed number.
  const Case cases[] = {
      {"no payload marker on a pair picture", 512, 0, 1},
      {"no payload marker on a single picture", 512, 0, 0},
      {"block count 2^32 - 1", offsetof(FrameHeader, blockCount), 0xFFFFFFFFu, 1},
      {"block count 2^31 - 1", offsetof(FrameHeader, blockCount), 0x7FFFFFFFu, 0},
      {"block count 2^23", offsetof(FrameHeader, blockCount), 0x800000u, 1},
  };
  struct Pass {
    const char* name;
    std::vector<PlayMode> modes;
    Walk walk;
  };
  const Pass passes[] = {
      {"play", {PlayMode::Play}, kCountingWalk},
      {"play with sound", {PlayMode::Play}, kSoundWalk},
      {"reverse play from the end", {PlayMode::LastPosition, PlayMode::ReversePlay}, kCountingWalk},
  };
  const auto walk = [](const Pass& pass, const std::string& path) {
    WalkOptions options;
    options.modes = pass.modes;
    options.passTimeout = kWalkBound;
    const WalkOutcome outcome = pass.walk(path, options);
    EXPECT_FALSE(outcome.timedOut);
    return PlacesOf(outcome);
  };
  const int lastFile = static_cast<int>(backupManifest_.files.size()) - 1;
  // Holds one list for each pass, in the order of passes, so pristine[i] is what passes[i] shows
  // when nothing is damaged.
  std::vector<std::vector<Place>> pristine;
  {
    const DamagedFile copy(root_ / "undamaged", backupManifest_);
    for (const Pass& pass : passes) pristine.push_back(walk(pass, copy.Path()));
  }

  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two pictures of the grouping in the last part, a third and two thirds in:
    // the forward passes reach them across a part boundary, the backward ones
    // from the end.
    std::vector<const SampleRecord*> pictures;
    for (const SampleRecord& r : backupManifest_.records)
      if (r.fileIndex == lastFile && r.type == SampleRecordType::Picture && r.grouping == c.grouping)
        pictures.push_back(&r);
    // Three pictures give the indices 1 and 2: two different ones, with an intact picture before
    // them. With a single picture both would be index 0.
    ASSERT_GE(pictures.size(), 3u);
    const std::vector<Place> damaged = {{lastFile, pictures[pictures.size() / 3]->offset},
                                        {lastFile, pictures[pictures.size() * 2 / 3]->offset}};
    const DamagedFile file(root_ / ("located" + std::to_string(index++)), backupManifest_);
    // The file index has to be passed on here, since Put writes to the first file by default and
    // these pictures are in the last.
    for (const Place& at : damaged) file.Put<uint32_t>(at.second + c.field, c.value, at.first);

    for (size_t i = 0; i < std::size(passes); ++i) {
      SCOPED_TRACE(passes[i].name);
      std::vector<Place> want;
      for (const Place& p : pristine[i])
        if (std::find(damaged.begin(), damaged.end(), p) == damaged.end()) want.push_back(p);
      // Each damaged picture must occur exactly once in the undamaged pass. Otherwise the
      // comparison below could succeed without the pass ever having met the damage.
      ASSERT_EQ(want.size() + damaged.size(), pristine[i].size()) << "the pass reaches the damaged pictures";
      // Compares order as well as content, so an intact picture that is lost, repeated or shown
      // out of turn fails too.
      EXPECT_EQ(walk(passes[i], file.Path()), want);
    }
    fs::remove_all(fs::path(file.Path()).parent_path());
  }
}

// A renderer that counts every picture as drawn hides a pass that waits for a
// picture to be drawn: the backward modes again, through the display.
class DamagedRecordingOnTheDisplay : public DamagedRecording {
 protected:
  // Runs before each test, not before each damage: the files of one list are played one after
  // another on the same engine and display, so whatever a damaged file leaves behind meets the
  // next one.
  void SetUp() override {
    ASSERT_TRUE(host_.Create(704, 576, kSixteenPanes, true));
    std::vector<uint8_t> cameras;
    // Fills all sixteen panes, one camera to each, although the sample backup has only eight
    // cameras.
    for (uint8_t c = 0; c < 16; ++c) cameras.push_back(c);
    host_.Display().SetLayout(kSixteenPanes, cameras);
  }
  // The walk refers to this fixture's host, so it must not be kept beyond the test.
  Walk OnTheDisplay() {
    return [this](const std::string& path, const WalkOptions& options) {
      return WalkRecording(host_.Engine(), path, options);
    };
  }
  static constexpr ScreenLayout kSixteenPanes = 4;
  HeadlessPlayer host_;
};

TEST_F(DamagedRecordingOnTheDisplay, RecorderBackupsEndPausedGoingBackward) {
  PlayEach(BackupDamages(), backupManifest_, kBackwardModes, OnTheDisplay());
}

TEST_F(DamagedRecordingOnTheDisplay, BlockStreamsEndPausedGoingBackward) {
  PlayEach(BlockStreamDamages(), streamManifest_, kBackwardModes, OnTheDisplay());
}

// A disc image at the end of the 32-bit range: the records sit just before
// where the backward search of a 4 GiB - 1 byte file starts, and the first
// record at the usual place says its body reaches them.
TEST_F(DamagedRecording, RecordsNearTheEndOfA4GiBFileArePlayedTo) {
  const SampleFile& source = backupManifest_.files.front();
  const fs::path folder = root_ / "sparse";
  fs::create_directories(folder);
  const fs::path path = folder / "BIG.ajp";
  // 4,294,967,295, the largest size that 32 bits can hold.
  constexpr uint64_t kSize = 0xFFFFFFFFu;
  { std::ofstream create(path, std::ios::binary); }
  // Sets the length without writing the contents, so a file system with sparse files stores little
  // more than the records written below.
  fs::resize_file(path, kSize);
  // The whole run of records, without the leading area before the first.
  std::vector<char> records(source.recordsEnd - source.firstRecord);
  {
    std::ifstream in(source.path, std::ios::binary);
    in.seekg(source.firstRecord);
    in.read(records.data(), static_cast<std::streamsize>(records.size()));
  }
  const uint64_t units = kSize / FileIO::kWindowSize;
  // One window below the last whole window boundary in the file.
  const uint64_t searchStart = units * FileIO::kWindowSize - FileIO::kWindowSize;
  // Rounded down to a block boundary, as 1,000,300 would become 999,936. The run therefore ends at
  // the search's start or less than 512 bytes before it.
  const uint64_t end = (searchStart - records.size()) / 512 * 512;
  FrameHeader first = FrameHeader::FromBytes(records.data());
  FrameHeader atEnd = first;
  // Stretches the first record from its own place to the copied run, so that going forward by its
  // length arrives exactly there.
  first.blockCount = static_cast<uint32_t>((end - source.firstRecord) / 512);
  // The copied records keep their old block numbers, so the link is set by distance: own number
  // less the first record's length leads back to the first record.
  atEnd.prevBlockLow = atEnd.ownBlockLow - first.blockCount;
  {
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(end));
    out.write(records.data(), static_cast<std::streamsize>(records.size()));
    char block[512];
    atEnd.ToBytes(block);
    // The write above moved the position to the end of the run; going back replaces only the first
    // header of the run by the one with the new link.
    out.seekp(static_cast<std::streamoff>(end));
    out.write(block, sizeof block);
    out.seekp(source.firstRecord);
    // Two blocks, the header and the start of the payload, so the record keeps its payload marker;
    // the stretched header then replaces the first of them.
    out.write(records.data(), 1024);
    first.ToBytes(block);
    out.seekp(source.firstRecord);
    out.write(block, sizeof block);
  }
  WalkOptions walk;
  walk.modes = kEveryMode;
  walk.passTimeout = kWalkBound;
  const WalkOutcome outcome = WalkRecording(path.string(), walk);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would keep
  // the huge file.
  fs::remove_all(folder);
  ASSERT_TRUE(outcome.opened);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.passResults.size(), kEveryMode.size());
  bool nearTheEnd = false;
  // Only the copied run lies at or beyond this offset, so one such record proves that playback got
  // across the gap.
  for (const WalkedRecord& r : outcome.records) nearTheEnd = nearTheEnd || r.offset >= end;
  EXPECT_TRUE(nearTheEnd);
}

}  // namespace
}  // namespace varnel
