// The skin's calls hand out fresh bitmaps in face order.
#include <gtest/gtest.h>

#include "platform/ui/Gdi.h"
#include "skin/SkinApi.h"

namespace varnel {
namespace {

std::vector<uint32_t> Pixels(HBITMAP bitmap) { return GetBitmapPixels(bitmap); }

TEST(SkinApi, EveryBitmapCallGivesANewBitmapTheCallerDeletes) {
  UseBuiltInSkin();
  // The caller owns each returned bitmap and has to delete it.
  HBITMAP a = SMAPI_GetResourceBitmapHandle(skinid::kPanel);
  HBITMAP b = SMAPI_GetResourceBitmapHandle(skinid::kPanel);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetBitmapPixels(a), Pixels(CurrentSkin()->Bitmap(skinid::kPanel)));
  // Drawing into one copy leaves the skin and the other copy alone.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, a);
  SetPixel(dc, 10, 10, RGB(1, 2, 3));
  // Deleting the DC releases the first copy, which DeleteObject could not remove while it was
  // selected.
  DeleteDC(dc);
  EXPECT_EQ(GetBitmapPixels(b), Pixels(CurrentSkin()->Bitmap(skinid::kPanel)));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(SMAPI_GetResourceBitmapHandle(skinid::kPlay));  // a face, not a bitmap
}

TEST(SkinApi, FacesComeInTheOrderNormalHoverPressedDisabled) {
  UseBuiltInSkin();
  for (bool checked : {false, true}) {
    // The plain call also has a form that returns a single bitmap, so the cast picks the form with
    // four handles, matching the type of the Ex call.
    HBITMAP h[4];
    (checked ? SMAPI_GetResourceBitmapHandleEx
             : static_cast<void (*)(unsigned short, HBITMAP*, HBITMAP*, HBITMAP*, HBITMAP*)>(
                   SMAPI_GetResourceBitmapHandle))(skinid::kCamera01, &h[0], &h[1], &h[2], &h[3]);
    const SkinFace& face =
        checked ? *CurrentSkin()->CheckedFace(skinid::kCamera01) : *CurrentSkin()->NormalFace(skinid::kCamera01);
    for (int s = 0; s < 4; ++s) {
      ASSERT_TRUE(h[s]);
      EXPECT_EQ(GetBitmapPixels(h[s]), Pixels(face[s].Get())) << "checked " << checked << " state " << s;
      DeleteObject(h[s]);
    }
  }
  // Starts as a non-null handle, so the check proves that the call clears it for a button without
  // a checked face. The null pointers stand for states the caller does not want.
  HBITMAP pushChecked = HBITMAP::FromRaw(77);
  SMAPI_GetResourceBitmapHandleEx(skinid::kPlay, &pushChecked, nullptr, nullptr, nullptr);
  EXPECT_FALSE(pushChecked);
}

TEST(SkinApi, RectanglesComeFromTheSkinAndUnknownIdsAreEmpty) {
  UseBuiltInSkin();
  RECT r{1, 1, 1, 1};
  SMAPI_GetResourceRect(skinid::kDisplay, &r);
  const SkinRect d = *CurrentSkin()->Rect(skinid::kDisplay);
  EXPECT_EQ(r, (RECT{d.left, d.top, d.right, d.bottom}));
  // Id 10 belongs to no resource. The rectangle still holds the display's values, so the call must
  // overwrite it with zeros.
  SMAPI_GetResourceRect(10, &r);
  EXPECT_EQ(r, RECT{});
  // A null target must be tolerated; returning at all is the test.
  SMAPI_GetResourceRect(skinid::kDisplay, nullptr);
}

}  // namespace
}  // namespace varnel
