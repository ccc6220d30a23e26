// Writes the seed corpora of the fuzz targets from the sample writer's
// recordings: varnel-fuzz-seeds OUTDIR makes OUTDIR/<target>/<seed>.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "export/ExportRecord.h"
#include "platform/Dib.h"
#include "platform/com/Registry.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"
#include "skin/DefaultSkinFiles.h"
#include "skin/SkinLoader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingKinds.h"
#include "writer/BackupPage.h"
#include "writer/SampleWriter.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace varnel::fuzz {
namespace {

// A file that cannot be opened gives an empty vector, as the stream iterator then starts at its
// end.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The records of one file, from the first to the end of the last.
Bytes Body(const Bytes& file, const SampleFile& info) {
  return Bytes(file.begin() + info.firstRecord, file.begin() + info.recordsEnd);
}

// The same records with their pictures cut down to the payload block and the
// last three blocks (where the picture end and any audio are: records of the
// audio kinds shorter than five blocks are passed over), back links
// renumbered: small inputs that still walk like the recording.
Bytes Compacted(const Bytes& file, const SampleManifest& manifest, int fileIndex) {
  // The result starts at the first record, without the leading part of the file, so offsets in the
  // map are taken relative to base on both sides.
  Bytes out;
  std::map<uint32_t, uint32_t> moved;  // old offset -> new offset, both from the first record
  const uint32_t base = manifest.files[fileIndex].firstRecord;
  for (const SampleRecord& r : manifest.records) {
    // The manifest lists the records of the whole set, while the map and the output cover a single
    // file.
    if (r.fileIndex != fileIndex) continue;
    FrameHeader header = FrameHeader::FromBytes(file.data() + r.offset);
    const uint32_t at = static_cast<uint32_t>(out.size());
    // Entered for each record as it is copied, so a later record can look up where its predecessor
    // went. A back link is found only if the record it points to came earlier in the manifest.
    moved[r.offset - base] = at;
    // A record of 12 blocks keeps blocks 0, 1, 9, 10 and 11; one of five blocks or fewer keeps
    // them all.
    std::vector<uint32_t> keep;
    for (uint32_t b = 0; b < r.blockCount; ++b)
      if (r.blockCount <= 5 || b < 2 || b + 3 >= r.blockCount) keep.push_back(b);
    header.blockCount = static_cast<uint32_t>(keep.size());
    // The link is handled as a distance in blocks from the record's own number, and a distance of
    // 0 is left as it stands.
    const uint32_t back = header.ownBlockLow - header.prevBlockLow;
    if (back != 0) {
      // Suppose the first record shrinks from 12 blocks to 5. The second has a distance of 12,
      // which leads to old offset 0 and so to new offset 0; it now starts at block 5, so
      // prevBlockLow becomes ownBlockLow - 5. ownBlockLow itself keeps its recorded value, and a
      // predecessor that is not in the map leaves the link unchanged.
      const auto prev = moved.find(r.offset - base - back * kBlockSize);
      if (prev != moved.end()) header.prevBlockLow = header.ownBlockLow - (at - prev->second) / kBlockSize;
    }
    out.resize(out.size() + keep.size() * kBlockSize);
    for (size_t k = 0; k < keep.size(); ++k)
      std::copy_n(file.begin() + r.offset + keep[k] * kBlockSize, kBlockSize, out.begin() + at + k * kBlockSize);
    // Must follow the copy: block 0 brings the old header along, and this puts the new block count
    // and back link over it.
    header.ToBytes(out.data() + at);
  }
  return out;
}

bool Write(SampleOptions options, const fs::path& scratch, SampleManifest& manifest) {
  options.outPath = (scratch / (options.blockStream ? "SEED.rvd" : "SEED.ajp")).string();
  options.threads = 4;
  if (const auto written = WriteSample(options, manifest); !written) {
    std::fprintf(stderr, "seed recording: %s\n", written.Failure().text.c_str());
    return false;
  }
  return true;
}

void RecorderSeeds(const fs::path& out, const fs::path& scratch) {
  for (const test::RecordingKind& k : test::kRecordingKinds) {
    SampleOptions o = k.Options();
    o.seconds = 1.5 * k.parts;  // small inputs walk fast: two seconds' stamps in each part
    o.seed = 7;
    SampleManifest m;
    if (!Write(o, scratch, m)) continue;
    std::vector<Bytes> full, compact;
    for (size_t i = 0; i < m.files.size(); ++i) {
      const Bytes file = ReadAll(m.files[i].path);
      full.push_back(Body(file, m.files[i]));
      compact.push_back(Compacted(file, m, static_cast<int>(i)));
      if (i == 0 && !m.records.empty()) {
        // The display's stores: the first record's header with a small picture
        // (a whole one would make every input a megabyte to copy and mutate).
        const SampleRecord& r = m.records.front();
        const int width = std::clamp(r.width, 16, 88), height = std::clamp(r.height, 16, 72);
        for (int bits : {24, 32}) {
          BITMAPINFOHEADER h{};
          h.biSize = sizeof h;
          h.biWidth = width;
          h.biHeight = bits == 32 ? -height : height;
          h.biPlanes = 1;
          h.biBitCount = static_cast<uint16_t>(bits);
          Bytes seed = {static_cast<uint8_t>(bits == 32 ? 1 : 0), 4, 1};
          const auto* hb = reinterpret_cast<const uint8_t*>(&h);
          seed.insert(seed.end(), hb, hb + sizeof h);
          if (bits == 32) seed.insert(seed.end(), file.begin() + r.offset, file.begin() + r.offset + 516);
          seed.resize(seed.size() + DibRowBytes(h.biWidth, h.biBitCount) * std::abs(h.biHeight), 0x40);
          Save(out / "display", std::string(k.name) + "_" + std::to_string(bits), seed);
        }
      }
      if (i == 0) {
        Save(out / "index", std::string(k.name) + "_raw_head", Bytes(file.begin(), file.begin() + 70'000));
        // Pictures of the first records, in the byte order the decoder gets.
        int pictures = 0;
        for (const SampleRecord& r : m.records) {
          if (r.fileIndex != 0 || r.type != SampleRecordType::Picture || pictures >= 3) continue;
          Bytes j2k(file.begin() + r.offset + r.pictureOffset,
                    file.begin() + r.offset + r.pictureOffset + (r.pictureBytes + 3) / 4 * 4);
          ReverseWords(j2k.data(), j2k.size());
          j2k.resize(r.pictureBytes);
          Save(out / "j2k", std::string(k.name) + "_" + std::to_string(pictures++), j2k);
        }
      }
    }
    const uint8_t control[kControlBytes] = {0, 0, 0, 0xFF, 0, 0, 0, 0};
    const uint8_t seek[kControlBytes] = {2, 0x0F, 0, 127, 1, 0, 0, 0};
    const uint8_t cut[kControlBytes] = {5, 0, 0, 0xFF, 2, 0, 0, 0};
    // FastForward first, at x32, each picture costing 400 ms: late pictures make it jump.
    const uint8_t late[kControlBytes] = {3, 0, 0, 0xFF, 0, 0, 0x24, 0};
    Save(out / "record_walk", std::string(k.name) + "_compact", JoinInput(control, compact));
    Save(out / "record_walk", std::string(k.name) + "_compact_seek", JoinInput(seek, compact));
    Save(out / "record_walk", std::string(k.name) + "_compact_cut", JoinInput(cut, compact));
    Save(out / "record_walk", std::string(k.name) + "_compact_late", JoinInput(late, compact));
    Save(out / "index", std::string(k.name) + "_compact", JoinInput(control, compact));
    // Cameras 1..4 exported, at 10 pictures a second; then camera 2 alone from the middle.
    const uint8_t every[kControlBytes] = {0x0F, 0, 0, 0xFF, 0, 9, 0, 0};
    const uint8_t second[kControlBytes] = {0x02, 0, 0, 127, 2, 0, 0, 0};
    Save(out / "export", std::string(k.name) + "_compact", JoinInput(every, compact));
    Save(out / "export", std::string(k.name) + "_compact_seek", JoinInput(second, compact));
    if (k.type == 1) Save(out / "record_walk", std::string(k.name) + "_full", JoinInput(control, full));
  }
}

void BlockStreamSeeds(const fs::path& out, const fs::path& scratch) {
  SampleOptions o;
  o.blockStream = true;
  o.seconds = 2;
  o.picturesPerSecond = 2;
  o.seed = 9;
  SampleManifest m;
  if (!Write(o, scratch, m)) return;
  const Bytes file = ReadAll(m.files[0].path);
  // The blocks and the 1,024 bytes after them that the backward search skips.
  const size_t end = std::min<size_t>(file.size(), m.files[0].recordsEnd + 1'024);
  const Bytes blocks(file.begin(), file.begin() + end);
  for (int variant = 0; variant < 4; ++variant) {
    // Grown to the mapping windows or not; all channels or one.
    const uint8_t control[kControlBytes] = {static_cast<uint8_t>(variant),
                                            0,
                                            0,
                                            0xFF,
                                            static_cast<uint8_t>((variant & 1) ? 4 : 8),
                                            static_cast<uint8_t>(variant >= 2 ? 1 | (variant << 1) : 0),
                                            0,
                                            0};
    Save(out / "block_walk", "rvde_" + std::to_string(variant), JoinInput(control, {blocks}));
  }
  for (int windows = 1; windows <= 2; ++windows) {
    // Audio on: the mapped reader reads ahead, across one or two windows.
    const uint8_t control[kControlBytes] = {0, 0, 0, 0xFF, static_cast<uint8_t>(windows << 2), 0, 0, 1};
    Save(out / "block_walk", "rvde_read_ahead_" + std::to_string(windows), JoinInput(control, {blocks}));
  }
  const uint8_t raw[kControlBytes] = {0, 0, 0, 0, 0x0F, 0, 0, 0};
  Save(out / "index", "rvde_raw", JoinInput(raw, {blocks}));
  int pictures = 0;
  for (const SampleBlock& b : m.blocks) {
    const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(file.data() + b.offset);
    for (int c = 0; c < kRvdeChannels && pictures < 8; ++c) {
      if (b.channelBlockCount[c] == 0) continue;
      const int64_t at = int64_t{b.offset} + ChannelDataDistance(header, c);
      if (at < 0 || at + b.jpegBytes[c] > static_cast<int64_t>(file.size())) continue;
      Save(out / "jpeg", "channel_" + std::to_string(pictures++),
           Bytes(file.begin() + at, file.begin() + at + b.jpegBytes[c]));
    }
  }
}

// Pages a recorder writes beside its backups, with and without a size.
void PageSeeds(const fs::path& out) {
  BackupPageOptions options;
  options.classId = "29D7995E-0E07-4502-9B29-4D6141C777A3";
  const std::string plain = BackupPageHtml(options);
  // The same options are used again, so the two pages differ only in what the size adds.
  options.width = 708;
  options.height = 520;
  const std::string sized = BackupPageHtml(options);
  Save(out / "page", "backup_page", Bytes(plain.begin(), plain.end()));
  Save(out / "page", "backup_page_sized", Bytes(sized.begin(), sized.end()));
}

// A record as an export writes it beside its file, and the registry and the
// skin table as the program writes and ships them.
void FileSeeds(const fs::path& out, const fs::path& scratch) {
  const std::string clip = (scratch / "CAM01.avi").string();
  const std::string source = (scratch / "S.ajp").string();
  Save(scratch, "CAM01.avi", Bytes(4096, 7));
  Save(scratch, "S.ajp", Bytes(70'000, 1));
  ExportRecord record{clip,
                      {source, source + "\"quoted\""},
                      1,
                      {},
                      "2012-11-30 23:59:58",
                      "",
                      8,
                      {{"rate", "10"}},
                      "2012-12-01 10:00:00"};
  if (const Result<std::string> written = WriteExportRecord(record))
    Save(out / "export_record", "clip_record", ReadAll(*written));

  Registry registry;
  registry.SetValue("CLSID\\{29D7995E-0E07-4502-9B29-4D6141C777A3}", "", "WebVarnel Control");
  registry.SetValue("CLSID\\{29D7995E-0E07-4502-9B29-4D6141C777A3}\\InprocServer32", "ThreadingModel", "Apartment");
  registry.SetValue("Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409", "tab\there\nand new line");
  registry.CreateKey("VARNEL.VarnelCtrl.1\\CLSID");
  const std::string text = registry.Serialize();
  Save(out / "registry", "registered", Bytes(text.begin(), text.end()));

  const uint8_t control[kControlBytes] = {};
  Bytes picture;
  for (const EmbeddedFile& file : DefaultSkinFiles()) {
    if (std::string(file.name) == SkinLoader::kTableFile)
      Save(out / "skin_table", "default", JoinInput(control, {Bytes(file.data, file.data + file.size)}));
    if (picture.empty() && std::string(file.name).ends_with(".png")) picture.assign(file.data, file.data + file.size);
  }
  const std::string table = "rect 60 0 0 704 480\nbitmap 100 fuzz.png\nface 9 fuzz.png\n";
  Save(out / "skin_table", "own_picture", JoinInput(control, {Bytes(table.begin(), table.end()), picture}));
}

}  // namespace
}  // namespace varnel::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path scratch = out / "scratch";
  fs::create_directories(scratch);
  varnel::fuzz::RecorderSeeds(out, scratch);
  varnel::fuzz::BlockStreamSeeds(out, scratch);
  varnel::fuzz::PageSeeds(out);
  varnel::fuzz::FileSeeds(out, scratch);
  fs::remove_all(scratch);
  return 0;
}
