// Writer-made recordings through the display's render paths: each picture in
// the right camera slots at the right size, and one four-pane display
// compared with its golden picture, which shows each camera's whole time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "DisplayTestSupport.h"
#include "OverlayInk.h"
#include "display/BlockStreamChannels.h"
#include "display/CellPreparation.h"
#include "display/DisplayFrameRenderer.h"
#include "platform/codec/J2KDecoder.h"
#include "platform/ui/Gdi.h"
#include "records/RecordRules.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::DisplayHost;

struct Recording {
  // Its records and blocks hold offsets that index into bytes.
  SampleManifest manifest;
  std::vector<uint8_t> bytes;  // the first (only) file
};

// Writes a sample to a scratch directory and keeps it only in memory, so nothing needs the file
// after the return. The checks are EXPECT because a function that returns a value cannot use
// ASSERT.
Recording Write(SampleOptions options, const std::string& name) {
  test::ScratchDir dir;
  options.outPath = dir.Path(name);
  Recording r;
  EXPECT_TRUE(test::Succeeded(WriteSample(options, r.manifest)));
  // Declared after dir, so the stream closes before the directory object is destroyed.
  std::ifstream in(options.outPath, std::ios::binary);
  r.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// A frame slot as the loading thread fills it: the record with its picture's byte order restored.
std::vector<uint8_t> LoadRecord(const Recording& r, const SampleRecord& rec) {
  const size_t size = size_t{rec.blockCount} * 512;
  std::vector<uint8_t> slot(r.bytes.begin() + rec.offset, r.bytes.begin() + rec.offset + size);
  // Only the bytes from pictureOffset to the record's end are reordered; the header in front of
  // them stays as it is in the file.
  ReverseWords(slot.data() + rec.pictureOffset, size - rec.pictureOffset);
  return slot;
}

// Member order matters: renderer is constructed from codec and picture, so they come first, and
// they are destroyed after it.
struct Renderer {
  CImageCodec codec;
  PictureBuffer picture;
  DisplayFrameRenderer renderer;
  explicit Renderer(DisplayManager& d) : renderer(d, codec, picture) {}
};

TEST(RenderPath, RecorderPicturesLandInTheirCamerasSlots) {
  for (const test::RecordingKind& c : test::kRecordingKinds) {
    SCOPED_TRACE(c.name);
    // Every grouping in one file, without sound: each record lands in its slots.
    SampleOptions o = c.Options();
    o.grouping = SampleGrouping::Mixed;
    o.audio = false;
    o.parts = 1;
    o.seconds = 3;
    o.picturesPerSecond = 8;
    const Recording rec = Write(o, "r.ajp");
    DisplayHost h(704, 576, 4);
    Renderer r(h.display);
    int shown = 0;
    // Records which groupings occurred, since a recording of single pictures alone would pass the
    // other checks without testing a split.
    bool groupings[3] = {};
    for (const SampleRecord& record : rec.manifest.records) {
      if (record.type != SampleRecordType::Picture) continue;
      const auto slot = LoadRecord(rec, record);
      ASSERT_TRUE(r.renderer.ShowRecorderPicture(slot.data(), static_cast<int32_t>(slot.size())));
      // One, two or four cameras, moved up to the record's first: a pair that starts at camera 4
      // gives 3 << 4 = 0x30.
      const ChannelMask group = record.grouping == 0 ? 1 : record.grouping == 1 ? 3 : 0xF;
      const std::string where = "type " + std::to_string(c.type) + " cameras " + std::to_string(c.cameras) +
                                " record at " + std::to_string(record.offset);
      ASSERT_EQ(r.renderer.LastShown(), group << record.camera) << where;
      const int32_t w = record.grouping == 0 ? 720 : record.grouping == 1 ? 360 : 352;
      // NTSC slots hold 240 rows in every grouping. Otherwise a quarter has (576 - 3) / 2 = 286
      // rows, while singles and halves keep 288.
      const int32_t hgt = c.ntsc ? 240 : record.grouping == 2 ? 286 : 288;
      const BITMAPINFOHEADER& info = h.display.Cameras().Slot(static_cast<int>(record.camera)).info.bmiHeader;
      // The sign of biHeight only tells the row order, so the size check ignores it.
      EXPECT_EQ(info.biWidth, w) << where;
      EXPECT_EQ(std::abs(info.biHeight), hgt) << where;
      groupings[record.grouping] = true;
      ++shown;
    }
    EXPECT_GT(shown, 8);
    EXPECT_TRUE(groupings[0] && groupings[1] && groupings[2]) << "the mixture shows every grouping";
  }
}

TEST(RenderPath, UndecodablePictureLeavesTheDisplayAlone) {
  SampleOptions o;
  o.cameras = 4;
  o.grouping = SampleGrouping::Single;
  o.seconds = 2;
  const Recording rec = Write(o, "bad.ajp");
  DisplayHost h(352, 288, 2);
  Renderer r(h.display);
  auto slot = LoadRecord(rec, rec.manifest.records.at(0));
  // The first 528 bytes stay as written, so the record still has its header and it is the picture
  // data that cannot be decoded.
  std::memset(slot.data() + 528, 0x5A, slot.size() - 528);
  // Copied before the failing calls, so that a partial drawing by either of them would show in the
  // comparison.
  OwnedBitmap before = h.display.Surface().CopyBackBuffer();
  EXPECT_FALSE(r.renderer.ShowRecorderPicture(slot.data(), static_cast<int32_t>(slot.size())));
  EXPECT_FALSE(r.renderer.ShowRecorderPicture(slot.data(), 520)) << "too short for a picture";
  OwnedBitmap after = h.display.Surface().CopyBackBuffer();
  EXPECT_EQ(GetBitmapPixels(before.Get()), GetBitmapPixels(after.Get()));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(h.display.Cameras().Slot(c).hasPicture, 0);
}

TEST(RenderPath, BlockStreamChannelsLandInTheirSlots) {
  for (const bool ntsc : {false, true}) {
    SampleOptions o;
    o.blockStream = true;
    o.ntsc = ntsc;
    o.seconds = 3;
    const Recording rec = Write(o, "b.vdr");
    DisplayHost h(704, 576, 2);
    Renderer r(h.display);
    int blocks = 0;
    for (const SampleBlock& b : rec.manifest.blocks) {
      uint32_t data = 0;
      ChannelMask present = 0;
      for (int c = 0; c < 4; ++c) {
        // Channel data is counted in units of 512 bytes after a 512-byte header. Counts of 2, 0,
        // 1, 0 make 1536 bytes of data and a present mask of 0x5.
        data += b.channelBlockCount[c] * 512;
        if (!b.channelBlockCount[c]) continue;
        present |= 1u << c;
      }
      const uint8_t* block = rec.bytes.data() + b.offset;
      // The times from before the block tell whether a channel missing from it was left alone.
      const RecTime before[4] = {h.display.Cameras().Slot(0).time, h.display.Cameras().Slot(1).time,
                                 h.display.Cameras().Slot(2).time, h.display.Cameras().Slot(3).time};
      // A block without any channel data must return false, though it is no error in the
      // recording.
      EXPECT_EQ(r.renderer.ShowBlockStreamBlock(block, static_cast<int32_t>(512 + data)), present != 0);
      const ChannelMask shown = r.renderer.LastShown();
      // Every irregular start is repaired or tolerated: each present channel shows.
      ASSERT_EQ(shown, present) << "block at " << b.offset;
      for (int c = 0; c < 4; ++c) {
        const PictureSlot& slot = h.display.Cameras().Slot(c);
        if (!(shown >> c & 1)) {
          EXPECT_EQ(std::memcmp(&slot.time, &before[c], sizeof(RecTime)), 0) << "kept its previous picture";
          continue;
        }
        EXPECT_EQ(slot.info.bmiHeader.biWidth, b.width);
        EXPECT_EQ(std::abs(slot.info.bmiHeader.biHeight), b.height);
        EXPECT_EQ(slot.time.second, b.time.second);
      }
      ++blocks;
    }
    // Guards against a manifest with hardly any blocks, for which the loop would prove nothing.
    EXPECT_GT(blocks, 4);
  }
}

// Channel pictures decoded at the size of their cells (TurboJPEG's scaled
// inverse DCT, then the cell's reduction) look as the whole decode reduced
// does, in every layout; once nothing plays the whole pictures come back
// and every pixel is the whole decode's.
TEST(RenderPath, BlockStreamPicturesDecodedAtTheirCellsSizeMatchTheWholeDecode) {
  const struct {
    ScreenLayout layout;
    bool tall;  // 720 x 576 pictures, else 720 x 288
    // The values fit one rule: a picture is halved only while half of it still covers the cell.
    // Layout 4 cells are 168 x 126, and 720 x 288 halves to 360 x 144, which is enough. Layout 3
    // cells are 168 rows high, so 144 falls short there, but half of 576 rows, 288, does not.
    bool reduces;
  } cases[] = {{4, false, true}, {3, false, false}, {3, true, true},
               {2, true, true},  {2, false, false}, {1, true, false}};
  SampleOptions o;
  o.blockStream = true;
  o.seconds = 2;
  const Recording field = Write(o, "r.vdr");
  o.pictureWidth = 720;
  o.pictureHeight = 576;
  const Recording frame = Write(o, "t.vdr");
  for (const auto& c : cases) {
    const Recording& rec = c.tall ? frame : field;
    // Both displays get the same channels: whole from full decodes, reduced from decodes that may
    // be smaller.
    DisplayHost whole(672, 504, c.layout), reduced(672, 504, c.layout);
    const std::vector<uint8_t> cameras{0, 1, 2, 3};
    for (DisplayHost* h : {&whole, &reduced}) {
      h->display.SetLayout(c.layout, cameras);
      // With the overlays off, the average difference measured below comes from picture pixels
      // only.
      h->display.SetOverlays(0, 0);
    }
    Renderer a(whole.display), b(reduced.display);
    // One work object carries a picture's preparation from BeforeDecode through the decoding
    // thread to the show call, and is used again for the next picture.
    const auto work = b.renderer.MakeDecodedPictureWork();
    CImageCodec codec;
    PixelBuffer pixels(CImageCodec::kDestinationBytes);
    int reducedPictures = 0;
    for (const SampleBlock& block : rec.manifest.blocks) {
      const uint8_t* header = rec.bytes.data() + block.offset;
      uint32_t data = 0;
      for (const uint32_t count : block.channelBlockCount) data += count * 512;
      BlockStreamChannelWalk walk(header, static_cast<int32_t>(512 + data));
      ChannelPicture channel;
      bool first = true;
      while (walk.Next(channel)) {
        // As a decode worker holds it: the block's header, then the channel's JPEG.
        std::vector<uint8_t> record(header, header + 512);
        record.insert(record.end(), header + channel.offset, header + channel.offset + channel.bytes);
        const uint8_t* jpeg = record.data() + 512;
        BITMAPINFO info{};
        int32_t width = 0, height = 0;
        ASSERT_TRUE(codec.DecodeJpegTopDown32(jpeg, channel.bytes, pixels, width, height, info));
        const int32_t wholeWidth = width;
        // Must come before the second decode, which writes into the same pixels and info. The null
        // work makes this display draw without any preparation.
        ASSERT_TRUE(a.renderer.ShowDecodedChannelPicture(record.data(), channel.channel, first, info, pixels.Data(),
                                                         pixels.Capacity(), nullptr));
        // Runs on the display's thread before the decoding thread starts, so the worker finds the
        // work object set up for the layout now on show.
        b.renderer.BeforeDecode(*work);
        struct Ask {
          DisplayFrameRenderer& renderer;
          DecodedPictureWork& work;
          int channel;
          const uint8_t* jpeg;
          int32_t bytes;
        } ask{b.renderer, *work, channel.channel, jpeg, channel.bytes};
        // The lambda captures nothing; what it needs comes back through context, which is the &ask
        // handed to the decoder. The decoder calls it with the picture's full size to learn how
        // far to reduce.
        const auto halvings = [](const void* context, int32_t w, int32_t h) {
          const Ask& q = *static_cast<const Ask*>(context);
          return q.renderer.ChannelDecodeHalvings(q.work, q.channel, q.jpeg, q.bytes, w, h);
        };
        // Joined at once, so pixels, info and work are never used by two threads at a time, yet
        // the decoding steps do run off the display's thread.
        std::thread([&] {
          int32_t w = 0, h = 0;
          ASSERT_TRUE(codec.DecodeJpegTopDown32(jpeg, channel.bytes, pixels, w, h, info, halvings, &ask));
          b.renderer.AfterDecodeChannel(*work, channel.channel, info, pixels.Data(), pixels.Capacity());
        }).join();
        // Adds 1 when the decode came out narrower than the whole picture, such as 360 instead of
        // 720.
        reducedPictures += info.bmiHeader.biWidth < wholeWidth;
        ASSERT_TRUE(b.renderer.ShowDecodedChannelPicture(record.data(), channel.channel, first, info, pixels.Data(),
                                                         pixels.Capacity(), work.get()));
        first = false;
      }
    }
    const std::string what = "layout " + std::to_string(c.layout) + (c.tall ? ", 576 rows" : ", 288 rows");
    // Without this check a renderer that never reduced would pass, as its pixels would match
    // trivially.
    EXPECT_EQ(reducedPictures > 0, c.reduces) << what;
    const auto x = GetBitmapPixels(whole.display.Surface().CopyBackBuffer().Get());
    auto y = GetBitmapPixels(reduced.display.Surface().CopyBackBuffer().Get());
    ASSERT_EQ(x.size(), y.size());
    uint64_t total = 0;
    for (size_t i = 0; i < x.size(); ++i)
      for (int shift : {0, 8, 16}) total += std::abs(int(x[i] >> shift & 0xFF) - int(y[i] >> shift & 0xFF));
    // The mean difference per colour byte must stay below 3 of 255; the top byte of each pixel is
    // left out.
    EXPECT_LT(double(total) / (3.0 * x.size()), 3.0) << what;
    // A still taken meanwhile has the picture's own size.
    EXPECT_EQ(GetBitmapSize(reduced.display.MakeCameraBitmap(0, 0).Get()),
              GetBitmapSize(whole.display.MakeCameraBitmap(0, 0).Get()))
        << what;
    // Until this call the display may show pictures drawn from reduced decodes. Afterwards y is
    // read again and has to match exactly, not just on average.
    b.renderer.ShowWholePictures();
    y = GetBitmapPixels(reduced.display.Surface().CopyBackBuffer().Get());
    EXPECT_TRUE(x == y) << what;
  }
}

// Golden picture: four cameras of one composite in a 352 x 288 four-pane display.
// VARNEL_UPDATE_GOLDEN=1 writes it anew.
// Cells reduced on a decoding thread draw the very pixels the display thread
// would have drawn, in every layout that reduces; where a cell is taller
// than the picture (one pane; four panes of 240-row pictures) the display
// thread scales it.
TEST(RenderPath, CellsPreparedAheadDrawWhatTheDisplayThreadDraws) {
  // On 504 rows a four-pane cell is 252 high: pictures of 286 or 288 rows are taller and can be
  // reduced ahead, those of 240 cannot.
  const struct {
    ScreenLayout layout;
    bool ntsc;
    bool prepares;
  } cases[] = {{4, false, true}, {4, true, true},  {3, false, true},
               {2, false, true}, {2, true, false}, {1, false, false}};
  SampleOptions o;
  o.cameras = 16;
  o.grouping = SampleGrouping::Mixed;
  o.seconds = 2;
  o.picturesPerSecond = 6;
  const Recording pal = Write(o, "pal.ajp");
  o.ntsc = true;
  const Recording ntsc = Write(o, "ntsc.ajp");
  for (const auto& c : cases) {
    const Recording& rec = c.ntsc ? ntsc : pal;
    DisplayHost plain(672, 504, c.layout), ahead(672, 504, c.layout);
    std::vector<uint8_t> cameras;
    for (uint8_t k = 0; k < 16; ++k) cameras.push_back(k);
    for (DisplayHost* h : {&plain, &ahead}) {
      h->display.SetLayout(c.layout, cameras);
      // Overlays stay on here, so the titles and times drawn over a prepared cell have to match as
      // well.
      h->display.SetOverlays(1, 1);
    }
    Renderer a(plain.display), b(ahead.display);
    const auto work = b.renderer.MakeDecodedPictureWork();
    ASSERT_NE(work, nullptr);
    // The cast to a reference throws if the work is of another type. It gives the test the count
    // of cells prepared for the latest picture.
    const auto& cells = dynamic_cast<const CellPreparation&>(*work);
    J2KDecoder decoder;
    std::vector<uint8_t> pixels(kJ2KDestinationBytes);
    int prepared = 0;
    bool groupings[3] = {};
    for (const SampleRecord& record : rec.manifest.records) {
      if (record.type != SampleRecordType::Picture) continue;
      groupings[record.grouping] = true;
      const auto slot = LoadRecord(rec, record);
      BITMAPINFO info{};
      int width = 0, height = 0;
      // Decoded once for both renderers, so a difference between the displays can only come from
      // how the cells were drawn.
      ASSERT_EQ(
          decoder.DecodeBuf(slot.data() + record.pictureOffset, static_cast<int>(slot.size() - record.pictureOffset),
                            pixels.data(), width, height, &info),
          kJ2KOk);
      const auto size = static_cast<int32_t>(slot.size());
      b.renderer.BeforeDecode(*work);
      std::thread([&] { b.renderer.AfterDecode(*work, slot.data(), size, info, pixels.data(), pixels.size()); }).join();
      // Read after the join, when the worker has finished writing the count, and before the next
      // BeforeDecode.
      prepared += cells.count;
      ASSERT_TRUE(
          a.renderer.ShowDecodedRecorderPicture(slot.data(), size, info, pixels.data(), pixels.size(), nullptr));
      ASSERT_TRUE(
          b.renderer.ShowDecodedRecorderPicture(slot.data(), size, info, pixels.data(), pixels.size(), work.get()));
    }
    // Compared once after the last record, so this checks the final state of all cells, not every
    // picture on the way.
    OwnedBitmap x = plain.display.Surface().CopyBackBuffer(), y = ahead.display.Surface().CopyBackBuffer();
    EXPECT_TRUE(GetBitmapPixels(x.Get()) == GetBitmapPixels(y.Get()))
        << "layout " << int(c.layout) << " ntsc " << c.ntsc;
    EXPECT_EQ(prepared > 0, c.prepares) << "layout " << int(c.layout);
    EXPECT_TRUE(groupings[0] && groupings[1] && groupings[2]) << "the mixture shows every grouping";
  }
}

// The same for block-stream channel pictures, stored whole and cropped as
// bottom-up pictures: after every block the two displays hold the same
// pixels, whether the cell was reduced on a decoding thread or drawn here.
TEST(RenderPath, BlockStreamCellsPreparedAheadDrawWhatTheDisplayThreadDraws) {
  const struct {
    ScreenLayout layout;
    // Follows from the cell heights on 504 rows: 126, 168 and 252 are below the 288 rows of a
    // channel picture, while a single pane of 504 is above.
    bool prepares;
  } cases[] = {{4, true}, {3, true}, {2, true}, {1, false}};
  SampleOptions o;
  o.blockStream = true;
  o.seconds = 2;
  const Recording rec = Write(o, "b.vdr");
  for (const auto& c : cases) {
    DisplayHost plain(672, 504, c.layout), ahead(672, 504, c.layout);
    const std::vector<uint8_t> cameras{0, 1, 2, 3};
    for (DisplayHost* h : {&plain, &ahead}) {
      h->display.SetLayout(c.layout, cameras);
      h->display.SetOverlays(1, 1);
    }
    Renderer a(plain.display), b(ahead.display);
    const auto work = b.renderer.MakeDecodedPictureWork();
    const auto& cells = dynamic_cast<const CellPreparation&>(*work);
    CImageCodec codec;
    std::vector<uint8_t> pixels(CImageCodec::kDestinationBytes);
    int prepared = 0;
    for (const SampleBlock& block : rec.manifest.blocks) {
      const uint8_t* header = rec.bytes.data() + block.offset;
      uint32_t data = 0;
      for (const uint32_t count : block.channelBlockCount) data += count * 512;
      BlockStreamChannelWalk walk(header, static_cast<int32_t>(512 + data));
      ChannelPicture channel;
      // True only for the block's first shown channel, and both renderers are given the same
      // value.
      bool first = true;
      while (walk.Next(channel)) {
        BITMAPINFO info{};
        int32_t width = 0, height = 0;
        ASSERT_TRUE(codec.DecodeJpegTopDown32(header + channel.offset, channel.bytes, pixels.data(), width, height,
                                              info, pixels.size()));
        // Same order as for recorder pictures: begin here, prepare on the other thread, join, then
        // show. The pixels must stay unchanged until both show calls are done, as both draw from
        // them.
        b.renderer.BeforeDecode(*work);
        std::thread([&] {
          b.renderer.AfterDecodeChannel(*work, channel.channel, info, pixels.data(), pixels.size());
        }).join();
        prepared += cells.count;
        ASSERT_TRUE(a.renderer.ShowDecodedChannelPicture(header, channel.channel, first, info, pixels.data(),
                                                         pixels.size(), nullptr));
        ASSERT_TRUE(b.renderer.ShowDecodedChannelPicture(header, channel.channel, first, info, pixels.data(),
                                                         pixels.size(), work.get()));
        first = false;
      }
      // Compared after each block, so a failure names the block at which the displays parted even
      // if later pictures would have covered it.
      OwnedBitmap x = plain.display.Surface().CopyBackBuffer(), y = ahead.display.Surface().CopyBackBuffer();
      ASSERT_TRUE(GetBitmapPixels(x.Get()) == GetBitmapPixels(y.Get()))
          << "layout " << int(c.layout) << ", block at " << block.offset;
    }
    EXPECT_EQ(prepared > 0, c.prepares) << "layout " << int(c.layout);
  }
}

TEST(RenderPath, FourPaneDisplayMatchesItsGolden) {
  SampleOptions o;
  o.cameras = 4;
  o.grouping = SampleGrouping::Quad;
  o.seconds = 2;
  const Recording rec = Write(o, "g.ajp");
  // Four panes in 352 x 288 make cells of 176 x 144.
  DisplayHost h(352, 288, 2);
  h.display.SetBackgroundLevel(64);
  h.display.SetOverlays(1, 1);
  Renderer r(h.display);
  const auto slot = LoadRecord(rec, rec.manifest.records.at(0));
  ASSERT_TRUE(r.renderer.ShowRecorderPicture(slot.data(), static_cast<int32_t>(slot.size())));
  ASSERT_EQ(r.renderer.LastShown(), 0xFu);

  const char* source = std::getenv("VARNEL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string golden = std::string(source) + "/display/tests/golden/four_pane.png";
  OwnedBitmap shown = h.display.Surface().CopyBackBuffer();
  // When updating, the picture is written first and then loaded back, so the pixel comparison
  // passes, but the check of the times below still judges the new golden.
  if (std::getenv("VARNEL_UPDATE_GOLDEN")) { ASSERT_TRUE(SaveBitmapPng(shown.Get(), golden)); }
  OwnedBitmap expected(LoadBitmapFile(golden));
  ASSERT_TRUE(expected) << golden;
  // The loops below index both pixel lists with one counter, so equal sizes are a precondition.
  ASSERT_EQ(GetBitmapSize(expected.Get()), GetBitmapSize(shown.Get()));
  const auto a = GetBitmapPixels(shown.Get());
  const auto b = GetBitmapPixels(expected.Get());
  // Small differences of glyph smoothing or halftone rounding pass; a picture
  // in the wrong cell, a missing title or a shifted crop does not.
  uint64_t total = 0;
  size_t far = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
      total += d;
      far += d > 64;
    }
  }
  EXPECT_LT(double(total) / (3.0 * a.size()), 1.5);
  // Up to 1.5 percent of the colour bytes may be far off: 352 x 288 pixels give 101376 * 3 / 200 =
  // 1520. This catches a small but strong fault, such as a lost title, that the mean would hide.
  EXPECT_LT(far, a.size() * 3 / 200);

  // The golden itself shows each camera's whole time: where it differs
  // clearly from the same pictures drawn without overlays, in the lower half
  // of each cell, it spans the font's width of the whole text.
  h.display.SetOverlays(0, 0);
  // The same pictures redrawn without overlays, so what the golden has beyond them is its titles
  // and times.
  const auto plain = test::BackPixels(h.display);
  std::vector<uint32_t> clear(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int(b[i] >> shift & 0xFF) - int(plain[i] >> shift & 0xFF)));
    // Pixels that differ by 48 or less in every colour are replaced by the plain ones. InkBetween
    // counts any difference at all, so one slightly rounded pixel would otherwise widen the box.
    clear[i] = d > 48 ? b[i] : plain[i];
  }
  // 12 points is the size CellStyleOf gives the cells of layout 2; another size would measure a
  // different width.
  const int32_t full = test::OverlayTextWidth(h.display, 12, u"2007/03/05 14:07:09");
  for (const LayoutCell& cell : h.display.Layout().Of(2).cells) {
    // The title sits at the top of the cell, so the lower half, rows 72 to 144 of the first cell,
    // holds only the time.
    const RECT lower{cell.left, (cell.top + cell.bottom) / 2, cell.right, cell.bottom};
    const RECT ink = test::InkBetween(clear, plain, 352, lower);
    // A time cut off at the cell's edge would leave narrower ink; 4 pixels allow for glyph edges
    // too faint to pass the limit of 48.
    EXPECT_NEAR(RectWidth(ink), full, 4) << "cell at " << cell.left << "," << cell.top;
  }
}

}  // namespace
}  // namespace varnel
