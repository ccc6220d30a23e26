// The filters on small pictures whose every value is worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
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
const Filter kBrighter = [](const CFilter& f, SmallPicture& p) {
  f.Brighten(p.header, p.bytes.data(), p.bytes.size(), 2);
};
const Filter kDarker = [](const CFilter& f, SmallPicture& p) {
  f.Brighten(p.header, p.bytes.data(), p.bytes.size(), -2);
};
const Filter kContrastUp = [](const CFilter& f, SmallPicture& p) {
  f.AdjustContrast(p.header, p.bytes.data(), p.bytes.size(), 2);
};
const Filter kContrastDown = [](const CFilter& f, SmallPicture& p) {
  f.AdjustContrast(p.header, p.bytes.data(), p.bytes.size(), -2);
};
const Filter kSharpen = [](const CFilter& f, SmallPicture& p) { f.Sharpen(p.header, p.bytes.data(), p.bytes.size()); };
const Filter kBlur = [](const CFilter& f, SmallPicture& p) { f.Blur(p.header, p.bytes.data(), p.bytes.size()); };
Filter Unsharp(int percent) {
  return [percent](const CFilter& f, SmallPicture& p) {
    f.UnsharpMask(p.header, p.bytes.data(), p.bytes.size(), percent);
  };
}

struct PointCase {
  const char* name;
  Filter filter;
  int times;
  uint8_t before;
  uint8_t after;
};

TEST(CFilterTest, PointFiltersMoveEachComponentAndClamp) {
  const PointCase cases[] = {
      {"brighter twice from 254", kBrighter, 2, 254, 255},
      {"brighter once", kBrighter, 1, 100, 102},
      {"darker from 1", kDarker, 1, 1, 0},
      {"contrast up at 0", kContrastUp, 1, 0, 0},
      {"contrast up at 255", kContrastUp, 1, 255, 255},
      {"contrast up at 128", kContrastUp, 1, 128, 128},
      {"contrast up at 192", kContrastUp, 1, 192, 193},
      {"contrast up at 64", kContrastUp, 1, 64, 63},
      {"contrast up at 129", kContrastUp, 1, 129, 129},
      {"contrast down at 192", kContrastDown, 1, 192, 191},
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
      if (bits == 32) { EXPECT_EQ(p.At(1, 2, 3), 7) << c.name << ": the fourth byte is not a colour"; }
    }
  }
}

TEST(CFilterTest, NeighbourFiltersLeaveUniformPicturesUnchanged) {
  // Weights that add up to one must not move a flat area: the sharpening
  // used to lose one level at 128, the blur to gain 5 %.
  const CFilter filter;
  for (const Filter& f : {kSharpen, kBlur, Unsharp(300)})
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

TEST(CFilterTest, LevelsStretchTheInputRangeAndBendTheMidtones) {
  struct Case {
    const char* name;
    int black, white, gammaHundredths;
    uint8_t before, after;
  };
  // 255 x (v / 255)^(1 / gamma); 255 x ((v - black) / (white - black)) for the stretch.
  const Case cases[] = {
      {"gamma 2 lifts a dark grey to mid-grey", 0, 255, 200, 64, 128},
      {"gamma 0.5 darkens mid-grey", 0, 255, 50, 128, 64},
      {"gamma leaves black", 0, 255, 200, 0, 0},
      {"gamma leaves white", 0, 255, 50, 255, 255},
      {"the neutral setting changes nothing", 0, 255, 100, 77, 77},
      {"the black point becomes black", 16, 235, 100, 16, 0},
      {"below the black point stays black", 16, 235, 100, 10, 0},
      {"the white point becomes white", 16, 235, 100, 235, 255},
      {"above the white point stays white", 16, 235, 100, 240, 255},
      {"between them the range is stretched", 16, 235, 100, 126, 128},
      {"stretch and gamma together", 16, 235, 200, 71, 128},
  };
  const CFilter filter;
  for (const Case& c : cases)
    for (uint16_t bits : {24, 32}) {
      SmallPicture p(3, 2, bits, c.before);
      if (bits == 32) p.At(1, 1, 3) = 7;
      filter.Levels(p.header, p.bytes.data(), p.bytes.size(), c.black, c.white, c.gammaHundredths);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p.At(1, 2, k), c.after) << c.name << ", " << bits << " bits";
      if (bits == 32) { EXPECT_EQ(p.At(1, 1, 3), 7) << c.name; }
    }
  // Settings that make no curve leave the picture as it is.
  for (auto [black, white, gamma] : {std::tuple{100, 100, 100}, {0, 255, 0}, {-1, 255, 100}, {0, 256, 100}}) {
    SmallPicture p(3, 2, 24, 90);
    filter.Levels(p.header, p.bytes.data(), p.bytes.size(), black, white, gamma);
    EXPECT_EQ(p.At(0, 0), 90) << black << " " << white << " " << gamma;
  }
}

TEST(CFilterTest, UnsharpMaskRaisesTheContrastAtAnEdgeByItsStrength) {
  // Columns 0..3 at 100, 4..7 at 150. Along a row the blur is
  // (1 4 6 4 1) / 16: 115.625 left of the edge, 134.375 right of it; each
  // side moves away from its blur by the strength, the far columns keep
  // their level (their blur is their own).
  struct Case {
    int percent;
    int left, right;
  };
  const Case cases[] = {{0, 100, 150}, {100, 84, 166}, {200, 69, 181}, {300, 53, 197}};
  for (const Case& c : cases) {
    SmallPicture p(8, 3, 24, 100);
    for (int r = 0; r < 3; ++r)
      for (int x = 4; x < 8; ++x) p.SetAll(r, x, 150);
    Unsharp(c.percent)(CFilter{}, p);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(p.FirstComponents()[r], (std::vector<int>{100, 100, p.At(r, 2), c.left, c.right, p.At(r, 5), 150, 150}))
          << c.percent << "%, row " << r;
      EXPECT_LE(p.At(r, 2), 100) << c.percent;
      EXPECT_GE(p.At(r, 5), 150) << c.percent;
    }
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
