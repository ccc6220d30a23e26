// The filters on small pictures whose every value is worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "export/CFilter.h"

namespace varnel {
namespace {

// A picture of width x rows pixels of `bits`, rows padded as in any DIB.
struct SmallPicture {
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bytes;
  SmallPicture(int32_t width, int32_t rows, uint16_t bits, uint8_t level) {
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = -rows;
    header.biBitCount = bits;
    bytes.assign(size_t(DibRowBytes(width, bits)) * size_t(rows), level);
  }
  size_t Pixel() const { return header.biBitCount / 8; }
  size_t RowBytes() const { return DibRowBytes(header.biWidth, header.biBitCount); }
  uint8_t& At(int row, int x, int component = 0) { return bytes[row * RowBytes() + x * Pixel() + component]; }
  // The first component of every pixel, row by row.
  std::vector<std::vector<int>> FirstComponents() {
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < -header.biHeight; ++r) {
      rows.emplace_back();
      for (int x = 0; x < header.biWidth; ++x) rows.back().push_back(At(r, x));
    }
    return rows;
  }
  void SetAll(int row, int x, uint8_t v) {
    for (int c = 0; c < 3; ++c) At(row, x, c) = v;
  }
};

using Filter = std::function<void(const CFilter&, SmallPicture&)>;
const Filter kBrighter = [](const CFilter& f, SmallPicture& p) { f.Brighten(p.header, p.bytes.data(), p.bytes.size(), 2); };
const Filter kDarker = [](const CFilter& f, SmallPicture& p) { f.Brighten(p.header, p.bytes.data(), p.bytes.size(), -2); };
const Filter kContrastUp = [](const CFilter& f, SmallPicture& p) {
  f.AdjustContrast(p.header, p.bytes.data(), p.bytes.size(), 2);
};
const Filter kContrastDown = [](const CFilter& f, SmallPicture& p) {
  f.AdjustContrast(p.header, p.bytes.data(), p.bytes.size(), -2);
};
const Filter kSharpen = [](const CFilter& f, SmallPicture& p) { f.Sharpen(p.header, p.bytes.data(), p.bytes.size()); };
const Filter kBlur = [](const CFilter& f, SmallPicture& p) { f.Blur(p.header, p.bytes.data(), p.bytes.size()); };

struct PointCase {
  const char* name;
  Filter filter;
  int times;
  uint8_t before;
  uint8_t after;
};

TEST(CFilterTest, PointFiltersMoveEachComponentAndClamp) {
  const PointCase cases[] = {
      {"brighter twice from 254", kBrighter, 2, 254, 255}, {"brighter once", kBrighter, 1, 100, 102},
      {"darker from 1", kDarker, 1, 1, 0},                  {"contrast up at 0", kContrastUp, 1, 0, 0},
      {"contrast up at 255", kContrastUp, 1, 255, 255},     {"contrast up at 128", kContrastUp, 1, 128, 128},
      {"contrast up at 192", kContrastUp, 1, 192, 193},     {"contrast up at 64", kContrastUp, 1, 64, 63},
      {"contrast up at 129", kContrastUp, 1, 129, 129},     {"contrast down at 192", kContrastDown, 1, 192, 191},
      {"contrast down at 0", kContrastDown, 1, 0, 2},
  };
  const CFilter filter;
  for (const PointCase& c : cases) {
    for (uint16_t bits : {24, 32}) {
      SmallPicture p(3, 2, bits, c.before);
      if (bits == 32) {
        for (int x = 0; x < 3; ++x) p.At(1, x, 3) = 7;
      }
      for (int i = 0; i < c.times; ++i) c.filter(filter, p);
      for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x)
          for (int k = 0; k < 3; ++k) EXPECT_EQ(p.At(r, x, k), c.after) << c.name << ", " << bits << " bits";
      if (bits == 32) {
        EXPECT_EQ(p.At(1, 2, 3), 7) << c.name << ": the fourth byte is not a colour";
      }
    }
  }
}

TEST(CFilterTest, NeighbourFiltersLeaveUniformPicturesUnchanged) {
  // Weights that add up to one must not move a flat area: the sharpening
  // used to lose one level at 128, the blur to gain 5 %.
  const CFilter filter;
  for (const Filter& f : {kSharpen, kBlur})
    for (uint8_t level : {0, 100, 128, 190, 200, 250, 255})
      for (uint16_t bits : {24, 32}) {
        SmallPicture p(4, 5, bits, level);
        const auto before = p.bytes;
        f(filter, p);
        EXPECT_EQ(p.bytes, before) << "level " << int(level) << ", " << bits << " bits";
      }
}

