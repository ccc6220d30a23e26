// varnel-tool render: a backup's pictures through the display's render paths,
// headless, into a PNG of the display or of one camera's bitmap.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "backup/BackupClassifier.h"
#include "backup/BackupFileScan.h"
#include "backup/BlockStreamScan.h"
#include "backup/EngineState.h"
#include "backup/FileIO.h"
#include "display/DisplayFrameRenderer.h"
#include "display/DisplayManager.h"
#include "platform/ui/Gdi.h"
#include "player/HeadlessPlayer.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

constexpr const char* kRenderHelp =
    "usage: varnel-tool render PATH --out PNG [options]\n"
    "\n"
    "Walks the records of PATH forward (a recorder backup, or a block-stream file)\n"
    "and shows each picture record through the display's render path, without a\n"
    "screen. Then writes the display's back buffer, or one camera's bitmap, as a PNG\n"
    "and prints {\"records\":N,\"shown\":\"0x...\"} (cameras that received a picture).\n"
    "\n"
    "  --out PNG        the picture to write (required)\n"
    "  --layout L       screen layout 0..10 (default 4, sixteen panes; 1, 2, 3 are\n"
    "                   one, four and nine panes)\n"
    "  --cameras LIST   camera of each cell, 1-based, comma-separated, 'x' for an\n"
    "                   empty cell, e.g. 1,2,x,4 (default: camera k + 1 in cell k)\n"
    "  --records N      stop after N picture records (block-stream: blocks); by\n"
    "                   default the walk stops once every camera placed in a cell\n"
    "                   has a picture, or at the end of the file\n"
    "  --fraction F     start F (0..1) of the way into the recording's data\n"
    "  --size WxH       size of the display in pixels (default 704x576)\n"
    "  --camera C       write camera C's (1-based) picture at frame height instead\n"
    "                   of the display\n"
    "  --no-overlay     without camera titles and picture times\n";

constexpr uint32_t kSlotCapacity = 655'360;  // one frame slot

struct RenderOptions {
  std::string path;
  std::string out;
  ScreenLayout layout = 4;
  bool haveCameras = false;
  std::vector<uint8_t> cameras;
  long records = 0;
  double fraction = 0;
  int32_t width = 704, height = 576;
  int camera = -1;  // 0-based; -1 = the display
  bool overlay = true;
};

bool ParseCameras(const char* text, std::vector<uint8_t>& cameras) {
  std::string list = text;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    if (item == "x") {
      cameras.push_back(kNoCamera);
    } else {
      char* end = nullptr;
      const long value = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end || value < 1 || value > kCameraSlots) return false;
      cameras.push_back(static_cast<uint8_t>(value - 1));
    }
    start = comma + 1;
  }
  return !cameras.empty() && cameras.size() <= kCameraSlots;
}

int ParseArguments(int argc, char** argv, RenderOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    char* end = nullptr;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kRenderHelp, stdout);
      return 0;
    } else if (arg == "--out" && hasValue) {
      o.out = argv[++i];
    } else if (arg == "--layout" && hasValue) {
      o.layout = static_cast<ScreenLayout>(std::strtol(argv[++i], &end, 10));
      if (*end || !IsScreenLayout(o.layout)) return std::fputs("varnel-tool render: the layout must be 0..10\n", stderr), 2;
    } else if (arg == "--cameras" && hasValue) {
      if (!ParseCameras(argv[++i], o.cameras))
        return std::fprintf(stderr, "varnel-tool render: bad camera list '%s'\n", argv[i]), 2;
      o.haveCameras = true;
    } else if (arg == "--records" && hasValue) {
      o.records = std::strtol(argv[++i], &end, 10);
      if (*end || o.records <= 0) return std::fputs("varnel-tool render: --records needs a positive number\n", stderr), 2;
    } else if (arg == "--fraction" && hasValue) {
      o.fraction = std::strtod(argv[++i], &end);
      if (*end || !(o.fraction >= 0 && o.fraction <= 1))
        return std::fputs("varnel-tool render: the fraction must lie in 0..1\n", stderr), 2;
    } else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1 ||
          o.width > 4096 || o.height > 4096)
        return std::fprintf(stderr, "varnel-tool render: bad size '%s' (WxH)\n", argv[i]), 2;
    } else if (arg == "--camera" && hasValue) {
      const long c = std::strtol(argv[++i], &end, 10);
      if (*end || c < 1 || c > kCameraSlots) return std::fputs("varnel-tool render: the camera must be 1..25\n", stderr), 2;
      o.camera = static_cast<int>(c - 1);
    } else if (arg == "--no-overlay") {
      o.overlay = false;
    } else if (o.path.empty() && arg[0] != '-') {
      o.path = arg;
    } else {
      return std::fprintf(stderr, "varnel-tool render: unexpected argument '%s' (see --help)\n", arg.c_str()), 2;
    }
  }
  if (o.path.empty() || o.out.empty()) return std::fputs(kRenderHelp, stderr), 2;
  return -1;
}

// Where the walk starts: the fraction of the data rounded up to a block.
uint32_t StartOffset(uint32_t first, uint32_t length, double fraction) {
  const uint64_t into = static_cast<uint64_t>(std::ceil(fraction * length / kBlockSize)) * kBlockSize;
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + into, UINT32_MAX - kBlockSize));
}

struct WalkResult {
  long records = 0;
  ChannelMask shown = 0;
};

