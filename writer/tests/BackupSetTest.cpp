// Recorder backups written by the sample writer, read back through the
// record rules the player uses, and compared with what the writer says it did.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "records/FrameHeader.h"
#include "records/RecordRules.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/Succeeded.h"
#include "writer/CameraCode.h"
#include "writer/CodestreamPadding.h"
#include "writer/CompositeLayout.h"
#include "writer/OutsidePicture.h"
#include "writer/PictureEncoder.h"
#include "writer/SampleWriter.h"
#include "writer/SceneDrawing.h"
#include "writer/tests/RecordingChecks.h"

namespace varnel {
namespace {

using test::ReadWholeFile;
using test::ScratchDir;
using test::Succeeded;

// The same value as kScanUnit in FileTail.h; the tail and scan checks below count in it.
constexpr uint32_t kUnit = 655'360;

using Case = test::RecordingKind;
using test::Kind;

// Three seconds a part at 5 pictures a second asks for 15 pictures a part, well over the 2 that
// CheckSampleOptions demands.
SampleOptions OptionsFor(const Case& c, const ScratchDir& dir) {
  SampleOptions o = c.Options();
  o.outPath = dir.Path("REC.ajp");
  o.seconds = 3.0 * c.parts;
  o.picturesPerSecond = 5;
  o.seed = 7;
  return o;
}

// Holds no state of its own; the parameter picks the recorder type, cameras, grouping and parts to
// write.
class BackupSetTest : public testing::TestWithParam<Case> {};

// Writes one set per kind and follows the links from header to header through each file, holding
// every record against the manifest entry in the same place. Each file's tail and backward scan
// are checked too, and the mix of record types once all files are done.
TEST_P(BackupSetTest, RecordsWalkAndMatchTheManifest) {
  const Case& c = GetParam();
  ScratchDir dir;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(OptionsFor(c, dir), manifest)));
  ASSERT_EQ(manifest.files.size(), static_cast<size_t>(c.parts));
  EXPECT_EQ(manifest.files[0].path, dir.Path("REC.ajp"));
  if (c.parts > 1) { EXPECT_EQ(manifest.files[1].path, dir.Path("REC.AJ0")); }