TEST(CFilterTest, NeighbourFiltersWeighTheNeighboursAsTheyWere) {
  struct Case {
    const char* name;
    Filter filter;
    uint8_t centre, around, expected;
  };
  // 1.4 x 200 - 8 x 0.05 x 100 = 240; (4 x 100 + 12 x 200 + 4 x 200) / 20 = 180.
  const Case cases[] = {
      {"sharpen a bright centre", kSharpen, 200, 100, 240},
      {"sharpen a dark centre", kSharpen, 100, 200, 60},
      {"blur a dark centre", kBlur, 100, 200, 180},
      {"blur a bright centre", kBlur, 250, 0, 50},
  };
  const CFilter filter;
  for (const Case& c : cases) {
    // The centre of a 5 x 5 picture, far enough from the edges.
    SmallPicture p(5, 5, 24, c.around);
    p.SetAll(2, 2, c.centre);
    c.filter(filter, p);
    EXPECT_EQ(p.At(2, 2), c.expected) << c.name;
    EXPECT_EQ(p.At(0, 2), c.around) << c.name << ": the first row keeps its values";
    EXPECT_EQ(p.At(4, 2), c.around) << c.name << ": the last row keeps its values";
  }
}

TEST(CFilterTest, EdgesUseTheEdgePixelAndEveryInnerRowIsFiltered) {
  // Column 0 black, the rest 90, three rows: the middle row is the only
  // one with both neighbours and is filtered. At x = 0 the missing left
  // neighbour is the pixel itself: sides 0 + 90 + 0 + 0, diagonals 0 + 90 +
  // 0 + 90, so (0 + 270 + 180) / 20 = 22.5, rounded to 23. At the right
  // edge the pixel stands in for its right neighbour, so the row does not
  // reach into the next one.
  SmallPicture p(3, 3, 24, 90);
  for (int r = 0; r < 3; ++r) p.SetAll(r, 0, 0);
  kBlur(CFilter{}, p);
  EXPECT_EQ(p.FirstComponents(), (std::vector<std::vector<int>>{{0, 90, 90}, {23, 68, 90}, {0, 90, 90}}));
}

TEST(CFilterTest, PaddedRowsAreFollowedRowByRow) {
  // Five 24-bit pixels take 15 bytes and a padding byte; the filters go
  // row by row, so the padding is neither read as a pixel nor changed.
  SmallPicture p(5, 4, 24, 120);
  for (int r = 0; r < 4; ++r) p.bytes[r * p.RowBytes() + 15] = 0;
  const auto before = p.bytes;
  kBlur(CFilter{}, p);
  kSharpen(CFilter{}, p);
  EXPECT_EQ(p.bytes, before);
  kBrighter(CFilter{}, p);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(p.At(r, 4, 2), 122);
    EXPECT_EQ(p.bytes[r * p.RowBytes() + 15], 0);
  }
}

TEST(CFilterTest, ShortBuffersAndOtherDepthsAreLeftAlone) {
  const CFilter filter;
  SmallPicture p(4, 5, 32, 50);
  p.SetAll(2, 2, 200);
  // A header that claims more rows than the buffer holds: only whole rows
  // inside the buffer are touched (the sanitizers watch the rest).
  std::vector<uint8_t> shortBuffer(p.bytes.begin(), p.bytes.begin() + 2 * p.RowBytes() + 5);
  EXPECT_TRUE(filter.Blur(p.header, shortBuffer.data(), shortBuffer.size()));
  EXPECT_TRUE(filter.Brighten(p.header, shortBuffer.data(), shortBuffer.size(), 2));
  EXPECT_EQ(shortBuffer[2 * p.RowBytes()], 50) << "a partial row is not a row";
  SmallPicture grey(4, 5, 8, 50);
  EXPECT_TRUE(filter.Brighten(grey.header, grey.bytes.data(), grey.bytes.size(), 2));
  EXPECT_EQ(grey.bytes[0], 50);
}

}  // namespace
}  // namespace varnel