// Forward through a recorder backup as the loading thread walks in Play mode
// (every camera selected): find a header, load the record, restore the byte
// order of its picture and hand it to the display.
bool WalkRecorderBackup(const RenderOptions& o, ChannelMask wanted, DisplayFrameRenderer& renderer, WalkResult& r) {
  BackupFileInfo info;
  EngineState engine;
  if (!ScanBackupFile(o.path, info, engine)) return false;
  FileIO reader;
  if (!reader.Open(o.path, 1, 0, 1, 0)) return false;
  auto slot = std::make_unique<uint8_t[]>(kSlotCapacity);
  uint32_t offset = StartOffset(info.firstRecord, info.dataLength, o.fraction);
  while (o.records == 0 || r.records < o.records) {
    if (!reader.Seek(0, static_cast<int32_t>(offset)) || reader.Read(slot.get(), kBlockSize) != kBlockSize) break;
    const FrameHeader header = FrameHeader::FromBytes(slot.get());
    if (!IsValidHeader(header, engine.cameraCount)) {
      offset += kBlockSize;
      continue;
    }
    const auto next = NextRecordOffset(offset, header);
    if (IsLoadable(header)) {
      const uint32_t size = RecordBytes(header);
      if (reader.Read(slot.get() + kBlockSize, size - kBlockSize) != size - kBlockSize) break;
      const FrameKind kind = ClassifyFrameKind(slot.get());
      const uint8_t* payload = slot.get() + kBlockSize;
      const bool audioOnly = (header.audioInfo & kAudioOnlyFlag) != 0 && header.blockCount == 3;
      if (HasPayloadMarker(payload) && !audioOnly && !IsPassedOver(kind, header, payload[0]) &&
          BelongsToSelection(header, 0xFFFF)) {
        const uint32_t p = PictureOffset(header);
        ReverseWords(slot.get() + p, size - p);
        renderer.ShowRecorderPicture(slot.get(), static_cast<int32_t>(size));
        r.shown |= renderer.LastShown();
        ++r.records;
        if (o.records == 0 && (r.shown & wanted) == wanted) break;
      }
    }
    if (!next) break;
    offset = *next;
  }
  return true;
}

// Forward through the "RVDE" blocks of a block-stream file, all four channels loaded.
bool WalkBlockStream(const RenderOptions& o, ChannelMask wanted, DisplayFrameRenderer& renderer, WalkResult& r) {
  EngineState engine;
  if (!ScanBlockStreamFile(o.path, engine)) return false;
  FileIO reader;
  if (!reader.Open(o.path, 1, 0, 1, 0)) return false;
  auto slot = std::make_unique<uint8_t[]>(kSlotCapacity);
  uint32_t offset = StartOffset(engine.currentFirst, engine.currentLength, o.fraction);
  while (o.records == 0 || r.records < o.records) {
    if (!reader.Seek(0, static_cast<int32_t>(offset)) || reader.Read(slot.get(), kBlockSize) != kBlockSize) break;
    if (!IsRvdeMagic(slot.get())) {
      offset += kBlockSize;
      continue;
    }
    const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(slot.get());
    uint64_t data = 0;
    for (uint32_t count : header.channelBlockCount) data += uint64_t{count} * kBlockSize;
    if (kBlockSize + data > kSlotCapacity) {
      offset += kBlockSize;
      continue;
    }
    if (reader.Read(slot.get() + kBlockSize, static_cast<uint32_t>(data)) != data) break;
    renderer.ShowBlockStreamBlock(slot.get(), static_cast<int32_t>(kBlockSize + data));
    r.shown |= renderer.LastShown();
    ++r.records;
    if (o.records == 0 && (r.shown & wanted) == wanted) break;
    offset += static_cast<uint32_t>(kBlockSize + data);
  }
  return true;
}

}  // namespace

int RunRender(int argc, char** argv) {
  RenderOptions o;
  if (const int result = ParseArguments(argc, argv, o); result >= 0) return result;
  const int kind = ClassifyBackupFile(o.path);
  if (kind == kNotABackup) return std::fprintf(stderr, "varnel-tool render: %s is not a backup file\n", o.path.c_str()), 2;

  HeadlessPlayer host;
  if (!host.Create(o.width, o.height, o.layout, o.overlay))
    return std::fputs("varnel-tool render: the display window cannot be made\n", stderr), 1;
  DisplayManager& display = host.Display();
  if (!o.haveCameras)
    for (int k = 0; k < kLayoutCellCounts[o.layout]; ++k) o.cameras.push_back(static_cast<uint8_t>(k));
  display.SetLayout(o.layout, o.cameras);

  ChannelMask wanted = 0;
  if (o.camera >= 0) {
    wanted = ChannelMask{1} << o.camera;
  } else {
    const int cells = std::min<int>(kLayoutCellCounts[o.layout], static_cast<int>(o.cameras.size()));
    for (int k = 0; k < cells; ++k)
      if (o.cameras[k] != kNoCamera) wanted |= ChannelMask{1} << o.cameras[k];
  }
  // Cameras a recording does not have never arrive; the walk then runs to its end.
  DisplayFrameRenderer& renderer = host.Core().DisplayRenderer();
  WalkResult result;
  const bool walked = kind == kBlockStreamFile ? WalkBlockStream(o, wanted, renderer, result)
                                               : WalkRecorderBackup(o, wanted, renderer, result);
  if (!walked) return std::fprintf(stderr, "varnel-tool render: %s cannot be indexed\n", o.path.c_str()), 1;

  OwnedBitmap out = o.camera >= 0 ? display.MakeCameraBitmap(o.overlay ? 1 : 0, o.camera) : display.CopyBackBuffer();
  if (!out || !SaveBitmapPng(out.Get(), o.out))
    return std::fprintf(stderr, "varnel-tool render: %s cannot be written\n", o.out.c_str()), 1;
  std::printf("{\"records\":%ld,\"shown\":\"0x%X\"}\n", result.records, result.shown);
  return 0;
}
