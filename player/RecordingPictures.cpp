/*
 * Plays a recording through a PlayerCore whose renderer copies the records it is shown instead of
 * drawing them, then locates the encoded pictures inside such copies. The spans handed out point
 * into the record passed in, so that vector must outlive them and stay unchanged.
 */
#include "player/RecordingPictures.h"

#include <atomic>

#include "player/PlayThrough.h"
#include "player/PlayerCore.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

class CopyingRenderer final : public FrameRenderer {
 public:
  explicit CopyingRenderer(std::vector<std::vector<uint8_t>>& records) : records_(records) {}
  void Arm() { armed_.store(true); }
  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override { return Keep(record, size); }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override { return Keep(block, size); }

 private:
  // Drops data until Arm() has run, and empty data after it; the answer is true either way, so the
  // caller cannot tell a dropped picture from a kept one.
  bool Keep(const uint8_t* data, int32_t size) {
    if (armed_.load() && size > 0) records_.emplace_back(data, data + size);
    return true;
  }
  std::vector<std::vector<uint8_t>>& records_;
  std::atomic<bool> armed_{false};
};

}  // namespace

bool CollectRecordingPictures(const std::string& path, RecordingPictures& pictures) {
  pictures.records.clear();
  PlayerCore core(
      {.renderer = [&](DisplayFrameRenderer&) { return std::make_unique<CopyingRenderer>(pictures.records); },
       .decodeWorkers = 0});
  CopyingRenderer& renderer = core.RendererAs<CopyingRenderer>();
  const PlayThroughResult result = PlayThrough(path, core, [&] { renderer.Arm(); });
  pictures.kind = result.kind;
  // After a timeout the records gathered so far stay in pictures, although the answer is false.
  return result.opened && !result.timedOut && !pictures.records.empty();
}

PictureSpan RecorderCodestream(const std::vector<uint8_t>& record) {
  if (record.size() <= sizeof(FrameHeader)) return {};
  const uint32_t p = PictureOffset(FrameHeader::FromBytes(record.data()));
  if (record.size() <= p) return {};
  return {record.data() + p, static_cast<int32_t>(record.size() - p)};
}

std::vector<PictureSpan> BlockStreamChannelPictures(const std::vector<uint8_t>& block) {
  std::vector<PictureSpan> spans;
  if (block.size() < sizeof(RvdeBlockHeader)) return spans;
  const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(block.data());
  const int64_t size = static_cast<int64_t>(block.size());
  // Steps by each picture's own length: if the first picture's channel has a count of 3 and the
  // next one's 2, they lie at 512 (1536 bytes) and 2048 (1024 bytes). A zero or overlong count
  // ends the walk and keeps the spans found before.
  for (int64_t offset = 512; offset + 11 <= size;) {
    const int c = block[static_cast<size_t>(offset) + 10] & 3;
    const int64_t n = int64_t{header.channelBlockCount[c]} * 512;
    if (n == 0 || n > size - offset) break;
    spans.push_back({block.data() + offset, static_cast<int32_t>(n)});
    offset += n;
  }
  return spans;
}

}  // namespace varnel
