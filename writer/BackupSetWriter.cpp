/*
 * Builds a recording in two stages: Plan lays out pictures, sound blocks and passed-over records
 * in time order, then WriteBackupSet turns that list into record bytes, part by part. Within a
 * part it fills the codestreams for a window of pictures, by parallel encoding or from a folder,
 * saves copies if asked, and writes the records serially. Block numbers, back links and the random
 * generator run on from record to record, so the writing has to stay in plan order.
 * FinishSampleFile is called for each part once its records are written.
 */
#include "writer/BackupSetWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "records/FrameHeader.h"
#include "records/RecordRules.h"
#include "writer/AudioTone.h"
#include "writer/CameraCode.h"
#include "writer/CodestreamPadding.h"
#include "writer/CompositeLayout.h"
#include "writer/FileTail.h"
#include "writer/OutputFile.h"
#include "writer/OutsidePicture.h"
#include "writer/ParallelFor.h"
#include "writer/PictureEncoder.h"
#include "writer/SampleParts.h"
#include "writer/SampleTime.h"

namespace varnel {
namespace {

// The time a record is stamped with: its seconds into the recording, moved by
// a clock jump once it is due.
RecTime StampedTime(const SampleOptions& o, double at) {
  // A negative clockJumpAt turns the jump off. Field counters come from the unshifted time, so
  // they run on across a jump. With a jump of -3600 at 10 s, a record at 10.4 s is stamped 3590 s
  // before the start.
  int64_t seconds = static_cast<int64_t>(std::floor(at));
  if (o.clockJumpAt >= 0 && at >= o.clockJumpAt) seconds += o.clockJumpSeconds;
  return AddSeconds(o.start, seconds);
}

constexpr uint32_t kLeadingArea = 65'536;
// A whole number of blocks, so rounding a record up to a block boundary cannot carry it past this
// limit.
constexpr uint32_t kMaxRecordBytes = (kLoadableBlockLimit - 1) * kBlockSize;  // 65,024
constexpr uint32_t kPassedOverBlocks = 6;
constexpr uint32_t kAudioInfo2 = 0x1F48;  // the recorders note their sample rate here
constexpr int kPassedOverEvery = 37;      // one record the walkers skip per so many pictures
constexpr size_t kEncodeWindow = 128;     // pictures held in memory at a time

struct Unit {
  int camera;    // first camera of the picture
  int grouping;  // 0, 1, 2
};

// One row of the plan. Plan leaves codestream empty; it is filled shortly before the record is
// written and released right after, which bounds the memory in use.
struct PlannedRecord {
  SampleRecordType type = SampleRecordType::Picture;
  int part = 0;
  double at = 0;  // seconds since the start
  Unit unit{0, 0};
  int64_t audioBlock = -1;  // index of the audio block carried, or -1
  uint32_t pictureNumber = 0;
  int64_t pictureIndex = 0;  // among the recording's pictures, from 0
  std::vector<uint8_t> codestream;
};

int GroupSize(int grouping) { return grouping == 2 ? 4 : grouping == 1 ? 2 : 1; }

// One round of the cameras: every camera once, grouped as asked. A mixed
// round lets each group of four take its turn at quad, pair and single
// pictures; recorders with sound never make quads (a quad turns the player's
// sound controls off).
std::vector<Unit> BuildRound(const SampleOptions& o, int round) {
  std::vector<Unit> units;
  for (int group = 0; group < o.cameras; group += 4) {
    int grouping;
    if (o.grouping != SampleGrouping::Mixed) {
      grouping = static_cast<int>(o.grouping);
    } else if (o.audio) {
      static constexpr int kWithSound[2] = {1, 0};
      grouping = kWithSound[(group / 4 + round) % 2];
    } else {
      // With 8 cameras and no sound, round 0 gives the first group a quad and the second two
      // pairs: units {0,2}, {4,1}, {6,1}. Round 1 moves one step along the table: pairs at 0 and
      // 2, singles for 4 to 7.
      static constexpr int kSilent[3] = {2, 1, 0};
      grouping = kSilent[(group / 4 + round) % 3];
    }
    // Takes four cameras per group whatever the count, so o.cameras must be a multiple of four;
    // otherwise units name cameras that Plan has no counter for.
    for (int c = group; c < group + 4; c += GroupSize(grouping)) units.push_back({c, grouping});
  }
  return units;
}

size_t TargetBytes(int grouping) { return grouping == 2 ? 40'000 : grouping == 1 ? 26'000 : 22'000; }

uint32_t PictureOffsetFor(const SampleOptions& o) { return o.payloadLong ? 540 : 528; }

// The codestream bytes a picture's record has room for.
size_t PictureRoom(const SampleOptions& o, const PlannedRecord& r) {
  return kMaxRecordBytes - PictureOffsetFor(o) - (r.audioBlock >= 0 ? kAudioBlockBytes : 0) - 8;
}

// Encodes one picture so that its record stays loadable.
bool EncodePicture(const SampleOptions& o, FrameKind kind, const RecTime& time, PlannedRecord& r) {
  // Runs on several threads at once: it changes r alone and draws nothing from the random
  // generator.
  const CompositeLayout layout = RecorderPictureLayout(r.unit.grouping, o.ntsc);
  RgbImage image(layout.width, layout.height);
  const std::string clock = TimeOfDayText(time);
  for (size_t i = 0; i < layout.regions.size(); ++i)
    PaintCameraScene(image, layout.regions[i], r.unit.camera + static_cast<int>(i), r.pictureNumber, clock);
  // Stamped after painting, since the code replaces the picture's top rows.
  StampCameraCode(image, kind, r.unit.camera);
  const size_t room = PictureRoom(o, r);
  size_t target = std::min(TargetBytes(r.unit.grouping), room);
  // The result may exceed the target, so its size is checked and each retry asks for four fifths:
  // 40,000, 32,000, 25,600, 20,480, 16,384, 13,107. The length is made even before the check, so
  // padding counts against the room.
  for (int attempt = 0; attempt < 6; ++attempt) {
    auto cs = PictureEncoder::J2K(image, target);
    if (!cs || !MakeCodestreamLengthEven(*cs)) return false;
    if (cs->size() <= room) {
      r.codestream = std::move(*cs);
      return true;
    }
    target = target * 4 / 5;
  }
  return false;
}

// Takes another encoder's codestream for a picture; a record cannot grow to
// make room, so one too large is refused rather than cut.
Result<void> TakeOutsidePicture(const SampleOptions& o, PlannedRecord& r) {
  const CompositeLayout layout = RecorderPictureLayout(r.unit.grouping, o.ntsc);
  auto cs = ReadOutsidePicture(o.picturesFolder, r.pictureIndex, layout.width, layout.height);
  if (!cs) return cs.Failure();
  if (cs->size() > PictureRoom(o, r))
    return Error{ErrorKind::TooLarge, "picture " + std::to_string(r.pictureIndex) + " of " + o.picturesFolder +
                                          " has " + std::to_string(cs->size()) + " bytes, its record room for " +
                                          std::to_string(PictureRoom(o, r))};
  r.codestream = std::move(*cs);
  return {};
}

// Saved pictures go with the recording when it fails.
Result<void> SavePicture(const std::string& folder, const PlannedRecord& r, WrittenFiles& written) {
  const std::string path = PictureFilePath(folder, r.pictureIndex);
  OutputFile file;
  if (auto created = file.Create(path); !created) return created;
  if (auto wrote = file.Write(r.codestream.data(), r.codestream.size()); !wrote) return wrote;
  if (auto finished = file.Finish(); !finished) return finished;
  written.Add(path);
  return {};
}

std::vector<PlannedRecord> Plan(const SampleOptions& o) {
  const int64_t pictures = static_cast<int64_t>(std::floor(o.seconds * o.picturesPerSecond));
  const bool audio = o.audio;
  const double audioPeriod = static_cast<double>(kSamplesPerBlock) / kAudioRate;
  const bool passOver = o.recorderType != 2;  // recorders of type 2 have no such records

  std::vector<PlannedRecord> records;
  std::vector<uint32_t> pictureCount(static_cast<size_t>(o.cameras), 0);
  std::vector<Unit> round;
  size_t next = 0;
  int roundNumber = 0;
  int64_t audioBlock = 0;
  for (int64_t i = 0; i < pictures; ++i) {
    double at = static_cast<double>(i) / o.picturesPerSecond;
    if (o.gapAt >= 0 && at >= o.gapAt) at += o.gapSeconds;
    // Parts get consecutive runs of pictures: 10 pictures in 3 parts give 0 to 3, 4 to 6 and 7 to
    // 9. WriteBackupSet walks the list once and relies on part numbers that never fall.
    const int part = static_cast<int>(i * o.parts / pictures);
    // The last picture of a part never carries sound; a block due by then goes into an audio-only
    // record ahead of it.
    const bool lastOfPart = static_cast<int>((i + 1) * o.parts / pictures) != part || i + 1 == pictures;
    bool carried = false;
    // Places the sound blocks that have fallen due by this picture's time. At 25 pictures a
    // second, picture 4 at 0.16 s finds blocks 4 and 5, due at 0.125 and 0.156 s: block 4 gets a
    // record of its own and block 5 rides along. After a gap in the pictures, the blocks due
    // meanwhile become audio-only records, so the sound has no gap.
    for (; audio; ++audioBlock) {
      const double due = static_cast<double>(audioBlock) * audioPeriod;
      if (due > at) break;
      PlannedRecord r;
      r.part = part;
      r.at = due;
      r.audioBlock = audioBlock;
      // The block rides with the picture when that comes within one block's time.
      if (at - due < audioPeriod && !lastOfPart && !carried) {
        carried = true;
        // The loop still steps audioBlock on here, so the carried block is audioBlock - 1 when the
        // picture's record is built.
        continue;  // claimed below
      }
      r.type = SampleRecordType::AudioOnly;
      records.push_back(std::move(r));
    }
    if (next == round.size()) {
      round = BuildRound(o, roundNumber++);
      next = 0;
    }
    // Comes just before pictures 11, 48, 85 and so on, and shares that picture's time.
    if (passOver && i % kPassedOverEvery == 11) {
      PlannedRecord skip;
      skip.type = SampleRecordType::PassedOver;
      skip.part = part;
      skip.at = at;
      records.push_back(std::move(skip));
    }
    PlannedRecord r;
    r.part = part;
    r.at = at;
    r.unit = round[next++];
    r.pictureNumber = pictureCount[static_cast<size_t>(r.unit.camera)]++;
    r.pictureIndex = i;
    if (carried) r.audioBlock = audioBlock - 1;
    records.push_back(std::move(r));
  }
  return records;
}

void ReverseRange(std::vector<uint8_t>& bytes, size_t from, size_t to) { ReverseWords(bytes.data() + from, to - from); }

}  // namespace

Result<void> WriteBackupSet(const SampleOptions& o, SampleManifest& manifest, WrittenFiles& written) {
  std::vector<PlannedRecord> records = Plan(o);

  // One generator serves the whole set and is drawn from in a fixed order, never on the encoding
  // threads, so the same seed and options repeat the same draws. An added or moved draw changes
  // the values after it.
  std::mt19937 rng(o.seed);
  const uint8_t countCode = o.cameras == 16 ? 0x16 : o.cameras == 8 ? 0x08 : 0x04;
  // Eight zeroed bytes with the camera count code at 4 and the recorder type at 6, from which
  // ClassifyFrameKind gives the kind whose pattern StampCameraCode uses.
  uint8_t probe[8] = {};
  probe[4] = countCode;
  const uint16_t type16 = static_cast<uint16_t>(o.recorderType);
  std::memcpy(probe + 6, &type16, 2);
  const FrameKind kind = ClassifyFrameKind(probe);
  const double fieldsPerSecond = o.ntsc ? 60.0 : 50.0;
  const uint32_t fieldBase = 1000 + rng() % 1'000'000;
  const uint32_t infoA = static_cast<uint32_t>(rng());
  const uint32_t recorderInfo[2] = {infoA, static_cast<uint32_t>(rng())};
  // Starts 2,000 to 5,999 blocks below 2^32, so a long enough recording has records on both sides
  // of the change in the high word.
  uint64_t blockNumber = (uint64_t{1} << 32) - 2000 - rng() % 4000;  // crosses the 32-bit wrap early

  manifest = {};
  manifest.cameras = o.cameras;
  manifest.channelCountCode = countCode;
  manifest.recorderType = o.recorderType;
  manifest.hasAudio = o.audio;
  manifest.ntsc = o.ntsc;

  const std::vector<std::string> paths = SamplePartPaths(o.outPath, o.parts);
  size_t cursor = 0;
  for (int part = 0; part < o.parts; ++part) {
    OutputFile file;
    if (auto created = file.Create(paths[static_cast<size_t>(part)]); !created) return created;
    // Later parts begin 0 to 3 blocks further in, so the first record's offset is noted for each
    // part.
    const uint32_t lead = kLeadingArea + (part == 0 ? 0u : (rng() % 4) * kBlockSize);
    if (auto zeros = file.WriteZeros(lead); !zeros) return zeros;
    SampleFile info;
    info.path = paths[static_cast<size_t>(part)];
    info.firstRecord = lead;
    bool first = true;
    uint64_t prevBlock = 0;

    while (cursor < records.size() && records[cursor].part == part) {
      // Encode the next window of this part's pictures in parallel.
      size_t end = cursor;
      size_t pictureJobs = 0;
      while (end < records.size() && records[end].part == part && pictureJobs < kEncodeWindow) {
        if (records[end].type == SampleRecordType::Picture) ++pictureJobs;
        ++end;
      }
      if (!o.picturesFolder.empty()) {
        for (size_t k = cursor; k < end; ++k)
          if (records[k].type == SampleRecordType::Picture)
            if (auto taken = TakeOutsidePicture(o, records[k]); !taken) return taken;
      } else {
        const bool encoded = ParallelFor(end - cursor, o.threads, [&](size_t k) {
          PlannedRecord& r = records[cursor + k];
          if (r.type != SampleRecordType::Picture) return true;
          return EncodePicture(o, kind, StampedTime(o, r.at), r);
        });
        if (!encoded) return Error{ErrorKind::System, "cannot encode a picture"};
      }
      // Saved before the records are built: the copies keep the codestream's own byte order, and
      // r.codestream is emptied once its record is written.
      if (!o.savePicturesFolder.empty())
        for (size_t k = cursor; k < end; ++k)
          if (records[k].type == SampleRecordType::Picture)
            if (auto saved = SavePicture(o.savePicturesFolder, records[k], written); !saved) return saved;

      for (; cursor < end; ++cursor) {
        PlannedRecord& r = records[cursor];
        const RecTime time = StampedTime(o, r.at);
        FrameHeader h{};
        h.recordKind = rng() % 6 == 0 ? kRecordKindB : kRecordKindA;
        h.channelCountCode = countCode;
        h.recorderType = type16;
        // Taken from the plan time, so a gap shows here and a clock jump does not: 2.5 s at 60
        // fields a second adds 150.
        h.fieldCounter = fieldBase + static_cast<uint32_t>(std::llround(r.at * fieldsPerSecond));
        h.recorderInfo[0] = recorderInfo[0];
        h.recorderInfo[1] = recorderInfo[1];
        h.yearOffset = time.year - 1996u;
        h.month = time.month;
        h.day = time.day;
        h.hour = time.hour;
        h.minute = time.minute;
        h.second = time.second;
        h.ntscMarker = o.ntsc ? kNtscMarker : 0;
        h.hasAudio = o.audio ? 1 : 0;
        h.payloadVersion = o.payloadLong ? kLongPayloadVersion : 0xFFF70301u;

        std::vector<uint8_t> bytes;
        SampleRecord m;
        m.type = r.type;
        const bool withAudio = r.audioBlock >= 0;
        if (r.type == SampleRecordType::AudioOnly) {
          bytes.assign(3 * kBlockSize, 0);
          h.audioInfo = kAudioOnlyFlag | kSamplesPerBlock;
        } else if (r.type == SampleRecordType::PassedOver) {
          bytes.assign(kPassedOverBlocks * kBlockSize, 0);
          // 3 lies outside the groupings 0 to 2 that pictures use.
          h.layoutFlags = 3;
          const uint8_t marker[4] = {0xF1, 0xFF, 0xFF, 0xFF};
          std::memcpy(bytes.data() + 512, marker, 4);
          m.payloadMarker = 0xF1;
        } else {
          const uint32_t at = PictureOffsetFor(o);
          const uint32_t used = at + static_cast<uint32_t>(r.codestream.size()) + (withAudio ? kAudioBlockBytes : 0);
          // Rounds up to whole blocks. A 20,000-byte codestream at 528 needs 20,528 bytes, so 41
          // blocks; with a sound block it needs 21,552, so 43, and the sound starts at 20,992.
          bytes.assign((used + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
          const uint8_t marker[4] = {0xF0, 0xFF, 0xFF, 0xFF};
          std::memcpy(bytes.data() + 512, marker, 4);
          // The sub-header is the recorder's own; it notes what follows.
          const uint32_t length = static_cast<uint32_t>(r.codestream.size());
          std::memcpy(bytes.data() + 516, &length, 4);
          const CompositeLayout layout = RecorderPictureLayout(r.unit.grouping, o.ntsc);
          const uint16_t size[2] = {static_cast<uint16_t>(layout.width), static_cast<uint16_t>(layout.height)};
          std::memcpy(bytes.data() + 520, size, 4);
          std::memcpy(bytes.data() + at, r.codestream.data(), r.codestream.size());
          const size_t pictureEnd = bytes.size() - (withAudio ? kAudioBlockBytes : 0);
          // Reverses the zero padding too, up to the sound block: the codestream's length is even
          // but need not fill its last word, which has to be reversed whole. The sound is reversed
          // separately.
          ReverseRange(bytes, at, pictureEnd);
          h.camera = static_cast<uint32_t>(r.unit.camera);
          h.layoutFlags = static_cast<uint32_t>(r.unit.grouping);
          h.frameInfo = r.pictureNumber;
          if (withAudio) h.audioInfo = kAudioTrailerFlag | kSamplesPerBlock;
          m.payloadMarker = 0xF0;
          m.pictureOffset = at;
          m.pictureBytes = length;
          m.width = layout.width;
          m.height = layout.height;
          // Position is still the record's start. This picks the block where the codestream's last
          // two bytes, its end marker, begin: with 20,000 bytes at 528 that is byte 20,526, in the
          // block at 20,480 of the record. Later pictures overwrite the value, so the file's last
          // one remains.
          info.lastPictureEndBlock =
              static_cast<uint32_t>(file.Position()) + (at + length - 2) / kBlockSize * kBlockSize;
        }
        if (withAudio) {
          // Counts from 1, so 0 is left for a record without sound.
          h.audioSequence = static_cast<uint32_t>(r.audioBlock) + 1;
          h.audioInfo2 = kAudioInfo2;
          auto audio =
              MakeAudioBlock(o.recorderType, static_cast<uint64_t>(r.audioBlock) * kSamplesPerBlock, kSamplesPerBlock);
          ReverseWords(audio.data(), 4 * kSamplesPerBlock);
          const size_t where = r.type == SampleRecordType::AudioOnly ? 512 : bytes.size() - kAudioBlockBytes;
          std::memcpy(bytes.data() + where, audio.data(), audio.size());
        }
        h.blockCount = static_cast<uint32_t>(bytes.size() / kBlockSize);
        const uint32_t own = static_cast<uint32_t>(blockNumber);
        h.ownBlockLow = own;
        h.ownBlockHigh = static_cast<uint32_t>(blockNumber >> 32);
        // The first record of each file starts its own chain of back links.
        const uint64_t back = first ? blockNumber : prevBlock;
        h.prevBlockLow = static_cast<uint32_t>(back);
        h.prevBlockHigh = static_cast<uint32_t>(back >> 32);
        // Comes after the block count, links and sound fields are set, as later changes to h would
        // not reach the record's bytes.
        h.ToBytes(bytes.data());

        const uint64_t offset = file.Position();
        // Offsets are stored in 32 bits, so a record that would end beyond that range is refused
        // before it is written.
        if (offset + bytes.size() > UINT32_MAX)
          return Error{ErrorKind::TooLarge, "recording too large for one file: use more parts or fewer seconds"};
        m.fileIndex = part;
        m.offset = static_cast<uint32_t>(offset);
        m.recordKind = h.recordKind;
        m.camera = h.camera;
        m.blockCount = h.blockCount;
        m.fieldCounter = h.fieldCounter;
        m.time = time;
        m.grouping = h.layoutFlags & 3;
        m.layoutFlags = h.layoutFlags;
        m.ownBlockLow = h.ownBlockLow;
        m.prevBlockLow = h.prevBlockLow;
        m.audioInfo = h.audioInfo;
        m.audioSequence = h.audioSequence;
        if (auto wrote = file.Write(bytes.data(), bytes.size()); !wrote) return wrote;
        r.codestream = {};
        manifest.records.push_back(m);

        if (first) info.startTime = time;
        info.endTime = time;
        info.lastRecord = m.offset;
        ++info.recordCount;
        first = false;
        prevBlock = blockNumber;
        blockNumber += h.blockCount;
      }
    }
    // Reached also by a part that got no records, as when there are more parts than pictures.
    if (auto finished = FinishSampleFile(file, o.tail, rng, info, written, manifest); !finished) return finished;
    blockNumber += 64 + rng() % 1024;  // the recorder's disk moved on between parts
  }
  return {};
}

}  // namespace varnel
