/*
 * Encodes small pictures in memory, decodes them again and compares pixels, header fields and
 * result codes. Decode presets the outputs with marker values, so that both an overrun and a write
 * on failure can be seen. Lossless streams are compared byte for byte with their source; damaged,
 * oversized or falsely declared ones must be refused. The test of memory use runs the decoder in a
 * child process, and another runs one decoder in each of several threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/ResidentMemory.h"
#include "platform/codec/J2KDecode.h"
#include "platform/codec/J2KDecoder.h"
#include "platform/codec/J2KEncoder.h"
#include "tests/support/ChildResources.h"

namespace varnel {
namespace {

// A top-down BGRX picture whose every pixel differs from its neighbours, with
// bright and dark 8-pixel blocks along rows 0..2 like a camera code.
std::vector<uint8_t> Pattern(int w, int h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 4];
      q[0] = static_cast<uint8_t>(x * 7 + y);
      q[1] = static_cast<uint8_t>(y * 5 + 3);
      q[2] = static_cast<uint8_t>(x ^ y);
      // The decoder leaves this byte 0, so the source must too for the whole-buffer compares.
      q[3] = 0;
      // Overwrites the colours: columns 0..7 black, 8..15 white, and so on.
      if (y < 3) q[0] = q[1] = q[2] = ((x / 8) % 2) ? 255 : 0;
    }
  return p;
}

// width and height start at -1, which no picture can have, so an untouched output can be told from
// a written one.
struct Decoded {
  int result = 0;
  int width = -1;
  int height = -1;
  BITMAPINFO info{};
  std::vector<uint8_t> pixels;
};

// destinationSize is both the buffer's real size and the limit told to the decoder, so a decoder
// that broke the limit would leave the vector's bounds.
Decoded Decode(J2KDecoder& decoder, const std::vector<uint8_t>& stream, size_t destinationSize = kJ2KDestinationBytes) {
  Decoded d;
  std::memset(&d.info, 0xEE, sizeof(d.info));
  d.pixels.assign(destinationSize, 0xAB);
  d.result = decoder.DecodeBuf(stream.data(), static_cast<int>(stream.size()), d.pixels.data(), d.width, d.height,
                               &d.info, destinationSize);
  return d;
}

TEST(J2KDecoder, LosslessColourPictureComesOutTopDownBgrx) {
  const int w = 37, h = 21;
  const auto source = Pattern(w, h);
  const auto stream = EncodeJ2K(source.data(), w, h, 0);
  ASSERT_FALSE(stream.empty());
  J2KDecoder decoder;
  const Decoded d = Decode(decoder, stream);
  ASSERT_EQ(d.result, kJ2KOk);
  EXPECT_EQ(d.width, w);
  EXPECT_EQ(d.height, h);
  const BITMAPINFOHEADER& hd = d.info.bmiHeader;
  EXPECT_EQ(hd.biSize, 40u);
  EXPECT_EQ(hd.biWidth, w);
  EXPECT_EQ(hd.biHeight, -h);
  EXPECT_EQ(hd.biPlanes, 1);
  EXPECT_EQ(hd.biBitCount, 32);
  EXPECT_EQ(hd.biCompression, BI_RGB);
  EXPECT_EQ(hd.biSizeImage, static_cast<uint32_t>(w * h * 4));
  EXPECT_EQ(hd.biClrUsed, 0u);
  // Was 0xEE before the call, so the decoder has to clear the colour entry itself.
  EXPECT_EQ(d.info.bmiColors[0].rgbRed, 0);
  // Memory row 0 is the top row: the code rows read back exactly.
  EXPECT_EQ(0, std::memcmp(d.pixels.data(), source.data(), source.size()));
  // The buffer is larger than the picture's 37 * 21 * 4 = 3108 bytes; the byte after them must
  // keep its fill.
  EXPECT_EQ(d.pixels[source.size()], 0xAB) << "wrote past the picture";
}

TEST(J2KDecoder, PaddingAfterTheEndMarkerIsIgnored) {
  // Records are 512-byte aligned: the codestream is followed by filler.
  const auto source = Pattern(16, 16);
  auto stream = EncodeJ2K(source.data(), 16, 16, 0);
  stream.resize(stream.size() + 300, 0);
  J2KDecoder decoder;
  const Decoded d = Decode(decoder, stream);
  ASSERT_EQ(d.result, kJ2KOk);
  EXPECT_EQ(0, std::memcmp(d.pixels.data(), source.data(), source.size()));
}

TEST(J2KDecoder, GreyPlanesOfAnyPrecisionBecomeEqualColourBytes) {
  struct Case {
    int prec;
    bool sgnd;
    int32_t sample;
    uint8_t expected;
  };
  // Signed samples are moved up by half their range first: at 8 bits -128 gives 0 and 127 gives
  // 255, and at 16 bits 0 lands in the middle, at 128. Full scale has to reach 255 below 8 bits
  // too: 15 at 4 bits gives 255, where a shift by 4 would stop at 240.
  const Case cases[] = {
      {8, false, 77, 77},  {12, false, 4095, 255}, {12, false, 2048, 128}, {8, true, -128, 0}, {8, true, 127, 255},
      {4, false, 15, 255}, {4, false, 0, 0},       {1, false, 1, 255},     {16, true, 0, 128},
  };
  J2KDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "prec " << c.prec << " sgnd " << c.sgnd << " sample " << c.sample);
    J2KPlane plane;
    plane.prec = c.prec;
    plane.sgnd = c.sgnd;
    plane.samples.assign(8 * 4, c.sample);
    const auto stream = EncodeJ2KPlanes({plane}, 8, 4);
    ASSERT_FALSE(stream.empty());
    const Decoded d = Decode(decoder, stream);
    ASSERT_EQ(d.result, kJ2KOk);
    for (int i = 0; i < 8 * 4; ++i) {
      ASSERT_EQ(d.pixels[i * 4 + 0], c.expected);
      ASSERT_EQ(d.pixels[i * 4 + 1], c.expected);
      ASSERT_EQ(d.pixels[i * 4 + 2], c.expected);
      ASSERT_EQ(d.pixels[i * 4 + 3], 0);
    }
  }
}

TEST(J2KDecoder, SubsampledYccBecomesRgb) {
  // Odd size, chroma at half resolution both ways; a flat orange with a
  // blue right half in the chroma planes.
  const int w = 17, h = 9, cw = 9, ch = 5;
  J2KPlane y, cb, cr;
  y.samples.assign(w * h, 0);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) y.samples[r * w + x] = x < 8 ? 143 : 66;
  // Each chroma sample covers 2 x 2 pixels, so 17 x 9 needs 9 x 5 samples, rounded up.
  cb.dx = cb.dy = cr.dx = cr.dy = 2;
  cb.samples.assign(cw * ch, 0);
  cr.samples.assign(cw * ch, 0);
  for (int r = 0; r < ch; ++r)
    for (int x = 0; x < cw; ++x) {
      // The chroma edge at sample 4 is pixel column 8, the same as the edge in y, so no pixel
      // mixes the two colours.
      cb.samples[r * cw + x] = x < 4 ? 64 : 215;  // orange (230,120,30) | blue (20,60,220)
      cr.samples[r * cw + x] = x < 4 ? 190 : 95;
    }
  J2KEncodeOptions lossless;
  const auto stream = EncodeJ2KPlanes({y, cb, cr}, w, h, lossless);
  ASSERT_FALSE(stream.empty());
  J2KDecoder decoder;
  const Decoded d = Decode(decoder, stream);
  ASSERT_EQ(d.result, kJ2KOk);
  // Pixels are stored blue, green, red. The tolerance covers the rounding of the YCbCr values to
  // whole numbers.
  auto near = [&](int x, int r, int red, int green, int blue) {
    const uint8_t* p = &d.pixels[(static_cast<size_t>(r) * w + x) * 4];
    EXPECT_NEAR(p[2], red, 3) << x << "," << r;
    EXPECT_NEAR(p[1], green, 3) << x << "," << r;
    EXPECT_NEAR(p[0], blue, 3) << x << "," << r;
  };
  near(0, 0, 230, 120, 30);
  // Columns 7 and 8 touch the edge from either side: 7 / 2 = 3 is the last orange sample and 8 / 2
  // = 4 the first blue one, so chroma blended across the edge would miss the tolerance.
  near(7, 8, 230, 120, 30);
  near(8, 0, 20, 60, 220);
  near(16, 8, 20, 60, 220);  // last column and row map to the last chroma sample
}

TEST(J2KDecoder, RefusesPicturesLargerThanTheDestinationWithoutWriting) {
  J2KDecoder decoder;
  auto flat = [](int w, int h) {
    J2KPlane plane;
    plane.samples.assign(static_cast<size_t>(w) * h, 100);
    return EncodeJ2KPlanes({plane}, w, h, {});
  };
  // 768 x 768 x 4 is exactly the edit work buffer; one more column is not.
  const auto fits = flat(768, 768);
  const auto tooWide = flat(769, 768);
  ASSERT_FALSE(fits.empty());
  ASSERT_FALSE(tooWide.empty());
  EXPECT_EQ(Decode(decoder, fits).result, kJ2KOk);
  Decoded d = Decode(decoder, tooWide);
  EXPECT_EQ(d.result, kJ2KTooLarge);
  EXPECT_EQ(d.width, -1);
  EXPECT_EQ(d.info.bmiHeader.biSize, 0xEEEEEEEEu);
  EXPECT_EQ(d.pixels[0], 0xAB);

  const auto small = flat(16, 16);
  EXPECT_EQ(Decode(decoder, small, 16 * 16 * 4).result, kJ2KOk);
  // One byte below the 1024 the picture needs: the limit is the size passed in, not a fixed one.
  d = Decode(decoder, small, 16 * 16 * 4 - 1);
  EXPECT_EQ(d.result, kJ2KTooLarge);
  EXPECT_EQ(d.pixels[0], 0xAB);
}

// Offsets in a codestream: SOC, then SIZ's marker, length and capabilities.
constexpr size_t kXsiz = 8, kYsiz = 12, kXTsiz = 24, kYTsiz = 28, kCsiz = 40;

// Codestream fields are stored high byte first, so the shifts run 24, 16, 8, 0. The caller makes
// sure that four bytes exist from at on.
void PutBig32(std::vector<uint8_t>& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A header's claims are judged before the library sets up a state for them:
// once, a picture that claimed 65535 x 65535 in the tiles of a 352 x 288
// picture took half a gigabyte to refuse, and one of 720 x 720 in 4 x 4
// tiles was decoded after 400 MB of tile state.
TEST(J2KDecoder, RefusesDeclaredSizesBeyondItsRecordBeforeSettingThemUp) {
  J2KPlane plane;
  plane.samples.assign(352 * 288, 90);
  const auto good = EncodeJ2KPlanes({plane, plane, plane}, 352, 288, {});
  ASSERT_GT(good.size(), kCsiz);
  ASSERT_EQ(good[kCsiz] << 8 | good[kCsiz + 1], 3);
  // Changes only the four size fields of a good stream; its length and everything after the marker
  // stay as they were.
  const auto declaring = [&](uint32_t w, uint32_t h, uint32_t tileW, uint32_t tileH) {
    auto s = good;
    PutBig32(s, kXsiz, w);
    PutBig32(s, kYsiz, h);
    PutBig32(s, kXTsiz, tileW);
    PutBig32(s, kYTsiz, tileH);
    return s;
  };
  auto components = good;
  // Three components give a marker length of 38 + 3 * 3 = 47; 200 would need 638.
  components[kCsiz + 1] = 200;  // the marker's length still says three
  // The first two claims are too big for the destination whatever their tiles. 720 x 720 x 4 bytes
  // would fit it, so there the tile count decides: 180 * 180 = 32400 tiles need at least 14 bytes
  // each, 453600 in all, more than the stream has. A tile size of zero has to be caught before
  // anything divides by it.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
  } cases[] = {
      {"65535 x 65535", declaring(65535, 65535, 352, 288), kJ2KTooLarge},
      {"40000 x 40000", declaring(40000, 40000, 352, 288), kJ2KTooLarge},
      {"720 x 720 in 4 x 4 tiles", declaring(720, 720, 4, 4), kJ2KHeaderError},
      {"one tile a pixel", declaring(352, 288, 1, 1), kJ2KHeaderError},
      {"no tile size", declaring(352, 288, 0, 0), kJ2KHeaderError},
      {"more components than the marker holds", components, kJ2KHeaderError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    J2KDecoder decoder;
    // Subtracted from the child's peak, so that memory this process already holds is not blamed on
    // the decode.
    const long before = ResidentKilobytes();
    const test::ChildResources child = test::RunInChild([&] {
      J2KDecoder inChild;
      return Decode(inChild, c.bytes).result == c.result ? 0 : 1;
    });
    // gtest evaluates the streamed part only on failure, so a passing case does not decode in this
    // process.
    EXPECT_EQ(child.status, 0) << "result " << Decode(decoder, c.bytes).result;
    EXPECT_LT(child.peakResidentKb - before, 32 * 1024);
  }
  J2KDecoder decoder;
  EXPECT_EQ(Decode(decoder, good).result, kJ2KOk);
  // Four tiles the bytes could carry are the library's to judge.
  EXPECT_NE(Decode(decoder, declaring(352, 288, 176, 144)).result, kJ2KHeaderError);
}

// A fourth plane (alpha) is neither decoded nor shown; the first three are.
TEST(J2KDecoder, ShowsTheFirstThreeOfFourPlanes) {
  const int w = 24, h = 16;
  std::vector<J2KPlane> planes(4);
  for (int k = 0; k < 4; ++k) {
    planes[k].samples.resize(static_cast<size_t>(w) * h);
    // A different step per plane, 3, 4, 5 and 6, so that swapped planes cannot pass.
    for (size_t i = 0; i < planes[k].samples.size(); ++i)
      planes[k].samples[i] = static_cast<int32_t>((i * (k + 3)) & 255);
  }
  J2KEncodeOptions lossless;
  lossless.mct = false;
  const auto stream = EncodeJ2KPlanes(planes, w, h, lossless);
  ASSERT_FALSE(stream.empty());
  J2KDecoder decoder;
  const Decoded d = Decode(decoder, stream);
  ASSERT_EQ(d.result, kJ2KOk);
  for (size_t i = 0; i < planes[0].samples.size(); ++i) {
    ASSERT_EQ(d.pixels[i * 4 + 2], planes[0].samples[i]) << i;
    ASSERT_EQ(d.pixels[i * 4 + 1], planes[1].samples[i]) << i;
    ASSERT_EQ(d.pixels[i * 4 + 0], planes[2].samples[i]) << i;
  }
}

TEST(J2KDecoder, DamagedStreamsFailWithoutTouchingTheOutputs) {
  const auto source = Pattern(40, 30);
  const auto good = EncodeJ2K(source.data(), 40, 30, 8);
  ASSERT_GT(good.size(), 200u);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  std::vector<uint8_t> garbage(500);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint8_t> jp2Signature = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
  // Cutting the last 2 bytes removes only the end marker: a stream with all its tile data but no
  // proper end is refused too.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"start of codestream only", {0xFF, 0x4F}},
      {"main header cut", cut(20)},
      {"tile data cut in half", cut(good.size() / 2)},
      {"end marker missing", cut(good.size() - 2)},
      {"garbage", garbage},
      {"JP2 box instead of codestream", jp2Signature},
  };
  J2KDecoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(decoder, c.bytes);
    EXPECT_NE(d.result, kJ2KOk);
    EXPECT_EQ(d.width, -1);
    EXPECT_EQ(d.height, -1);
    EXPECT_EQ(d.info.bmiHeader.biSize, 0xEEEEEEEEu);
  }
  int w = -1, h = -1;
  BITMAPINFO info{};
  std::vector<uint8_t> out(64);
  EXPECT_NE(decoder.DecodeBuf(good.data(), 0, out.data(), w, h, &info), kJ2KOk);
  EXPECT_NE(decoder.DecodeBuf(nullptr, 10, out.data(), w, h, &info), kJ2KOk);
  EXPECT_NE(decoder.DecodeBuf(good.data(), 10, out.data(), w, h, nullptr), kJ2KOk);
  // The decoder is still good after all that.
  EXPECT_EQ(Decode(decoder, good).result, kJ2KOk);
}

TEST(J2KDecoder, FlippedBytesNeverBreakMemorySafety) {
  const auto source = Pattern(48, 32);
  const auto good = EncodeJ2K(source.data(), 48, 32, 6);
  J2KDecoder decoder;
  for (size_t i = 0; i < good.size(); i += 3) {
    auto bad = good;
    bad[i] ^= static_cast<uint8_t>(0x5A + i);
    // The destination is exactly the true picture's 48 * 32 * 4 = 6144 bytes, so a write beyond it
    // leaves the vector, where a memory checker can see it.
    const Decoded d = Decode(decoder, bad, 48 * 32 * 4);
    // A changed stream may still decode, as damage in the packet data can alter pixel values
    // alone; then the size must be the true one.
    if (d.result == kJ2KOk) { EXPECT_EQ(d.info.bmiHeader.biSizeImage, 48u * 32u * 4u); }
  }
}

TEST(J2KDecoder, OneDecoderHandlesChangingSizesAndTheSharedEntryPointsWork) {
  const auto a = Pattern(20, 12);
  const auto b = Pattern(9, 31);
  const auto sa = EncodeJ2K(a.data(), 20, 12, 0);
  const auto sb = EncodeJ2K(b.data(), 9, 31, 0);
  J2KDecoder decoder;
  // The second round also goes from the tall picture back to the wide one, so state kept from
  // either size would show.
  for (int round = 0; round < 2; ++round) {
    Decoded d = Decode(decoder, sa);
    ASSERT_EQ(d.result, kJ2KOk);
    EXPECT_EQ(0, std::memcmp(d.pixels.data(), a.data(), a.size()));
    d = Decode(decoder, sb);
    ASSERT_EQ(d.result, kJ2KOk);
    EXPECT_EQ(0, std::memcmp(d.pixels.data(), b.data(), b.size()));
  }

  EXPECT_EQ(J2K_Initialize(), 1);
  std::vector<uint8_t> out(kJ2KDestinationBytes);
  auto copy = sb;
  int w = 0, h = 0;
  BITMAPINFO info{};
  ASSERT_EQ(J2K_DecodeBuf(copy.data(), static_cast<int>(copy.size()), out.data(), w, h, &info), 1);
  EXPECT_EQ(info.bmiHeader.biHeight, -31);
  EXPECT_EQ(0, std::memcmp(out.data(), b.data(), b.size()));
}

TEST(J2KDecoder, DecodersOnSeparateThreadsDoNotInterfere) {
  const auto source = Pattern(64, 48);
  const auto stream = EncodeJ2K(source.data(), 64, 48, 0);
  // Each thread counts in its own element and only reads source and stream, so no lock is needed;
  // the counts are read after the joins.
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      J2KDecoder decoder;
      for (int i = 0; i < 10; ++i) {
        const Decoded d = Decode(decoder, stream, 64 * 48 * 4);
        if (d.result != kJ2KOk || std::memcmp(d.pixels.data(), source.data(), source.size())) ++failures[t];
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// The area decode gives exactly the whole decode's pixels there (a camera
// code read from it is the whole picture's), lossy or not; the reduced decode
// gives each side rounded up and falls back to the levels the codestream has.
TEST(J2KDecoder, AreaAndReducedDecodes) {
  const int w = 200, h = 67;
  const auto source = Pattern(w, h);
  // 0 gives a lossless stream and 12 a lossy one, where the area must match the whole decode and
  // not the source.
  for (const float rate : {0.0f, 12.0f}) {
    SCOPED_TRACE(rate);
    const auto stream = EncodeJ2K(source.data(), w, h, rate);
    ASSERT_FALSE(stream.empty());
    J2KDecoder decoder;
    const Decoded whole = Decode(decoder, stream);
    ASSERT_EQ(whole.result, kJ2KOk);

    // right and bottom are exclusive: this is columns 70..130 of row 1 alone.
    const int left = 70, top = 1, right = 131, bottom = 2;
    // The area decode fills whole rows from the top of the picture down to bottom, here 200 * 2 *
    // 4 = 1600 bytes, and not just the area.
    std::vector<uint8_t> rows(static_cast<size_t>(w) * bottom * 4, 0xAB);
    int width = 0, height = 0;
    ASSERT_EQ(decoder.DecodeArea(stream.data(), static_cast<int>(stream.size()), left, top, right, bottom, rows.data(),
                                 rows.size(), width, height),
              kJ2KOk);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    for (int y = 0; y < bottom; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t at = (static_cast<size_t>(y) * w + x) * 4;
        // Pixels outside the area must come back as 0 and not as the 0xAB fill, row 0 included.
        const bool inside = y >= top && x >= left && x < right;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(rows[at + k], inside ? whole.pixels[at + k] : 0) << x << "," << y;
      }

    // Sides are divided by 2 to the power got and rounded up: 67 gives 34, then 17. Asking for 9
    // gets the 5 levels present, so 200 / 32 = 6.25 becomes 7 and 67 / 32 becomes 3.
    const struct { int asked, got, width, height; } reductions[] = {{1, 1, 100, 34}, {2, 2, 50, 17}, {9, 5, 7, 3}};
    for (const auto& r : reductions) {
      std::vector<uint8_t> small(kJ2KDestinationBytes);
      BITMAPINFO info{};
      int reduced = -1;
      ASSERT_EQ(decoder.DecodeReduced(stream.data(), static_cast<int>(stream.size()), r.asked, small.data(), width,
                                      height, &info, small.size(), &reduced),
                kJ2KOk);
      EXPECT_EQ(reduced, r.got);
      EXPECT_EQ(width, r.width);
      EXPECT_EQ(height, r.height);
      EXPECT_EQ(info.bmiHeader.biHeight, -r.height);
    }
  }
}

}  // namespace
}  // namespace varnel
