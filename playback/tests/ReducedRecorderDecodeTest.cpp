// Recorder pictures decoded on the workers at the size of their cells (JPEG
// 2000 resolution levels left out, the camera code read from the top rows
// decoded whole) look as the whole decode does, land in the same cameras'
// slots, and give every pixel back once nothing plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/CellPreparation.h"
#include "platform/ui/Gdi.h"
#include "playback/PictureDecodePool.h"
#include "player/HeadlessPlayer.h"
#include "player/RecordingPictures.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::SampleFixture;

// Each picture's stored cameras, then the display's pixels.
struct Drawn {
  std::vector<ChannelMask> shown;
  std::vector<uint32_t> pixels;
  int reduced = 0;  // pictures decoded smaller than they are
};

std::vector<uint32_t> Screen(HeadlessPlayer& host) {
  return GetBitmapPixels(host.Display().Surface().CopyBackBuffer().Get());
}

Drawn Whole(HeadlessPlayer& host, const RecordingPictures& pictures) {
  DisplayFrameRenderer& renderer = host.Core().DisplayRenderer();
  Drawn d;
  for (const auto& r : pictures.records) {
    renderer.ShowRecorderPicture(r.data(), static_cast<int32_t>(r.size()));
    d.shown.push_back(renderer.LastShown());
  }
  d.pixels = Screen(host);
  return d;
}

Drawn OnAWorker(HeadlessPlayer& host, const RecordingPictures& pictures) {
  DisplayFrameRenderer& renderer = host.Core().DisplayRenderer();
  PictureDecodePool pool(1, &renderer);
  Drawn d;
  for (const auto& r : pictures.records) {
    pool.Submit(r.data(), static_cast<int32_t>(r.size()), PlayMode::Play, false, true);
    const DecodedPicture* p = pool.Oldest(10000);
    if (!p) break;
    const auto* cells = dynamic_cast<const CellPreparation*>(p->work);
    d.reduced += cells && DecodedHalvings(*cells, p->info) > 0;
    renderer.ShowDecodedRecorderPicture(p->record, p->size, p->info, p->pixels, p->pixelBytes, p->work);
    d.shown.push_back(renderer.LastShown());
    pool.PopOldest();
  }
  d.pixels = Screen(host);
  return d;
}

bool Show(HeadlessPlayer& host, ScreenLayout layout) {
  if (!host.Create(672, 504, layout, false)) return false;
  std::vector<uint8_t> cameras;
  for (uint8_t k = 0; k < 16; ++k) cameras.push_back(k);
  host.Display().SetLayout(layout, cameras);
  host.Display().SetOverlays(0, 0);
  return true;
}

double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  uint64_t total = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) total += std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
  return double(total) / (3.0 * a.size());
}

TEST(ReducedRecorderDecode, MatchesTheWholeDecodeInEveryLayout) {
  constexpr ScreenLayout kOne = 1, kNine = 3, kSixteen = 4;
  const struct {
    ScreenLayout layout;
    SampleGrouping grouping;
    int recorderType;
    bool ntsc;
    bool reduces;
  } cases[] = {
      {kSixteen, SampleGrouping::Single, 4, false, true}, {kSixteen, SampleGrouping::Pair, 3, false, true},
      {kSixteen, SampleGrouping::Quad, 4, false, true},   {kSixteen, SampleGrouping::Mixed, 2, true, false},
      {kSixteen, SampleGrouping::Mixed, 1, false, true},  {kNine, SampleGrouping::Mixed, 4, false, false},
      {kOne, SampleGrouping::Single, 4, false, false},
  };
  for (const auto& c : cases) {
    const std::string what = "layout " + std::to_string(c.layout) + ", grouping " +
                             std::to_string(static_cast<int>(c.grouping)) + ", type " + std::to_string(c.recorderType) +
                             (c.ntsc ? ", ntsc" : "");
    SCOPED_TRACE(what);
    SampleOptions o;
    o.cameras = 16;
    o.grouping = c.grouping;
    o.recorderType = c.recorderType;
    o.ntsc = c.ntsc;
    o.seconds = 2;
    o.picturesPerSecond = 16;
    SampleFixture sample(o);
    RecordingPictures pictures;
    ASSERT_TRUE(CollectRecordingPictures(sample.Path(), pictures));
    ASSERT_GT(pictures.records.size(), 16u);

    Drawn whole;
    {
      HeadlessPlayer host;
      ASSERT_TRUE(Show(host, c.layout));
      whole = Whole(host, pictures);
    }
    HeadlessPlayer host;
    ASSERT_TRUE(Show(host, c.layout));
    const Drawn reduced = OnAWorker(host, pictures);
    EXPECT_EQ(reduced.reduced > 0, c.reduces) << reduced.reduced << " reduced";
    EXPECT_EQ(reduced.shown, whole.shown) << "the same cameras, picture by picture";
    ASSERT_EQ(reduced.pixels.size(), whole.pixels.size());
    // The levels left out are not a box filter's average, which shows most
    // where a part is reduced only a little past them (pairs, quads: about
    // 3.5); the same display one pixel off differs by 8 to 15.
    EXPECT_LT(MeanDifference(reduced.pixels, whole.pixels), 4.0);

    host.Core().DisplayRenderer().ShowWholePictures();
    EXPECT_TRUE(Screen(host) == whole.pixels) << "every pixel once nothing plays";
  }
}

}  // namespace
}  // namespace varnel
