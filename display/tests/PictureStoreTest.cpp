// Camera codes and the splitting of recorder pictures into camera slots.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "DisplayTestSupport.h"
#include "display/CameraCodeReader.h"
#include "display/PictureStore.h"

namespace varnel {
namespace {

using test::TestPicture;

// The two colours lie on either side of 0x800000, the value at which a block still reads dark, so
// a stamped bit is unambiguous.
constexpr uint32_t kBright = 0x00FFFFFF;
constexpr uint32_t kDark = 0x00101010;

// Every slot owns a full-size buffer, so a store has room to copy into whichever camera the code
// names. The refusal test relies on hasPicture being 0 until a store succeeds.
PictureSlots MakeSlots() {
  PictureSlots slots;
  for (auto& s : slots) {
    s.pixels = PixelBuffer(kSlotBytes);
    s.info = InitialSlotInfo();
  }
  return slots;
}

// Stamps a camera code the way each family of recorders does.
void StampCode(TestPicture& p, FrameKind kind, int value) {
  // Kinds up to 8 carry four bits, highest first, with their blocks placed differently for kinds
  // up to 5 and for 6 to 8. The other kinds carry eight bits at 8, 40 and so on up to 232; their
  // dark colour has full red and green, so reading more than the blue byte would give a wrong
  // code.
  if (kind <= 8) {
    static constexpr int kWide[4] = {268, 300, 332, 364};
    static constexpr int kNarrow[4] = {64, 80, 96, 112};
    // Value 9 is 1001, so kind 6 gets bright blocks at 64 and 112 and dark ones at 80 and 96.
    for (int bit = 0; bit < 4; ++bit)
      p.Block(kind <= 5 ? 1 : 0, (kind <= 5 ? kWide : kNarrow)[bit], (value >> (3 - bit)) & 1 ? kBright : kDark);
    return;
  }
  // Only the blue byte counts for these kinds.
  for (int bit = 0; bit < 8; ++bit) p.Block(0, 8 + 32 * bit, (value >> (7 - bit)) & 1 ? 0x000000C8 : 0x00FFFF40);
}

TEST(CameraCode, EveryKind) {
  // For kinds 10 and 11 the 0x10 bit adds an offset to the low bits: 4 for kind 10, where 0x13
  // gives 3 + 4 = 7, and 8 for kind 11, where 0x17 gives 7 + 8 = 15. Low bits too large for the
  // kind give camera 0, as 0x14 does for kind 10 and 0x08 for kind 11.
  const struct {
    FrameKind kind;
    int stamped;  // 4-bit code, or the 8-bit pattern of kinds 9..11
    int camera;
  } cases[] = {
      {0, 0, 0},
      {2, 9, 9},
      {5, 15, 15},
      {3, 6, 6},
      {6, 9, 9},
      {8, 5, 5},
      {9, 0x01, 1},
      {9, 0x03, 3},
      {10, 0x11, 5},
      {10, 0x13, 7},
      {10, 0x14, 0},
      {10, 0x10, 4},
      {9, 0xE1, 1},  // only the low five
                     // bits count
      {11, 0x17, 15},
      {11, 0x08, 0},
      {11, 0x07, 7},
      {11, 0x10, 8},
      {11, 0x18, 0},
  };
  for (const auto& c : cases) {
    TestPicture p(720, 288);
    StampCode(p, c.kind, c.stamped);
    EXPECT_EQ(ReadCameraCode(p.info, p.pixels.data(), p.pixels.size(), c.kind), c.camera)
        << "kind " << c.kind << " pattern " << c.stamped;
  }
  // A mean exactly at the threshold is dark; a block read past the picture's end reads dark.
  TestPicture p(720, 288);
  // Offset 64 holds the bit worth 8 and offset 112 the bit worth 1. Only the second is above the
  // threshold, so the code is 1; counting the first as bright would give 9.
  p.Block(0, 64, 0x800000);
  p.Block(0, 112, 0x800001);
  EXPECT_EQ(ReadCameraCode(p.info, p.pixels.data(), p.pixels.size(), 6), 1);
  // Kind 0 has its blocks from offset 268 on, while this picture is a single row of 100 pixels.
  TestPicture narrow(100, 1);
  EXPECT_EQ(ReadCameraCode(narrow.info, narrow.pixels.data(), narrow.pixels.size(), 0), 0);
}

// A picture of kind 6 with camera code 9 whose rows are told apart by their bytes.
TestPicture CodedPicture(int32_t width, int32_t height, int code) {
  TestPicture p(width, height);
  // The pattern goes in before the code, since filling the rows afterwards would overwrite the
  // code's blocks.
  p.FillRowPattern();
  StampCode(p, 6, code);
  return p;
}

TEST(PictureSplit, SingleCameraNtscDropsTheCodeRows) {
  auto slots = MakeSlots();
  // The first three of the 243 rows are the code rows, which leaves 240 for the slot.
  TestPicture p = CodedPicture(720, 243, 9);
  const RecTime t{2007, 3, 0, 5, 14, 7, 9, 0};
  ASSERT_EQ(StoreSingle(slots, true, t, p.info, p.pixels.data(), p.pixels.size(), 6), 1u << 9);
  const PictureSlot& s = slots[9];
  EXPECT_EQ(s.info.bmiHeader.biWidth, 720);
  EXPECT_EQ(s.info.bmiHeader.biHeight, -240) << "the sign of the source is kept";
  EXPECT_EQ(s.info.bmiHeader.biSizeImage, p.info.bmiHeader.biSizeImage) << "the whole picture's size stays";
  EXPECT_EQ(s.hasPicture, 1);
  EXPECT_EQ(s.time.hour, 14);
  const size_t S = p.RowBytes();
  // Slot row d is picture row d + 3, so row 239 comes from 242, the last row; a copy that is off
  // by one shows at either end.
  for (int d : {0, 1, 100, 239}) EXPECT_EQ(std::memcmp(s.pixels.Data() + d * S, p.Row(d + 3), S), 0) << d;
}

TEST(PictureSplit, SingleCameraPalCoversTheCodeRows) {
  auto slots = MakeSlots();
  TestPicture p = CodedPicture(720, 243, 9);
  ASSERT_EQ(StoreSingle(slots, false, {}, p.info, p.pixels.data(), p.pixels.size(), 6), 1u << 9);
  const PictureSlot& s = slots[9];
  // Without ntsc the height stays at 243, so the three code rows have to be filled with picture
  // rows instead of being cut off.
  EXPECT_EQ(s.info.bmiHeader.biHeight, -243);
  const size_t S = p.RowBytes();
  const uint8_t* out = s.pixels.Data();
  // The first three slot rows all repeat picture row 3, the first one below the code.
  for (int d : {0, 1, 2}) EXPECT_EQ(std::memcmp(out + d * S, p.Row(3), S), 0) << d;
  // From here slot row d is picture row d + 1: row 241 takes 242, the last there is, and slot row
  // 242 has nothing left and repeats the row before it.
  for (int d : {3, 100, 241}) EXPECT_EQ(std::memcmp(out + d * S, p.Row(d + 1), S), 0) << d;
  EXPECT_EQ(std::memcmp(out + 242 * S, out + 241 * S, S), 0);
}

TEST(PictureSplit, HalvesBothNtscValues) {
  for (const bool ntsc : {false, true}) {
    auto slots = MakeSlots();
    TestPicture p = CodedPicture(720, 288, 5);
    // The code may name either camera of a pair: 5 belongs to cameras 4 and 5, so bits 4 and 5
    // give 0x30.
    ASSERT_EQ(StoreHalves(slots, ntsc, {}, p.info, p.pixels.data(), p.pixels.size(), 6), 0x30u) << ntsc;
    // With ntsc the 3 code rows are dropped from 288; without it they are covered and the height
    // stays.
    const int h = ntsc ? 285 : 288;
    const size_t S2 = 360 * 4;
    for (int c : {4, 5}) {
      EXPECT_EQ(slots[c].info.bmiHeader.biWidth, 360);
      EXPECT_EQ(slots[c].info.bmiHeader.biHeight, -h);
    }
    const uint8_t* left = slots[4].pixels.Data();
    const uint8_t* right = slots[5].pixels.Data();
    // Counts picture rows from the first one below the code. The right half of a row begins S2
    // bytes into it.
    auto step = [&](int k) { return p.Row(3 + k); };
    if (ntsc) {
      for (int d : {0, 284}) {
        EXPECT_EQ(std::memcmp(left + d * S2, step(d), S2), 0) << d;
        EXPECT_EQ(std::memcmp(right + d * S2, step(d) + S2, S2), 0) << d;
      }
    } else {
      for (int d : {0, 1}) EXPECT_EQ(std::memcmp(left + d * S2, step(0), S2), 0) << d;
      // The shift is two rows here, not three, because step(0) fills slot rows 0, 1 and 2. Slot
      // row 286 is step(284), the picture's last row 287, and slot row 287 repeats it.
      for (int d : {2, 200, 286}) EXPECT_EQ(std::memcmp(right + d * S2, step(d - 2) + S2, S2), 0) << d;
      EXPECT_EQ(std::memcmp(left + 287 * S2, left + 286 * S2, S2), 0);
    }
  }
}

TEST(PictureSplit, QuartersBothNtscValues) {
  for (const bool ntsc : {false, true}) {
    auto slots = MakeSlots();
    const int32_t height = ntsc ? 483 : 576;
    TestPicture p = CodedPicture(704, height, 6);
    // Code 6 lies in the group of four that starts at camera 4, so bits 4 to 7 are set.
    ASSERT_EQ(StoreQuarters(slots, ntsc, {}, p.info, p.pixels.data(), p.pixels.size(), 6), 0xF0u) << ntsc;
    // Half of the rows left below the code, rounded down: (483 - 3) / 2 = 240 and (576 - 3) / 2 =
    // 286.
    const int hq = ntsc ? 240 : 286;
    const size_t S2 = 352 * 4;
    for (int c = 4; c < 8; ++c) {
      EXPECT_EQ(slots[c].info.bmiHeader.biWidth, 352);
      EXPECT_EQ(slots[c].info.bmiHeader.biHeight, -hq);
    }
    auto step = [&](int k) { return p.Row(3 + k); };
    const uint8_t* top = slots[5].pixels.Data();  // top right
    EXPECT_EQ(std::memcmp(top, step(0) + S2, S2), 0);
    EXPECT_EQ(std::memcmp(top + S2, step(0) + S2, S2), 0);
    EXPECT_EQ(std::memcmp(top + 2 * S2, step(0) + S2, S2), 0);
    EXPECT_EQ(std::memcmp(top + (hq - 2) * S2, step(hq - 4) + S2, S2), 0);
    EXPECT_EQ(std::memcmp(top + (hq - 1) * S2, top + (hq - 2) * S2, S2), 0);
    // The top quarter's last new row is step(hq - 4). With ntsc that is picture row 239 and the
    // bottom starts at row 240, right after it; otherwise it is row 285 and the bottom starts at
    // 287, so row 286 is in neither.
    const int k0 = hq - 3 + (ntsc ? 0 : 1);
    const uint8_t* bottom = slots[6].pixels.Data();  // bottom left
    EXPECT_EQ(std::memcmp(bottom, step(k0), S2), 0);
    EXPECT_EQ(std::memcmp(bottom + (hq - 1) * S2, step(k0 + hq - 1), S2), 0);
    EXPECT_EQ(std::memcmp(slots[7].pixels.Data() + 10 * S2, step(k0 + 10) + S2, S2), 0);
  }
}

TEST(PictureSplit, WholePictureForABlockStreamChannel) {
  auto slots = MakeSlots();
  TestPicture p(352, 240, 24);
  p.FillRowPattern();
  // The positive height must reach the slot unchanged. This path reads no camera code and cuts no
  // rows, so the bytes are compared as a whole, and channel 2 gives the mask 0x4.
  p.info.bmiHeader.biHeight = 240;  // bottom-up, as the JPEG decoder gives it
  ASSERT_EQ(StorePicture(slots, {}, p.info, p.pixels.data(), p.pixels.size(), 2), 0x4u);
  EXPECT_EQ(slots[2].info.bmiHeader.biHeight, 240);
  EXPECT_EQ(std::memcmp(slots[2].pixels.Data(), p.pixels.data(), p.pixels.size()), 0);
}

TEST(PictureSplit, RefusedPicturesLeaveTheSlotsAlone) {
  struct Case {
    const char* what;
    int32_t w, h;
    uint16_t bits;
    int grouping;
    bool ntsc;
    size_t shortBy = 0;
  };
  // A store must refuse what it cannot split, fit or read in full. The 2048 x 2049 picture needs
  // 16785408 bytes in one slot; the 4098-wide one still needs 16793604 for each half.
  const Case cases[] = {
      {"24 bits cannot carry a code", 720, 288, 24, 0, false},
      {"single of 3 rows", 720, 3, 32, 0, false},
      {"single of 3 rows, ntsc", 720, 3, 32, 0, true},
      {"halves of 2 rows", 720, 2, 32, 1, false},
      {"halves of 1 pixel width", 1, 100, 32, 1, false},
      {"quarters of 7 rows", 704, 7, 32, 2, false},
      {"quarters of 6 rows, ntsc", 704, 6, 32, 2, true},
      {"single larger than any picture", 2048, 2049, 32, 0, false},  // > kMaxPictureBytes
      {"halves larger than any picture", 4098, 2049, 32, 1, false},
      {"rows beyond the buffer", 720, 288, 32, 0, false, 4},
  };
  for (const Case& c : cases) {
    auto slots = MakeSlots();
    TestPicture p(c.w, c.h, c.bits);
    // Four bytes fewer leave the last row one pixel short, while the header still claims all of
    // it.
    const size_t bytes = p.pixels.size() - c.shortBy;
    ChannelMask mask = 0;
    if (c.grouping == 0) mask = StoreSingle(slots, c.ntsc, {}, p.info, p.pixels.data(), bytes, 6);
    if (c.grouping == 1) mask = StoreHalves(slots, c.ntsc, {}, p.info, p.pixels.data(), bytes, 6);
    if (c.grouping == 2) mask = StoreQuarters(slots, c.ntsc, {}, p.info, p.pixels.data(), bytes, 6);
    EXPECT_EQ(mask, 0u) << c.what;
    // A zero mask alone would not show a store that filled one slot before giving up, so every
    // slot is looked at.
    for (const auto& s : slots) EXPECT_EQ(s.hasPicture, 0) << c.what;
  }
  // The smallest pictures the rules can split.
  auto slots = MakeSlots();
  // Four rows leave a single row below the code. No code is stamped, so it reads 0 and the masks
  // start at camera 0.
  TestPicture four(720, 4);
  EXPECT_EQ(StoreSingle(slots, false, {}, four.info, four.pixels.data(), four.pixels.size(), 6), 1u);
  EXPECT_EQ(StoreSingle(slots, true, {}, four.info, four.pixels.data(), four.pixels.size(), 6), 1u);
  EXPECT_EQ(StoreHalves(slots, false, {}, four.info, four.pixels.data(), four.pixels.size(), 6), 3u);
  TestPicture eight(704, 8);
  EXPECT_EQ(StoreQuarters(slots, false, {}, eight.info, eight.pixels.data(), eight.pixels.size(), 6), 0xFu);
  // Odd widths make the half steps shorter than rows; the walk stays inside.
  TestPicture odd(705, 9);
  EXPECT_EQ(StoreQuarters(slots, false, {}, odd.info, odd.pixels.data(), odd.pixels.size(), 6), 0xFu);
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// What SplitParts says of a picture is what the store then holds: the same
// cameras and sizes, and slot rows [firstRow, lastRow] equal to the picture
// rows it names. Refused pictures have no parts.
TEST(PictureSplit, PartsDescribeWhatTheStoresCopy) {
  const struct {
    uint32_t layout;
    int32_t w, h;
    int camera;
  } cases[] = {{0, 720, 288, 9},  {0, 352, 240, 2}, {1, 720, 288, 5},
               {1, 722, 200, 12}, {2, 704, 576, 6}, {2, 705, 483, 13}};
  for (const auto& c : cases) {
    for (const bool ntsc : {false, true}) {
      auto slots = MakeSlots();
      TestPicture p = CodedPicture(c.w, c.h, c.camera);
      SplitPart parts[4];
      const int n = SplitParts(c.layout, ntsc, p.info, p.pixels.data(), p.pixels.size(), 6, parts);
      ChannelMask mask = 0;
      if (c.layout == 0) mask = StoreSingle(slots, ntsc, {}, p.info, p.pixels.data(), p.pixels.size(), 6);
      if (c.layout == 1) mask = StoreHalves(slots, ntsc, {}, p.info, p.pixels.data(), p.pixels.size(), 6);
      if (c.layout == 2) mask = StoreQuarters(slots, ntsc, {}, p.info, p.pixels.data(), p.pixels.size(), 6);
      // One part for each stored camera; both sides are 0 if the picture is refused.
      ASSERT_EQ(n, std::popcount(mask)) << c.layout << " " << c.w << " " << ntsc;
      for (int i = 0; i < n; ++i) {
        const SplitPart& part = parts[i];
        ASSERT_TRUE((mask >> part.camera) & 1) << part.camera;
        const PictureSlot& slot = slots[part.camera];
        EXPECT_EQ(part.width, slot.info.bmiHeader.biWidth);
        EXPECT_EQ(part.height, slot.info.bmiHeader.biHeight);
        const size_t rowBytes = DibRowBytes(part.width, 32);
        // Without this check a part with an inverted range would compare no rows and pass.
        ASSERT_LE(part.firstRow, part.lastRow);
        // part.first is the picture row that belongs to firstRow, and stride leads to the next.
        // Slot rows outside the range are not compared here.
        for (int32_t d = part.firstRow; d <= part.lastRow; ++d)
          ASSERT_EQ(std::memcmp(slot.pixels.Data() + size_t(d) * rowBytes,
                                part.first + size_t(d - part.firstRow) * part.stride, rowBytes),
                    0)
              << "layout " << c.layout << " width " << c.w << " ntsc " << ntsc << " part " << i << " row " << d;
      }
    }
  }
  TestPicture tiny(720, 3);
  SplitPart parts[4];
  // A refusal shows as zero parts: three rows are nothing but code, and 3 is none of the layouts 0
  // to 2 that the stores above handle.
  EXPECT_EQ(SplitParts(0, false, tiny.info, tiny.pixels.data(), tiny.pixels.size(), 6, parts), 0);
  EXPECT_EQ(SplitParts(3, false, tiny.info, tiny.pixels.data(), tiny.pixels.size(), 6, parts), 0);
}

}  // namespace
}  // namespace varnel
