/*
 * Encodes small JPEG pictures in memory, passes them through CImageCodec whole or damaged, and
 * checks the pixels, the picture description and the memory around them. Decode fills its outputs
 * with marker values before the call, so a test can tell what the codec wrote from what it left
 * alone; ExpectUntouched relies on that after a refusal. One codec often serves several pictures
 * in a row, because its last description and its staging buffer carry over between calls. JPEG is
 * lossy, so colours are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <optional>
#include <vector>

#include "display/CImageCodec.h"
#include "platform/codec/JpegEncoder.h"

namespace varnel {
namespace {

using Bytes = std::vector<uint8_t>;

// Top half one colour, bottom half another, as top-down BGR rows.
Bytes TwoBands(int w, int h, const uint8_t top[3], const uint8_t bottom[3]) {
  // The rows are packed without padding, w * 3 bytes each. For an odd height the bottom band gets
  // the extra row: of 3 rows one is top and two are bottom, and a picture of one row is all
  // bottom.
  Bytes p(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(&p[(static_cast<size_t>(y) * w + x) * 3], y < h / 2 ? top : bottom, 3);
  return p;
}

// The colours are in BGR order, so {0, 0, 255} is red. Sampling 4:4:4 keeps the colour at full
// resolution, so that the red and blue bands don't mix in shared chroma samples where they meet.
Bytes ColourJpeg(int w, int h, int quality = 90) {
  const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  const Bytes p = TwoBands(w, h, red, blue);
  JpegEncodeOptions o;
  o.quality = quality;
  o.sampling = JpegSampling::S444;
  return EncodeJpeg(p.data(), w, h, w * 3, JpegPixels::Bgr, o);
}

// The sizes start at -1, which no decoded picture can have.
struct Output {
  bool ok = false;
  int32_t width = -1;
  int32_t height = -1;
  BITMAPINFO info{};
  Bytes pixels;
};

// destinationSize is both the size of the buffer and the limit told to the codec. With the default
// the buffer is larger than the small pictures used here, and the 0xAB after the last row shows a
// write that went too far.
Output Decode(CImageCodec& codec, const Bytes& jpeg, size_t destinationSize = CImageCodec::kDestinationBytes) {
  Output o;
  std::memset(&o.info, 0xEE, sizeof(o.info));
  o.pixels.assign(destinationSize, 0xAB);
  o.ok = codec.DecodeJpeg(jpeg.data(), static_cast<int32_t>(jpeg.size()), o.pixels.data(), o.width, o.height, o.info,
                          destinationSize);
  return o;
}

// The pixels are left out, since a stream may fail after decoding has begun. Tests that require a
// refusal before any write check pixels[0] themselves.
void ExpectUntouched(const Output& o) {
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.width, -1);
  EXPECT_EQ(o.height, -1);
  EXPECT_EQ(o.info.bmiHeader.biSize, 0xEEEEEEEEu);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// Takes the bytes from up to but not including to, so Slice(jpeg, 1, n) drops the first byte.
Bytes Slice(const Bytes& b, size_t from, size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

TEST(CImageCodec, StartsWithItsDefaultPictureDescriptionAndStagingBuffer) {
  CImageCodec codec;
  const BITMAPINFOHEADER& h = codec.Info().bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 320);
  EXPECT_EQ(h.biHeight, 240);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  // Joined with OR, the fields give 0 only when each of them is 0.
  EXPECT_EQ(h.biCompression | h.biSizeImage | h.biClrUsed | h.biClrImportant, 0u);
  EXPECT_EQ(h.biXPelsPerMeter | h.biYPelsPerMeter, 0);
  EXPECT_EQ(codec.StagingCapacity(), 655'360u);
}

TEST(CImageCodec, RepairsStartAndEndMarkers) {
  const Bytes jpeg = ColourJpeg(16, 8);
  ASSERT_GE(jpeg.size(), 30u);
  // The cases below cut the stream at fixed offsets, so its layout is settled first: the start
  // marker FF D8, then the JFIF segment's FF E0.
  ASSERT_EQ(Slice(jpeg, 0, 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
  const size_t n = jpeg.size();
  const Bytes body = Slice(jpeg, 0, n - 2);
  const Bytes eoi = {0xFF, 0xD9};
  // The JFIF segment is 2 + 16 bytes after the start marker.
  const Bytes noApp0 = Cat({Slice(jpeg, 0, 2), Slice(jpeg, 20, n)});
  ASSERT_EQ(Slice(noApp0, 0, 4), (Bytes{0xFF, 0xD8, 0xFF, 0xDB}));

  // The repair accepts the start marker one byte early, one byte late or two bytes late, and adds
  // a missing end marker. A single 00 in front is refused, though two spare bytes are skipped. Six
  // bytes are enough to be repaired but hold no picture, so there the decoder fails instead of the
  // repair.
  const struct {
    const char* name;
    Bytes input;
    std::optional<Bytes> repaired;  // nullopt: refused
    bool decodes;
  } cases[] = {
      {"intact", jpeg, jpeg, true},
      {"one spare leading FF", Cat({{0xFF}, jpeg}), jpeg, true},
      {"leading FF missing", Slice(jpeg, 1, n), jpeg, true},
      {"two spare leading bytes", Cat({{0x12, 0x00}, jpeg}), jpeg, true},
      {"end marker missing", body, jpeg, true},
      {"leading FF and end marker missing", Slice(jpeg, 1, n - 2), jpeg, true},
      {"no JFIF segment", noApp0, noApp0, true},
      {"starts with 00", Cat({{0x00}, jpeg}), std::nullopt, false},
      {"FF 00 is no marker", Cat({{0xFF, 0x00}, Slice(jpeg, 2, n)}), std::nullopt, false},
      {"five bytes", Slice(jpeg, 0, 5), std::nullopt, false},
      {"six bytes", Slice(jpeg, 0, 6), Cat({Slice(jpeg, 0, 6), eoi}), false},
  };
  CImageCodec reference;
  const Output expected = Decode(reference, jpeg);
  ASSERT_TRUE(expected.ok);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CImageCodec codec;
    int32_t length = static_cast<int32_t>(c.input.size());
    // length goes in as the input's size and comes back as the repaired size; on a refusal it
    // keeps its value.
    const uint8_t* staged = codec.NormaliseJpeg(c.input.data(), length);
    if (!c.repaired) {
      EXPECT_EQ(staged, nullptr);
      EXPECT_EQ(length, static_cast<int32_t>(c.input.size()));
    } else {
      ASSERT_NE(staged, nullptr);
      EXPECT_EQ(Bytes(staged, staged + length), *c.repaired);
    }
    // Decodes the unrepaired input, so DecodeJpeg has to make the same repair itself. The result
    // must match the intact picture byte for byte.
    const Output o = Decode(codec, c.input);
    if (c.decodes) {
      ASSERT_TRUE(o.ok);
      EXPECT_EQ(0, std::memcmp(o.pixels.data(), expected.pixels.data(), expected.info.bmiHeader.biSizeImage));
    } else {
      ExpectUntouched(o);
      if (!c.repaired) { EXPECT_EQ(o.pixels[0], 0xAB); }
    }
  }
}

// Rows are padded to a multiple of four bytes: 702 pixels take 2106 bytes and become 2108, 5 take
// 15 and become 16, and 1 takes 3 and becomes 4. 720 pixels take 2160 and need no padding.
TEST(CImageCodec, ColourPicturesAreBottomUpBgrWithPaddedRows) {
  const struct {
    int w, h;
    uint32_t rowBytes;
  } cases[] = {{720, 288, 2160}, {702, 288, 2108}, {5, 3, 16}, {1, 1, 4}};
  CImageCodec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const Output o = Decode(codec, ColourJpeg(c.w, c.h));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.width, c.w);
    EXPECT_EQ(o.height, c.h);
    const BITMAPINFOHEADER& h = o.info.bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.w);
    EXPECT_EQ(h.biHeight, c.h);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, c.rowBytes * c.h);
    // The codec keeps the description of the picture it decoded last, and the caller gets the same
    // one.
    EXPECT_EQ(0, std::memcmp(&o.info, &codec.Info(), sizeof(BITMAPINFO)));
    const uint32_t pad = c.rowBytes - c.w * 3;
    for (int r = 0; r < c.h; ++r) {
      const uint8_t* row = &o.pixels[r * c.rowBytes];
      // Memory row 0 is the bottom of the picture: the blue band.
      const bool blue = r < c.h - c.h / 2;
      // Byte 0 is blue and byte 2 red. Of the 5 x 3 picture, memory rows 0 and 1 are blue and row
      // 2 is red; the single row of 1 x 1 is blue.
      EXPECT_NEAR(row[0], blue ? 255 : 0, 8) << "row " << r;
      EXPECT_NEAR(row[2], blue ? 0 : 255, 8) << "row " << r;
      // The buffer held 0xAB before, so zeros here mean that the codec writes the padding too.
      for (uint32_t k = 0; k < pad; ++k) ASSERT_EQ(row[c.w * 3 + k], 0) << "pad of row " << r;
    }
    EXPECT_EQ(o.pixels[c.rowBytes * c.h], 0xAB) << "wrote past the picture";
  }
}

TEST(CImageCodec, TheDisplaysDecodeIsTopDownBgrxForGreyAndColour) {
  CImageCodec codec;
  Bytes grey(7 * 4, 200);
  JpegEncodeOptions g;
  g.sampling = JpegSampling::Grey;
  g.quality = 100;
  const struct {
    const char* name;
    Bytes jpeg;
    int w, h;
  } cases[] = {{"colour", ColourJpeg(5, 4), 5, 4},
               {"grey", EncodeJpeg(grey.data(), 7, 4, 7, JpegPixels::Grey, g), 7, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes pixels(CImageCodec::kDestinationBytes, 0xAB);
    int32_t w = 0, h = 0;
    BITMAPINFO info{};
    ASSERT_TRUE(
        codec.DecodeJpegTopDown32(c.jpeg.data(), static_cast<int32_t>(c.jpeg.size()), pixels.data(), w, h, info));
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    // A negative height is how a DIB says that its first row in memory is the top one.
    EXPECT_EQ(info.bmiHeader.biHeight, -c.h) << "top-down";
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<uint32_t>(c.w * c.h * 4));
    // Rows of w pixels, four bytes each, no padding; the top row first.
    const uint8_t* top = &pixels[0];
    // The start of the last row: for the 5 x 4 picture 5 * 4 * 3 = byte 60.
    const uint8_t* bottom = &pixels[static_cast<size_t>(c.w) * 4 * (c.h - 1)];
    if (std::string(c.name) == "colour") {
      EXPECT_NEAR(top[2], 255, 8);
      EXPECT_NEAR(top[0], 0, 8);
      EXPECT_NEAR(bottom[0], 255, 8);
      EXPECT_NEAR(bottom[2], 0, 8);
    } else {
      EXPECT_NEAR(bottom[0], 200, 4);
      EXPECT_EQ(bottom[0], bottom[2]);
    }
    EXPECT_EQ(pixels[static_cast<size_t>(c.w) * c.h * 4], 0xAB) << "wrote past the picture";
  }
}

TEST(CImageCodec, GreyJpegGivesEqualColourBytes) {
  const int w = 9, h = 4;
  Bytes grey(w * h);
  // The 36 pixels run from 0 to 35 * 7 = 245, so the values don't wrap and each position has its
  // own level, which shows rows or columns out of place.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 7);
  JpegEncodeOptions o;
  o.sampling = JpegSampling::Grey;
  o.quality = 100;
  CImageCodec codec;
  const Output d = Decode(codec, EncodeJpeg(grey.data(), w, h, w, JpegPixels::Grey, o));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.info.bmiHeader.biBitCount, 24);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      // A row of 9 pixels takes 27 bytes and is padded to 28.
      const uint8_t* p = &d.pixels[r * 28 + x * 3];
      ASSERT_EQ(p[0], p[1]);
      ASSERT_EQ(p[1], p[2]);
      // Bottom-up: memory row r is picture row h - 1 - r.
      EXPECT_NEAR(p[0], grey[(h - 1 - r) * w + x], 4);
    }
}

TEST(CImageCodec, FourChannelJpegGivesPremultipliedBgra) {
  // Ink = 255 - colour; the fourth channel carries the alpha.
  const int w = 8, h = 8;
  const uint8_t r = 200, g = 100, b = 60, a = 128;
  Bytes cmyk;
  for (int i = 0; i < w * h; ++i) cmyk.insert(cmyk.end(), {uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), a});
  JpegEncodeOptions o;
  o.quality = 100;
  o.sampling = JpegSampling::S444;
  CImageCodec codec;
  const Output d = Decode(codec, EncodeJpeg(cmyk.data(), w, h, w * 4, JpegPixels::Cmyk, o));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.info.bmiHeader.biBitCount, 32);
  EXPECT_EQ(d.info.bmiHeader.biSizeImage, static_cast<uint32_t>(w * h * 4));
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* p = &d.pixels[i * 4];
    // Each colour is scaled by the alpha as (c * a + 1) >> 8. With an alpha of 128, blue 60
    // becomes 7681 >> 8 = 30, green 100 becomes 50 and red 200 becomes 100.
    EXPECT_NEAR(p[0], (b * a + 1) >> 8, 2);
    EXPECT_NEAR(p[1], (g * a + 1) >> 8, 2);
    EXPECT_NEAR(p[2], (r * a + 1) >> 8, 2);
    EXPECT_NEAR(p[3], a, 2);
  }
}

// The first pixel's 30 moves from byte 2 to byte 0 and becomes (30 * 255 + 1) >> 8 = 29, so even
// full alpha takes one off. Alpha 0 clears the colour, and 7 at alpha 1 gives 8 >> 8 = 0. The
// alpha byte itself stays as it is.
TEST(CImageCodec, PremultiplyAlphaSwapsRedAndBlueAndScales) {
  uint8_t pixels[] = {10, 20, 30, 255, 10, 20, 30, 0, 255, 128, 1, 128, 7, 7, 7, 1};
  CImageCodec::PremultiplyAlpha(pixels, 2, 2);
  const uint8_t expected[] = {29, 19, 9, 255, 0, 0, 0, 0, 0, 64, 127, 128, 0, 0, 0, 1};
  EXPECT_EQ(0, std::memcmp(pixels, expected, sizeof(pixels)));
}

// Full-size television pictures are decoded (a pixel limit once refused
// 720 x 480); a side beyond any recorder's and a destination too small are not.
TEST(CImageCodec, DecodesFullSizePicturesAndRefusesOnlyWhatCannotBeRightBeforeWriting) {
  CImageCodec codec;
  for (int height : {288, 480, 576}) {
    const Output o = Decode(codec, ColourJpeg(720, height));
    ASSERT_TRUE(o.ok) << height;
    EXPECT_EQ(o.info.bmiHeader.biHeight, height);
    EXPECT_EQ(o.info.bmiHeader.biSizeImage, 720u * 3 * height);
  }
  // One pixel wider than the limit. The codec's own description must still be that of the 576-row
  // picture before it, so a refusal may not touch that either.
  const Output wide = Decode(codec, ColourJpeg(CImageCodec::kMaxSide + 1, 8));
  ExpectUntouched(wide);
  EXPECT_EQ(wide.pixels[0], 0xAB);
  EXPECT_EQ(codec.Info().bmiHeader.biHeight, 576) << "a refused picture replaced the last one";

  const Bytes small = ColourJpeg(5, 3);
  // The 5 x 3 picture needs three rows of 16 bytes. Exactly 48 are enough, and 47 are refused
  // before the first byte is written.
  EXPECT_TRUE(Decode(codec, small, 16 * 3).ok);
  const Output cramped = Decode(codec, small, 16 * 3 - 1);
  ExpectUntouched(cramped);
  EXPECT_EQ(cramped.pixels[0], 0xAB);
}

TEST(CImageCodec, StagingBufferGrowsToTheLargestStreamAndNeverShrinks) {
  const Bytes jpeg = ColourJpeg(16, 16);
  // Filler after the end marker, then the stream's own end marker again.
  Bytes large = jpeg;
  // The stream comes to exactly 700,000 bytes and ends in its own end marker. The buffer grows to
  // 700,004, four more than the stream, and the small picture decoded afterwards leaves it at that
  // size.
  large.resize(700'000 - 2, 0);
  large.insert(large.end(), {0xFF, 0xD9});
  CImageCodec codec;
  EXPECT_TRUE(Decode(codec, jpeg).ok);
  EXPECT_EQ(codec.StagingCapacity(), 655'360u);
  EXPECT_TRUE(Decode(codec, large).ok);
  EXPECT_EQ(codec.StagingCapacity(), 700'004u);
  EXPECT_TRUE(Decode(codec, jpeg).ok);
  EXPECT_EQ(codec.StagingCapacity(), 700'004u);
}

TEST(CImageCodec, DamagedStreamsAreRefusedOrDecodedWithinBounds) {
  const Bytes jpeg = ColourJpeg(40, 24, 75);
  CImageCodec codec;
  // Cut inside the header: nothing to show.
  for (size_t n : {6u, 12u, 30u, 100u}) {
    SCOPED_TRACE(n);
    const Output o = Decode(codec, Slice(jpeg, 0, n));
    ExpectUntouched(o);
  }
  // Cut inside the picture data: the end marker is restored and the
  // missing part filled in by the decoder.
  const Output cut = Decode(codec, Slice(jpeg, 0, jpeg.size() - 40));
  // A shortened picture still counts as decoded, so a caller can't tell from the result that part
  // of it was filled in.
  EXPECT_TRUE(cut.ok);
  // Flipped bytes anywhere: either outcome, never a stray write.
  const size_t picture = 24 * 120;
  // i is even and 0xA5 is odd, so the XOR value is odd and each chosen byte really changes. The
  // destination is exactly the picture's 24 rows of 120 bytes, so a damaged header that claims a
  // larger picture has to be refused.
  for (size_t i = 0; i < jpeg.size(); i += 2) {
    Bytes bad = jpeg;
    bad[i] ^= static_cast<uint8_t>(0xA5 + i);
    const Output o = Decode(codec, bad, picture);
    if (o.ok) { EXPECT_LE(o.info.bmiHeader.biSizeImage, picture); }
  }
  int32_t w = 0, h = 0;
  BITMAPINFO info{};
  // A missing destination and a missing source are both refused, the second although its length
  // says 100 bytes.
  EXPECT_FALSE(codec.DecodeJpeg(jpeg.data(), static_cast<int32_t>(jpeg.size()), nullptr, w, h, info));
  Bytes out(64);
  EXPECT_FALSE(codec.DecodeJpeg(nullptr, 100, out.data(), w, h, info));
}

}  // namespace
}  // namespace varnel
