/*
 * Drives the ijl calls in the order a caller needs: init, a parameter read, the output fields
 * filled in, then a whole or scaled read, and free. The input is made in memory by the encoder as
 * a grey ramp, so that a pixel's level tells which row it came from. Most output buffers start as
 * 0xAB, which shows whether a call wrote to them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/codec/Ijl.h"
#include "platform/codec/JpegEncoder.h"

namespace varnel {
namespace {

// Rows of one grey level each, top row darkest, so that row order shows.
std::vector<uint8_t> RampJpeg(int w, int h) {
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
  // Five rows get 0, 40, 80, 120 and 160. memset keeps only the low byte, so row 7 would wrap from
  // 280 to 24.
  for (int y = 0; y < h; ++y) std::memset(&grey[static_cast<size_t>(y) * w], y * 40, w);
  JpegEncodeOptions o;
  o.sampling = JpegSampling::Grey;
  o.quality = 100;
  return EncodeJpeg(grey.data(), w, h, w, JpegPixels::Grey, o);
}

// Holds p from init to free. p keeps a bare pointer into the JPEG bytes, so the vector passed in
// must outlive the session.
class Session {
 public:
  explicit Session(const std::vector<uint8_t>& jpeg) {
    std::memset(&p, 0, sizeof(p));
    EXPECT_EQ(ijlInit(&p), IJL_OK);
    p.JPGBytes = jpeg.data();
    p.JPGSizeBytes = static_cast<int32_t>(jpeg.size());
  }
  ~Session() { ijlFree(&p); }
  JPEG_CORE_PROPERTIES p;
};

TEST(Ijl, ReadsTheHeaderThenDecodesInEitherRowOrder) {
  const auto jpeg = RampJpeg(6, 5);
  for (int sign : {-1, 1}) {
    SCOPED_TRACE(sign);
    Session s(jpeg);
    ASSERT_EQ(ijlRead(&s.p, IJL_JBUFF_READPARAMS), IJL_OK);
    EXPECT_EQ(s.p.JPGWidth, 6);
    EXPECT_EQ(s.p.JPGHeight, 5);
    EXPECT_EQ(s.p.JPGChannels, 1);
    // Each row takes 6 * 3 pixel bytes and 2 of padding, 20 in all.
    std::vector<uint8_t> out(5 * 20, 0xAB);
    s.p.JPGColor = IJL_G;
    s.p.DIBColor = IJL_BGR;
    s.p.DIBChannels = 3;
    s.p.DIBPadBytes = 2;
    s.p.DIBWidth = 6;
    s.p.DIBHeight = sign * 5;
    s.p.DIBBytes = out.data();
    s.p.DIBSizeBytes = out.size();
    ASSERT_EQ(ijlRead(&s.p, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    // Negative height: the first row in memory is the bottom row.
    const int firstRowLevel = sign < 0 ? 160 : 0;
    // JPEG is lossy even at quality 100, hence the tolerance.
    EXPECT_NEAR(out[0], firstRowLevel, 3);
    EXPECT_NEAR(out[4 * 20], 160 - firstRowLevel, 3);
    // Padding is written as zero, over the 0xAB fill.
    EXPECT_EQ(out[18], 0);
    EXPECT_EQ(out[19], 0);
  }
}

// The scaled reads give each side divided and rounded up, and only that size.
TEST(Ijl, ScaledReadsGiveTheSidesDividedAndRoundedUp) {
  const auto jpeg = RampJpeg(37, 23);
  const struct {
    int mode;
    int32_t width, height;
  } cases[] = {{IJL_JBUFF_READONEHALF, 19, 12}, {IJL_JBUFF_READONEQUARTER, 10, 6}, {IJL_JBUFF_READONEEIGHTH, 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // With extra at 1 the width asked for is one column too many, which must be refused rather
    // than padded or cropped.
    for (const int32_t extra : {0, 1}) {
      Session s(jpeg);
      ASSERT_EQ(ijlRead(&s.p, IJL_JBUFF_READPARAMS), IJL_OK);
      // Has room for the extra column, so that the refusal comes from the layout and not from a
      // short buffer.
      std::vector<uint8_t> out(static_cast<size_t>(c.width + 1) * 4 * (c.height + 1), 0xAB);
      s.p.JPGColor = IJL_G;
      s.p.DIBColor = IJL_BGR;
      s.p.DIBChannels = 4;
      s.p.DIBWidth = c.width + extra;
      s.p.DIBHeight = c.height;
      s.p.DIBBytes = out.data();
      s.p.DIBSizeBytes = out.size();
      if (extra) {
        EXPECT_EQ(ijlRead(&s.p, c.mode), IJL_BAD_LAYOUT);
        continue;
      }
      ASSERT_EQ(ijlRead(&s.p, c.mode), IJL_OK);
      // The ramp's rows keep their order: the top row darkest, the last row lightest.
      EXPECT_LT(out[0], out[static_cast<size_t>(c.height - 1) * c.width * 4]);
    }
  }
}

// Block-stream channels stamp their channel number over the JFIF version;
// the library only warns about an unknown version and the picture decodes.
TEST(Ijl, ReadsAPictureWithAnUnknownJfifVersion) {
  auto jpeg = RampJpeg(6, 5);
  // The identifier follows the start marker, the APP0 marker and the segment length, 2 bytes each;
  // the version's major byte comes right after it, at 6 + 5 = 11.
  ASSERT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 5), 0);
  jpeg[11] = 3;
  Session s(jpeg);
  ASSERT_EQ(ijlRead(&s.p, IJL_JBUFF_READPARAMS), IJL_OK);
  std::vector<uint8_t> out(5 * 20);
  s.p.JPGColor = IJL_G;
  s.p.DIBColor = IJL_BGR;
  s.p.DIBChannels = 3;
  s.p.DIBPadBytes = 2;
  s.p.DIBWidth = 6;
  s.p.DIBHeight = 5;
  s.p.DIBBytes = out.data();
  s.p.DIBSizeBytes = out.size();
  EXPECT_EQ(ijlRead(&s.p, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
}

TEST(Ijl, RefusesInconsistentRequestsWithoutWriting) {
  const auto jpeg = RampJpeg(6, 5);
  std::vector<uint8_t> out(5 * 20, 0xAB);
  // Fills in a request that matches the picture, so that each case below fails for what it spoils
  // alone.
  auto prepared = [&](Session& s) {
    EXPECT_EQ(ijlRead(&s.p, IJL_JBUFF_READPARAMS), IJL_OK);
    s.p.JPGColor = IJL_G;
    s.p.DIBColor = IJL_BGR;
    s.p.DIBChannels = 3;
    s.p.DIBPadBytes = 2;
    s.p.DIBWidth = 6;
    s.p.DIBHeight = -5;
    s.p.DIBBytes = out.data();
    s.p.DIBSizeBytes = out.size();
  };
  const struct {
    const char* name;
    void (*spoil)(JPEG_CORE_PROPERTIES&);
    int expected;
  } cases[] = {
      {"buffer one byte short", [](JPEG_CORE_PROPERTIES& p) { p.DIBSizeBytes -= 1; }, IJL_BUFFER_TOO_SMALL},
      {"other width", [](JPEG_CORE_PROPERTIES& p) { p.DIBWidth = 7; }, IJL_BAD_LAYOUT},
      {"other height", [](JPEG_CORE_PROPERTIES& p) { p.DIBHeight = 4; }, IJL_BAD_LAYOUT},
      {"negative padding", [](JPEG_CORE_PROPERTIES& p) { p.DIBPadBytes = -1; }, IJL_BAD_LAYOUT},
      {"colour JPEG expected", [](JPEG_CORE_PROPERTIES& p) { p.JPGColor = IJL_YCBCR; }, IJL_UNSUPPORTED},
      {"alpha output from grey",
       [](JPEG_CORE_PROPERTIES& p) {
         p.DIBColor = IJL_RGBA_FPX;
         p.DIBChannels = 4;
       },
       IJL_UNSUPPORTED},
      {"no output", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, IJL_BAD_PROPERTIES},
      {"no input", [](JPEG_CORE_PROPERTIES& p) { p.JPGSizeBytes = 0; }, IJL_BAD_PROPERTIES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(jpeg);
    prepared(s);
    c.spoil(s.p);
    EXPECT_EQ(ijlRead(&s.p, IJL_JBUFF_READWHOLEIMAGE), c.expected);
    // One buffer serves all the cases, so a write to its first byte by any of them shows.
    EXPECT_EQ(out[0], 0xAB);
  }
  Session s(jpeg);
  EXPECT_EQ(ijlRead(&s.p, 2), IJL_BAD_MODE);
  // Has its input but did not go through ijlInit, so the read fails for that alone, while ijlFree
  // still accepts it.
  JPEG_CORE_PROPERTIES bare;
  std::memset(&bare, 0, sizeof(bare));
  bare.JPGBytes = jpeg.data();
  bare.JPGSizeBytes = static_cast<int32_t>(jpeg.size());
  EXPECT_EQ(ijlRead(&bare, IJL_JBUFF_READPARAMS), IJL_NOT_INITIALISED);
  EXPECT_EQ(ijlFree(&bare), IJL_OK);
  EXPECT_NE(ijlInit(nullptr), IJL_OK);
}

}  // namespace
}  // namespace varnel