  // The type gives a base of 0, 9, 3 or 6 for types 1 to 4, and 4, 8 or 16 cameras add 0, 1 or 2.
  // Type 4 with 16 cameras is 6 + 2 = 8.
  const FrameKind expectedKind = (c.type == 1   ? 0
                                  : c.type == 3 ? 3
                                  : c.type == 4 ? 6
                                                : 9) +
                                 (c.cameras == 4   ? 0
                                  : c.cameras == 8 ? 1
                                                   : 2);
  std::map<SampleRecordType, int> seen;
  std::map<uint32_t, int> groupings;
  // Kept outside the file loop, like next, so audio numbering must go on rising from one part into
  // the following one.
  uint32_t lastSequence = 0;
  size_t next = 0;
  for (size_t f = 0; f < manifest.files.size(); ++f) {
    const SampleFile& info = manifest.files[f];
    const auto bytes = ReadWholeFile(info.path);
    ASSERT_EQ(bytes.size(), info.fileSize);
    // The zeros reach at least the second unit boundary and a whole stale unit follows, which
    // makes three.
    EXPECT_GE(bytes.size(), 3u * kUnit);
    // The tail: at least a whole unit and a partial one after the last record.
    EXPECT_GE(bytes.size() - info.recordsEnd, kUnit + 512u);
    // Holds because the partial unit has 1 to 1,279 blocks, never 0 or 1,280.
    EXPECT_NE(bytes.size() % kUnit, 0u);
    ASSERT_GE(info.firstRecord, 65'536u);
    ASSERT_LT(info.firstRecord, 131'072u);
    // No block ahead of the first record may begin with a record kind, or a search from the front
    // of the file would stop too early.
    for (uint32_t at = 0; at < info.firstRecord; at += 512) ASSERT_FALSE(IsRecordKind(FirstWord(&bytes[at])));

    const FrameHeader first = FrameHeader::FromBytes(&bytes[info.firstRecord]);
    EXPECT_EQ(CameraCountFromCode(first.channelCountCode), c.cameras);
    EXPECT_NE(ClassifyRecorderKind(first.channelCountCode, static_cast<uint8_t>(first.recorderType)), 0);
    EXPECT_EQ(
        IsAudioRecorderKind(ClassifyRecorderKind(first.channelCountCode, static_cast<uint8_t>(first.recorderType))),
        c.type == 3 || c.type == 4);
    EXPECT_EQ(first.hasAudio != 0, c.audio);

    // From here on the offset comes from the headers alone, so one wrong block count breaks the
    // comparison with the manifest at the next record.
    std::optional<uint32_t> offset = info.firstRecord;
    uint32_t previous = 0;
    for (int r = 0; r < info.recordCount; ++r, ++next) {
      ASSERT_TRUE(offset);
      ASSERT_LT(next, manifest.records.size());
      const SampleRecord& m = manifest.records[next];
      ASSERT_EQ(m.fileIndex, static_cast<int>(f));
      ASSERT_EQ(*offset, m.offset);
      const FrameHeader h = FrameHeader::FromBytes(&bytes[m.offset]);
      ASSERT_TRUE(IsValidHeader(h, c.cameras));
      EXPECT_TRUE(IsLoadable(h));
      EXPECT_EQ(ClassifyFrameKind(&bytes[m.offset]), expectedKind);
      EXPECT_EQ(h.recordKind, m.recordKind);
      EXPECT_EQ(h.camera, m.camera);
      EXPECT_EQ(h.blockCount, m.blockCount);
      EXPECT_EQ(h.fieldCounter, m.fieldCounter);
      EXPECT_EQ(TimeValue(RecTimeOf(h)), TimeValue(m.time));
      EXPECT_EQ(h.layoutFlags, m.layoutFlags);
      EXPECT_EQ(h.audioInfo, m.audioInfo);
      EXPECT_EQ(h.ntscMarker == kNtscMarker, c.ntsc);
      EXPECT_EQ(h.payloadVersion == kLongPayloadVersion, c.payloadLong);
      const auto back = PreviousRecordOffset(m.offset, h);
      // Backward links stay within a file: the first record of each part has no predecessor, and
      // every later one must point at the record just walked.
      if (r == 0) {
        EXPECT_FALSE(back);
      } else {
        EXPECT_EQ(back, std::optional<uint32_t>(previous));
      }

      // The payload starts after the 512-byte header block, and its first byte is the marker.
      const uint8_t marker = bytes[m.offset + 512];
      uint8_t payload[4];
      std::memcpy(payload, &bytes[m.offset + 512], sizeof payload);
      ++seen[m.type];
      switch (m.type) {
        case SampleRecordType::Picture: {
          ++groupings[m.grouping];
          EXPECT_TRUE(HasPayloadMarker(&bytes[m.offset + 512]));
          EXPECT_EQ(marker, 0xF0);
          EXPECT_FALSE(IsPassedOver(expectedKind, h, payload));
          // The header names the first camera of its group: a multiple of 4 for a composite, an
          // even number for a pair. For a single camera, modulo 1 accepts any number.
          EXPECT_EQ(m.camera % (m.grouping == 2 ? 4u : m.grouping == 1 ? 2u : 1u), 0u);
          EXPECT_EQ(PictureOffset(h), m.pictureOffset);
          // Reversed back, the picture is a codestream whose end marker sits on an even offset.
          std::vector<uint8_t> picture(bytes.begin() + m.offset + m.pictureOffset,
                                       bytes.begin() + m.offset + m.blockCount * 512);
          // The reversal covers everything up to the end of the record's last block, so the end
          // marker has to be looked up through pictureBytes and not at the end of the vector.
          ReverseWords(picture.data(), picture.size());
          ASSERT_EQ(m.pictureBytes % 2, 0u);
          // FF 4F opens a JPEG 2000 codestream and FF D9 closes it.
          EXPECT_EQ(picture[0], 0xFF);
          EXPECT_EQ(picture[1], 0x4F);
          EXPECT_EQ(picture[m.pictureBytes - 2], 0xFF);
          EXPECT_EQ(picture[m.pictureBytes - 1], 0xD9);
          // A record with trailing audio keeps it in its last kAudioBlockBytes, so the picture
          // must end before them.
          if (h.audioInfo & kAudioTrailerFlag) {
            EXPECT_LE(m.pictureOffset + m.pictureBytes, m.blockCount * 512 - kAudioBlockBytes);
          }
          break;
        }
        case SampleRecordType::AudioOnly:
          // One header block and two blocks of audio.
          EXPECT_EQ(h.blockCount, 3u);
          EXPECT_EQ(h.audioInfo & 0xF000u, kAudioOnlyFlag);
          EXPECT_TRUE(IsPassedOver(expectedKind, h, payload));
          break;
        case SampleRecordType::PassedOver:
          EXPECT_EQ(marker, 0xF1);
          EXPECT_TRUE(IsPassedOver(expectedKind, h, payload));
          break;
      }
      if (h.audioInfo & (kAudioTrailerFlag | kAudioOnlyFlag)) {
        // Strictly greater, starting from 0, so the first audio record must already carry a number
        // above 0.
        EXPECT_GT(h.audioSequence, lastSequence);
        lastSequence = h.audioSequence;
        EXPECT_GT(h.audioInfo & 0xFFu, 0u);
        // No stored audio word may pass for a record header.
        const uint32_t audioAt = m.type == SampleRecordType::AudioOnly ? 512 : m.blockCount * 512 - 1024;
        // Audio fills two blocks: right after the header in an audio-only record, otherwise the
        // last 1,024 bytes. In a picture record of 20 blocks that is offset 9,216. The first word
        // of each block is tested, since a scan going block by block would look there.
        EXPECT_FALSE(IsRecordKind(FirstWord(&bytes[m.offset + audioAt])));
        EXPECT_FALSE(IsRecordKind(FirstWord(&bytes[m.offset + audioAt + 512])));
      }
      previous = m.offset;
      offset = NextRecordOffset(m.offset, h);
    }
    // The last record still links forward, to the place where a following record would start, and
    // that must be where the tail begins.
    ASSERT_TRUE(offset);
    EXPECT_EQ(*offset, info.recordsEnd);
    EXPECT_EQ(manifest.records[next - 1].offset, info.lastRecord);
    // A picture has to come last in each file, because the scan below expects a picture's end and
    // then the header belonging to it.
    EXPECT_EQ(manifest.records[next - 1].type, SampleRecordType::Picture);

    // The index's backward scan starts before the last whole unit and must
    // find the last picture's end and then the last record.
    const int64_t start = static_cast<int64_t>(bytes.size() / kUnit) * kUnit - kUnit - 512;
    const RecTime startTime = RecTimeOf(first);
    // For a file of three units and a part, start is 2 * 655,360 - 512 = 1,310,208, the last block
    // before the stale bytes. A header counts only if its time is later than the first record's.
    const auto scan = test::ScanBackward(bytes, start, [&](const uint8_t* b) {
      return IsRecordKind(FirstWord(b)) && IsEarlier(startTime, RecTimeOf(FrameHeader::FromBytes(b)));
    });
    EXPECT_EQ(scan.pictureEndBlock, info.lastPictureEndBlock);
    EXPECT_EQ(scan.lastHeader, info.lastRecord);
    EXPECT_TRUE(IsEarlier(info.startTime, info.endTime));
  }
  // Every manifest entry was reached, so the manifest lists no record that the walk did not find.
  EXPECT_EQ(next, manifest.records.size());
  EXPECT_GT(seen[SampleRecordType::Picture], 0);
  EXPECT_EQ(seen[SampleRecordType::AudioOnly] > 0, c.audio);
  // Type 2 recordings must hold no passed-over record, and all the others at least one.
  EXPECT_EQ(seen[SampleRecordType::PassedOver] > 0, c.type != 2);
  if (c.grouping == SampleGrouping::Mixed) {
    EXPECT_GT(groupings[0], 0);
    EXPECT_GT(groupings[1], 0);
    // A mixed recording with audio must hold no four-camera composite, and one without audio must
    // hold some.
    EXPECT_EQ(groupings[2] > 0, !c.audio);
  } else {
    // A fixed grouping leaves a single key in the map.
    EXPECT_EQ(groupings.size(), 1u);
  }
}

// Each entry of kRecordingKinds becomes a test of its own, labelled with its name.
INSTANTIATE_TEST_SUITE_P(Kinds, BackupSetTest, testing::ValuesIn(test::kRecordingKinds),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every record's picture, decoded, names its (first) camera in its code rows.
TEST(BackupPictures, DecodedPicturesCarryTheirCameraAndSize) {
  ScratchDir dir;
  SampleOptions o = OptionsFor(Kind("type2_8cams_mixed_ntsc"), dir);  // type 2: the eight-block code
  // Together with the cameras set below, this covers kind 9 + 1 = 10 (type 2, 8 cameras) and kind
  // 3 + 2 = 5 (type 3, 16 cameras).
  for (int type : {2, 3}) {
    o.recorderType = type;
    o.cameras = type == 2 ? 8 : 16;
    o.ntsc = type == 2;
    SampleManifest manifest;
    ASSERT_TRUE(Succeeded(WriteSample(o, manifest)));
    const auto bytes = ReadWholeFile(manifest.files[0].path);
    const FrameKind kind = ClassifyFrameKind(&bytes[manifest.files[0].firstRecord]);
    int decoded = 0;
    for (const auto& m : manifest.records) {
      if (m.type != SampleRecordType::Picture || decoded >= 10) continue;
      std::vector<uint8_t> picture(bytes.begin() + m.offset + m.pictureOffset,
                                   bytes.begin() + m.offset + m.blockCount * 512);
      ReverseWords(picture.data(), picture.size());
      // The decoder is given the whole stored area, so whatever follows the end marker in the last
      // blocks must not disturb it.
      const auto image = test::DecodeJ2K(picture.data(), picture.size());
      ASSERT_EQ(image.width, m.width);
      ASSERT_EQ(image.height, m.height);
      EXPECT_EQ(test::ReadCameraCode(image, kind), static_cast<int>(m.camera)) << "record at " << m.offset;
      ++decoded;
    }
    // Exactly ten, so a recording with too few pictures fails here and cannot pass by skipping the
    // loop.
    EXPECT_EQ(decoded, 10);
  }
}

// The code survives compression for every camera of every kind's pattern.
TEST(CameraCode, SurvivesCompressionForEveryKindAndCamera) {
  struct KindCase {
    FrameKind kind;
    std::vector<int> cameras;
  };
  // Four-block patterns: each block both bright and dark; eight-block ones: every camera.
  const std::vector<int> sixteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // In binary the four cameras are 0000, 0101, 1010 and 1111, so each of the four bits takes both
  // values. Kinds 9, 10 and 11 are type 2 with 4, 8 and 16 cameras.
  for (const KindCase& k : {KindCase{0, {0, 5, 10, 15}}, KindCase{6, {0, 5, 10, 15}}, KindCase{9, {1, 3}},
                            KindCase{10, {4, 7}}, KindCase{11, sixteen}}) {
    for (int camera : k.cameras) {
      const CompositeLayout layout = RecorderPictureLayout(0, false);
      RgbImage image(layout.width, layout.height);
      // The scene is painted only into the layout's region, which leaves out the code rows; the
      // stamp then fills those in.
      PaintCameraScene(image, layout.regions[0], camera, 3, "12:34:56");
      StampCameraCode(image, k.kind, camera);
      const auto cs = PictureEncoder::J2K(image, 16'000);
      ASSERT_TRUE(cs);
      const auto decoded = test::DecodeJ2K(cs->data(), cs->size());
      ASSERT_EQ(decoded.width, 720);
      EXPECT_EQ(test::ReadCameraCode(decoded, k.kind), camera) << "kind " << k.kind;
    }
  }
}

// Compares hashes of whole files, every part included, so a difference in a header, a picture or
// the stale tail shows alike.
TEST(SampleWriter, SameOptionsGiveSameBytesAndSeedsDiffer) {
  ScratchDir a, b, c;
  // The number of encoder threads must not show in the bytes either.
  auto hashes = [](const ScratchDir& dir, uint32_t seed, int threads) {
    SampleOptions o = OptionsFor(Kind("type4_16cams_mixed_audio"), dir);
    o.seed = seed;
    o.threads = threads;
    o.seconds = 6;
    SampleManifest manifest;
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda returning a
    // vector does not allow.
    EXPECT_TRUE(Succeeded(WriteSample(o, manifest)));
    std::vector<uint64_t> result;
    for (const auto& f : manifest.files) result.push_back(test::Fnv1a(ReadWholeFile(f.path)));
    return result;
  };
  const auto first = hashes(a, 7, 0);
  // The chosen kind has three parts. Six seconds give 30 pictures, well over the 6 that three
  // parts need.
  EXPECT_EQ(first.size(), 3u);
  // Same seed, but two encoder threads in place of the machine's own number.
  EXPECT_EQ(hashes(b, 7, 2), first);
  EXPECT_NE(hashes(c, 8, 0), first);
}

TEST(SampleWriter, FailuresSayWhyAndLeaveNoFiles) {
  ScratchDir dir;
  SampleManifest manifest;
  SampleOptions o = OptionsFor(Kind("type1_4cams_single"), dir);

  // The folder does not exist, so opening the file fails and the system's own reason must reach
  // the caller's text.
  o.outPath = dir.Path("missing/REC.ajp");
  auto written = WriteSample(o, manifest);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.Failure().kind, ErrorKind::System);
  EXPECT_NE(written.Failure().text.find("missing/REC.ajp: No such file or directory"), std::string::npos)
      << written.Failure().text;

  o = OptionsFor(Kind("type1_4cams_single"), dir);
  // Refused by CheckSampleOptions, before any file is opened.
  o.audio = true;  // type 1 has no sound
  written = WriteSample(o, manifest);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.Failure().kind, ErrorKind::Invalid);
  EXPECT_FALSE(written.Failure().text.empty());
  EXPECT_FALSE(std::filesystem::exists(o.outPath));

  // The second part cannot be created: the first, already written, goes too.
  o = OptionsFor(Kind("type1_4cams_single"), dir);
  o.parts = 2;
  o.seconds = 6;
  // A directory already holding the second part's name makes opening that part for writing fail.
  std::filesystem::create_directory(dir.Path("REC.AJ0"));
  written = WriteSample(o, manifest);
  ASSERT_FALSE(written);
  EXPECT_NE(written.Failure().text.find("REC.AJ0"), std::string::npos) << written.Failure().text;
  // The first part was finished by then, so its removal falls to WrittenFiles and not to its own
  // OutputFile.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("REC.ajp")));
  EXPECT_TRUE(manifest.files.empty());
}

// The pictures of a recording as records carry them, byte order restored.
std::vector<std::vector<uint8_t>> RecordedPictures(const SampleManifest& manifest) {
  std::vector<std::vector<uint8_t>> pictures;
  // Only the first file is read while the loop goes over all records, so callers must pass a
  // recording with a single part.
  const auto bytes = ReadWholeFile(manifest.files[0].path);
  for (const auto& m : manifest.records) {
    if (m.type != SampleRecordType::Picture) continue;
    std::vector<uint8_t> picture(bytes.begin() + m.offset + m.pictureOffset,
                                 bytes.begin() + m.offset + m.blockCount * 512);
    ReverseWords(picture.data(), picture.size());
    // Cut after the reversal, which drops whatever the last blocks hold behind the codestream.
    picture.resize(m.pictureBytes);
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is destroyed at the end of the statement, so the file is closed before
  // the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FlatCodestream(int width, int height, size_t targetBytes) {
  RgbImage image(width, height);
  // Not flat, in spite of the function's name: the bytes climb in steps of 7 and wrap at 251 (0,
  // 7, 14, up to 245, then 1). An even picture would compress to far less than the largest size
  // asked for below.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 % 251);
  return *PictureEncoder::J2K(image, targetBytes);
}

// The writer's pictures saved and another encoder's taken in their places
// keep record order, as they are (save the even length a record needs).
TEST(OutsidePictures, SavedAndTakenInRecordOrder) {
  ScratchDir dir;
  SampleOptions o = OptionsFor(Kind("type1_4cams_single"), dir);
  // Created before writing, as the writer is handed the folder's path only.
  std::filesystem::create_directory(dir.Path("own"));
  o.savePicturesFolder = dir.Path("own");
  SampleManifest own;
  ASSERT_TRUE(Succeeded(WriteSample(o, own)));
  const auto ownPictures = RecordedPictures(own);
  ASSERT_GT(ownPictures.size(), 4u);
  for (size_t i = 0; i < ownPictures.size(); ++i)
    EXPECT_EQ(ReadWholeFile(PictureFilePath(dir.Path("own"), static_cast<int64_t>(i))), ownPictures[i])
        << "picture " << i;
  // No file may follow the last picture's number, so exactly one was saved per picture record.
  EXPECT_FALSE(std::filesystem::exists(PictureFilePath(dir.Path("own"), static_cast<int64_t>(ownPictures.size()))));

  // A stand-in for the other encoder: each saved picture decoded and compressed harder.
  std::filesystem::create_directory(dir.Path("other"));
  std::vector<std::vector<uint8_t>> other;
  for (size_t i = 0; i < ownPictures.size(); ++i) {
    const auto saved = ReadWholeFile(PictureFilePath(dir.Path("own"), static_cast<int64_t>(i)));
    const auto decoded = test::DecodeJ2K(saved.data(), saved.size());
    ASSERT_EQ(decoded.width, 720);
    RgbImage image(decoded.width, decoded.height);
    // The decoder gives four bytes a pixel in blue, green, red order, while RgbImage holds three
    // starting with red. Pixel 1 thus takes bytes 6, 5 and 4 into 3, 4 and 5.
    for (size_t p = 0; p < image.pixels.size() / 3; ++p)
      for (int c = 0; c < 3; ++c) image.pixels[p * 3 + c] = decoded.pixels[p * 4 + 2 - c];
    // The target size grows with the picture number: 7,000 bytes, then 7,301, then 7,602.
    other.push_back(*PictureEncoder::J2K(image, 7'000 + 301 * i));
    WriteBytes(PictureFilePath(dir.Path("other"), static_cast<int64_t>(i)), other.back());
  }

  o.outPath = dir.Path("OTHER.ajp");
  // Left set, the second run would save its pictures over the first run's.
  o.savePicturesFolder.clear();
  o.picturesFolder = dir.Path("other");
  SampleManifest taken;
  ASSERT_TRUE(Succeeded(WriteSample(o, taken)));
  const auto takenPictures = RecordedPictures(taken);
  ASSERT_EQ(takenPictures.size(), other.size());
  const auto bytes = ReadWholeFile(taken.files[0].path);
  const FrameKind kind = ClassifyFrameKind(&bytes[taken.files[0].firstRecord]);
  // Counts picture records only, since the numbered files skip audio-only and passed-over records.
  size_t k = 0;
  for (const auto& m : taken.records) {
    if (m.type != SampleRecordType::Picture) continue;
    std::vector<uint8_t> expected = other[k];
    // The files were written without padding, so the expected bytes get the same even length that
    // ReadOutsidePicture gives. This works on a copy because the call changes its argument.
    ASSERT_TRUE(MakeCodestreamLengthEven(expected));
    EXPECT_EQ(takenPictures[k], expected) << "picture " << k;
    // Shows that the outside picture was really used and not the writer's own.
    EXPECT_NE(takenPictures[k], ownPictures[k]) << "picture " << k;
    const auto decoded = test::DecodeJ2K(takenPictures[k].data(), takenPictures[k].size());
    // The camera code has been through two compressions by now. Matching it to the record's camera
    // also shows that the pictures went in at the right places.
    EXPECT_EQ(test::ReadCameraCode(decoded, kind), static_cast<int>(m.camera)) << "picture " << k;
    ++k;
  }
}

TEST(OutsidePictures, UnfitPicturesAreRefusedAndLeaveNoFiles) {
  // Hides the file-level Case alias within this test.
  struct Case {
    const char* name;
    std::vector<uint8_t> second;  // in place of picture 1; empty: missing
    ErrorKind kind;
    const char* says;
  };
  const std::vector<uint8_t> notCodestream = {'n', 'o', 't', ' ', 'j', '2', 'k'};
  // The cases fail at different stages: reading the file, walking the codestream, comparing sizes,
  // and fitting the picture into a record. The last aims at 200,000 bytes, under the 1 MB that
  // ReadOutsidePicture will load but over the 64 KB limit of a record, so its error comes from the
  // writer.
  const Case cases[] = {
      {"missing", {}, ErrorKind::System, "00001.j2k"},
      {"not a codestream", notCodestream, ErrorKind::Malformed, "not a JPEG 2000 codestream"},
      {"another size", FlatCodestream(352, 288, 8'000), ErrorKind::Invalid, "352 x 288"},
      {"larger than a record", FlatCodestream(720, 288, 200'000), ErrorKind::TooLarge, "picture 1 of"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    SampleOptions o = OptionsFor(Kind("type1_4cams_single"), dir);
    o.picturesFolder = dir.Path();
    const auto fit = FlatCodestream(720, 288, 8'000);
    // Three seconds at 5 a second make 15 pictures, numbered 0 to 14, and all of them fit at
    // first.
    for (int64_t i = 0; i < 15; ++i) WriteBytes(PictureFilePath(dir.Path(), i), fit);
    // Only picture 1 is then spoiled. In the "missing" case nothing is written back, which leaves
    // a gap in the numbering.
    std::filesystem::remove(PictureFilePath(dir.Path(), 1));
    if (!c.second.empty()) WriteBytes(PictureFilePath(dir.Path(), 1), c.second);
    SampleManifest manifest;
    const auto written = WriteSample(o, manifest);
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.Failure().kind, c.kind) << c.name << ": " << written.Failure().text;
    EXPECT_NE(written.Failure().text.find(c.says), std::string::npos) << c.name << ": " << written.Failure().text;
    // A bad picture must also take the partly written recording with it.
    EXPECT_FALSE(std::filesystem::exists(o.outPath)) << c.name;
  }
}

}  // namespace
}  // namespace varnel
