// The grey of the slots without a picture, shared by them until a picture comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/CameraSlots.h"

namespace varnel {
namespace {

// The slot's rows as a reader gets them.
std::vector<uint8_t> Rows(const CameraSlots& slots, int camera) {
  const auto bytes = PictureBytes(slots.Slot(camera).info);
  std::vector<uint8_t> rows(bytes.value_or(0));
  BITMAPINFO info{};
  slots.GetPicture(camera, info, rows.data(), rows.size());
  return rows;
}

bool AllOf(const std::vector<uint8_t>& rows, uint8_t level) {
  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](uint8_t b) { return b == level; });
}

TEST(CameraSlots, SlotsWithoutAPictureReadOneGreyThatNoStoreWritesInto) {
  CameraSlots slots;
  slots.SetBackgroundLevel(40);
  const uint8_t* grey = slots.Slot(0).pixels.Data();
  for (int c = 1; c < kCameraSlots; ++c) EXPECT_EQ(slots.Slot(c).pixels.Data(), grey) << c;

  // A picture smaller than the grey: the slot's own rows, the others untouched.
  const BITMAPINFO info = TopDown32Info(16, 8);
  const std::vector<uint8_t> picture(16 * 8 * 4, 200);
  ASSERT_EQ(slots.StoreBlockPicture(RecTime{}, info, picture.data(), picture.size(), 2), ChannelMask{1} << 2);
  EXPECT_EQ(Rows(slots, 2), picture);
  for (int c : {0, 1, 3, 24}) EXPECT_TRUE(AllOf(Rows(slots, c), 40)) << c;

  // A new grey reaches every slot still without a picture, and only those.
  slots.SetBackgroundLevel(90);
  for (int c : {0, 3, 24}) EXPECT_TRUE(AllOf(Rows(slots, c), 90)) << c;
  EXPECT_EQ(Rows(slots, 2), picture);

  // The editor's put into a grey slot, of the grey's own size.
  const BITMAPINFO wide = InitialSlotInfo();
  const std::vector<uint8_t> bright(*PictureBytes(wide), 255);
  ASSERT_TRUE(slots.PutPicture(5, wide, bright.data(), bright.size()));
  EXPECT_EQ(Rows(slots, 5), bright);
  EXPECT_TRUE(AllOf(Rows(slots, 6), 90));

  slots.Clear();
  for (int c : {2, 5, 6}) EXPECT_TRUE(AllOf(Rows(slots, c), 90)) << c;
}

}  // namespace
}  // namespace varnel
