// The capture library's files as other programs see them: ffprobe reads the
// clips, libjpeg-turbo the stills, poppler the printed pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "DisplayTestSupport.h"
#include "ExportTestSupport.h"
#include "export/CaptureLibrary.h"
#include "export/PrintLayout.h"
#include "platform/ui/GdiObjects.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::Picture;
using test::ScratchDir;

// An empty bgrx means the decoding failed. Otherwise it holds width * height * 4 bytes with no
// padding between rows, the layout MeanDifference indexes.
struct DecodedJpeg {
  int width = 0, height = 0, sampling = -1;
  std::vector<uint8_t> bgrx;
};

// Reads the header first because the buffer can only be sized once width and height are known; the
// pixels are decoded in a second call.
DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& jpeg) {
  DecodedJpeg out;
  tjhandle handle = tjInitDecompress();
  int colourspace = 0;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &out.width, &out.height, &out.sampling, &colourspace) ==
      0) {
    out.bgrx.resize(size_t(out.width) * size_t(out.height) * 4);
    // Pitch 0 means rows of exactly width * 4 bytes, and flags 0 leave the top row first, so the
    // result lines up with what GetDIBits gives through TopDown32Info. A picture that decodes only
    // in part is dropped, not compared.
    if (tjDecompress2(handle, jpeg.data(), jpeg.size(), out.bgrx.data(), out.width, 0, out.height, TJPF_BGRX, 0) != 0)
      out.bgrx.clear();
  }
  tjDestroy(handle);
  return out;
}

// The quality the luminance table was scaled for, as libjpeg scales the
// standard table (quality 50 = the table itself).
int JpegQuality(const std::vector<uint8_t>& jpeg) {
  // The 64 entries add up to 3688. A table saved at quality 90 is scaled to about 20 %, so it sums
  // to about 738; scale is then 20 and (200 - 20) / 2 gives back 90. Below quality 50 the other
  // branch applies: scale 200 gives 5000 / 200 = 25.
  static const int kStandard[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  // Starts after the two-byte start marker. The last byte read for a table is at i + 5 + 63 = i +
  // 68, so the bound keeps every read inside the file.
  for (size_t i = 2; i + 69 < jpeg.size(); ++i) {
    // FF DB opens a quantisation table segment; two length bytes follow, then a byte whose high
    // half is the precision. Only 0, one byte per entry, fits the reading below. The first such
    // table is the one measured.
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDB || (jpeg[i + 4] & 0xF0) != 0) continue;
    // The table is stored in zig-zag order; the sums do not care.
    double sum = 0, standard = 0;
    for (int k = 0; k < 64; ++k) sum += jpeg[i + 5 + k], standard += kStandard[k];
    const double scale = 100.0 * sum / standard;
    return static_cast<int>(std::lround(scale <= 100 ? (200 - scale) / 2 : 5000 / scale));
  }
  // No table found: 0 fails any lower limit a test sets on the quality.
  return 0;
}

// Mean absolute difference per colour channel, in steps of 0 to 255, over the w by h rectangle at
// (x0, y0). Both buffers must be width pixels wide with four bytes a pixel, and the rectangle must
// lie inside them, as nothing is checked here. The fourth byte of each pixel carries no colour and
// is left out.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x0, int y0, int w,
                      int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (size_t(y) * width + x) * 4 + c;
        sum += std::abs(int(a[i]) - int(b[i]));
      }
  return sum / (3.0 * w * h);
}

class CaptureLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { (void)test::TestApp(); }
  // Members are destroyed in reverse order, so the folder outlives the library that writes into
  // it. Keep it declared first.
  ScratchDir folder;
  CaptureLibrary library;
};

TEST_F(CaptureLibraryTest, AClipIsAnIndexedMotionJpegAviAtTheChosenRate) {
  ASSERT_TRUE(library.CreateNewBackupFile(folder.Path().c_str(), "CAM05_20080314_090507.avi", 12, 0));
  const std::string path = folder.Path("CAM05_20080314_090507.avi");
  uint64_t total = 0;
  for (uint32_t i = 0; i < 30; ++i) {
    // The picture changes with i and noise compresses badly, so each frame must add a good amount
    // of data. A call that only repeated or skipped a picture would not reach the 20,000 bytes
    // asked for below.
    OwnedBitmap bitmap(MakeBitmap(test::NoisePicture(352, 288, i)));
    const unsigned grown = library.CapScr2Avi({}, bitmap.Get(), 352, 288, "2008/03/14 09:05:07", 1, 4);
    EXPECT_GT(grown, 20'000u) << "frame " << i;
    total += grown;
  }
  // A picture of another size is fitted to the clip's size.
  OwnedBitmap larger(MakeBitmap(test::GreyPicture(704, 576, 90)));
  // The 31st frame. It is flat grey and compresses to little, so its size is only added to the
  // total and not held to the limit used for the noise.
  total += library.CapScr2Avi({}, larger.Get(), 704, 576, "2008/03/14 09:05:08", 1, 4);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no part of a clip is ever under a name";
  // 1 says that a clip was completed; with nothing open the same call gives 0, as the next test
  // checks.
  EXPECT_EQ(library.CapCloseAvi(), 1);
  EXPECT_EQ(library.LastPath(), path);
  EXPECT_FALSE(library.IsAviOpen());

  auto probe = test::ProbeVideo(path);
  EXPECT_EQ(probe["error"], "");
  EXPECT_EQ(probe["format.format_name"], "avi");
  EXPECT_EQ(probe["codec_name"], "mjpeg");
  // ffprobe gets this number by reading the frames, not from the header: 30 of noise and the
  // fitted one.
  EXPECT_EQ(probe["nb_read_frames"], "31");
  EXPECT_EQ(probe["r_frame_rate"], "12/1");
  EXPECT_EQ(probe["width"], "352");
  EXPECT_EQ(probe["height"], "288");
  // 31 frames at 12 a second last 2.583 s.
  EXPECT_NEAR(std::stod(probe["format.duration"]), 31.0 / 12, 0.01);
  const auto bytes = test::ReadFile(path);
  EXPECT_TRUE(test::Contains(bytes, "idx1")) << "no index: players could not seek";
  // The bytes reported are the file's growth: what is left is the index.
  EXPECT_LE(total, bytes.size());
  // An idx1 entry takes 16 bytes, so 31 frames need 496; the 4096 is room for whatever else
  // closing adds. Both sides are unsigned: if total were larger than the file, the difference
  // would wrap to a huge number and fail here too.
  EXPECT_LT(bytes.size() - total, 31 * 16 + 4096);
}

TEST_F(CaptureLibraryTest, ClosingWithoutAFileAndFailedCallsChangeNothing) {
  EXPECT_EQ(library.CapCloseAvi(), 0);
  EXPECT_EQ(library.CapCloseAvi(), 0);
  OwnedBitmap bitmap(MakeBitmap(test::GreyPicture(64, 48, 10)));
  EXPECT_EQ(library.CapScr2Avi({}, bitmap.Get(), 64, 48, "t", 1, 0), 0u) << "no file is open";
  // One byte over the 259 that the library's texts may have, used first as a file name and then as
  // a caption.
  const std::string tooLong(260, 'x');
  EXPECT_EQ(library.CreateNewBackupFile(folder.Path().c_str(), tooLong.c_str(), 10, 0), 0);
  EXPECT_EQ(library.CreateNewBackupFile(folder.Path().c_str(), "a.avi", 0, 0), 0) << "rate 0";
  EXPECT_EQ(library.CreateNewBackupFile(folder.Path("missing").c_str(), "a.avi", 10, 0), 0);
  // A file that never received a picture is not left behind empty.
  ASSERT_TRUE(library.CreateNewBackupFile(folder.Path().c_str(), "a.avi", 10, 0));
  // The caption is refused, so the clip stays open without a single frame, which is the state the
  // close below has to clear away.
  EXPECT_EQ(library.CapScr2Avi({}, bitmap.Get(), 64, 48, tooLong.c_str(), 1, 0), 0u);
  library.CapCloseAvi();
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(CaptureLibraryTest, ASecondClipOfTheSameSecondKeepsTheFirstIntact) {
  OwnedBitmap bitmap(MakeBitmap(test::NoisePicture(160, 120, 1)));
  ASSERT_TRUE(library.CreateNewBackupFile(folder.Path().c_str(), "CAM01_20080314_090507.avi", 5, 0));
  // Three pictures here and one in the second clip: the frame counts at the end tell which clip
  // ended up under which name.
  for (int i = 0; i < 3; ++i) library.CapScr2Avi({}, bitmap.Get(), 160, 120, "t", 1, 0);
  // Opening the next file completes the first.
  ASSERT_TRUE(library.CreateNewBackupFile(folder.Path().c_str(), "CAM01_20080314_090507.avi", 5, 0));
  library.CapScr2Avi({}, bitmap.Get(), 160, 120, "t", 1, 0);
  library.CapCloseAvi();
  EXPECT_EQ(test::ProbeVideo(folder.Path("CAM01_20080314_090507.avi"))["nb_read_frames"], "3");
  EXPECT_EQ(test::ProbeVideo(folder.Path("CAM01_20080314_090507_2.avi"))["nb_read_frames"], "1");
}

TEST_F(CaptureLibraryTest, AStillIsAFaithfulHighQualityJpegAndNeverOverwrites) {
  test::DisplayHost host(704, 576, 1);
  Picture picture{352, 288, std::vector<uint8_t>(352 * 288 * 4)};
  for (int r = 0; r < 288; ++r)
    for (int x = 0; x < 352; ++x) {
      // Red rises by one every 8 columns, from 0x40 to 0x6B, and blue by one every 8 rows, from
      // 0x80 to 0xA3, so neither carries into its neighbour. So gentle a slope loses little in a
      // JPEG, which lets the limits below be tight.
      const uint32_t value = 0x00406080 + (uint32_t(x / 8) << 16) + uint32_t(r / 8);
      std::memcpy(&picture.pixels[(size_t(r) * 352 + x) * 4], &value, 4);
    }
  host.display.SetOverlays(1, 1);
  test::ShowPicture(host.display, 0, picture);
  // Both bitmaps come from the same shown picture, so the overlay is the only thing that should
  // tell them apart.
  OwnedBitmap withOverlay = host.display.MakeCameraBitmap(1, 0);
  OwnedBitmap plain = host.display.MakeCameraBitmap(0, 0);
  ASSERT_TRUE(withOverlay && plain);
  // The area and all later sizes come from the bitmap itself, not from the 352x288 source.
  const SIZE size = GetBitmapSize(withOverlay.Get());
  const RECT area{0, 0, size.cx, size.cy};

  ASSERT_EQ(library.CapImageJpg({}, withOverlay.Get(), area, 1, 0, "20080314_090507", folder.Path().c_str()), 1);
  // Same folder and same name as the call before, but other contents: this must become the _2 file
  // and leave the first alone.
  ASSERT_EQ(library.CapImageJpg({}, plain.Get(), area, 1, 0, "20080314_090507", folder.Path().c_str()), 1);
  const auto first = test::ReadFile(folder.Path("20080314_090507.jpg"));
  const auto second = test::ReadFile(folder.Path("20080314_090507_2.jpg"));
  EXPECT_EQ(library.LastPath(), folder.Path("20080314_090507_2.jpg"));

  const DecodedJpeg still = DecodeJpeg(first);
  ASSERT_EQ(still.width, size.cx);
  ASSERT_EQ(still.height, size.cy);
  // 4:4:4 keeps colour at full resolution, where subsampling would smear the coloured edges of
  // small text.
  EXPECT_EQ(still.sampling, TJSAMP_444);
  EXPECT_GE(JpegQuality(first), 90);
  BITMAPINFO info = TopDown32Info(size.cx, size.cy);
  std::vector<uint8_t> overlayPixels(size_t(size.cx) * size.cy * 4), plainPixels(overlayPixels.size());
  GetDIBits(withOverlay.Get(), 0, size.cy, overlayPixels.data(), overlayPixels.size(), &info);
  GetDIBits(plain.Get(), 0, size.cy, plainPixels.data(), plainPixels.size(), &info);
  // The still is the bitmap with its overlay, within the JPEG's error...
  EXPECT_LT(MeanDifference(still.bgrx, overlayPixels, size.cx, 0, 0, size.cx, size.cy), 1.5);
  // ...and the overlay is in it: the title's corner and the time's strip
  // differ from the picture without one, the middle does not.
  const int w = size.cx, h = size.cy;
  // Rectangles are x, y, width, height: the title is looked for in 16 rows from (4, 4), the time
  // in 20 rows starting 30 above the bottom edge, over the middle half of the width.
  EXPECT_GT(MeanDifference(still.bgrx, plainPixels, w, 4, 4, w / 3, 16), 8.0) << "no title";
  EXPECT_GT(MeanDifference(still.bgrx, plainPixels, w, w / 4, h - 30, w / 2, 20), 8.0) << "no time";
  EXPECT_LT(MeanDifference(still.bgrx, plainPixels, w, w / 4, h / 3, w / 2, h / 4), 1.5);
  // Compared with the plain bitmap, so a second file that merely copied the first would show the
  // overlay and fail.
  EXPECT_LT(MeanDifference(DecodeJpeg(second).bgrx, plainPixels, w, 0, 0, w, h), 1.5) << "the second is its own";
  EXPECT_EQ(test::ReadFile(folder.Path("20080314_090507.jpg")), first) << "the first file was changed";
}

// The lone dash sends the text to standard output, and the redirection adds error messages, so a
// failed conversion explains itself in the test's output.
std::string PdfText(const std::string& path) { return test::RunCommand("pdftotext " + test::Quote(path) + " - 2>&1"); }

TEST_F(CaptureLibraryTest, APrintedPageCarriesThePictureAndTheCaptionsAsChosen) {
  test::Picture grey = test::GreyPicture(352, 288, 40);
  OwnedBitmap bitmap(MakeBitmap(grey));
  // channel and time are handed to BPrintChTime; times says whether the three time captions are
  // then expected.
  struct Case {
    int channel, time;
    bool times;
  };
  for (const Case& c : {Case{1, 1, true}, Case{0, 0, false}}) {
    // The channel differs between the two cases, so each page gets a file of its own.
    const std::string pdf = folder.Path("page" + std::to_string(c.channel) + ".pdf");
    library.SetPrintTarget({PrintDestination::PdfFile, pdf});
    library.BPrintChTime(c.channel, c.time);
    library.SetTextShadow(0, 0xFFFFFF);
    ASSERT_EQ(library.ImagePrint({}, {}, bitmap.Get(), 1, 4, {0, 0, 352, 288}, "2008-03-14 09-00-00",
                                 "2008-03-14 10-30-00", "2008-03-14 09-05-07", "DUD UVORAV", "Varnel 0.1.0"),
              1);
    // The line end after the 1 matters: without it 10 or 12 pages would match as well.
    EXPECT_THAT(test::RunCommand("pdfinfo " + test::Quote(pdf)), ::testing::ContainsRegex("Pages: +1\n"));
    const std::string text = PdfText(pdf);
    // Heading and version are expected in both cases; the switches govern only the captions
    // checked after them.
    EXPECT_NE(text.find("DUD UVORAV"), std::string::npos) << text;
    EXPECT_NE(text.find("Varnel 0.1.0"), std::string::npos) << text;
    for (const char* caption : {"2008-03-14 09-00-00", "2008-03-14 10-30-00", "2008-03-14 09-05-07"})
      EXPECT_EQ(text.find(caption) != std::string::npos, c.times) << caption;
    // The 4 given to ImagePrint counts from zero and is printed as 05.
    EXPECT_EQ(text.find("Camera 05") != std::string::npos, c.channel == 1);
    // The picture is on the page at its own size.
    const std::string images = test::RunCommand("pdfimages -list " + test::Quote(pdf));
    EXPECT_NE(images.find(" 352   288 "), std::string::npos) << images;
  }
}

TEST(PrintLayoutTest, ThePictureFitsTheWidthAndTheTextsStayOnThePage) {
  PrintedPicture p;
  p.width = 704;
  p.height = 576;
  p.pixels.assign(704 * 576, 0);
  // An upright and a lying page, so that each limit gets its turn. At full width a 704x576 picture
  // would be 155.5 high on the first, under the 166.2 allowed; on the second it would be 226.6,
  // far over 114, so there the height decides.
  for (const auto& [w, h] : {std::pair{190.0, 277.0}, std::pair{277.0, 190.0}}) {
    const PageContent page = LayOutPicturePage(p, w, h);
    ASSERT_TRUE(page.image);
    EXPECT_LE(page.image->rect.width, w);
    EXPECT_LE(page.image->rect.height, h * 0.6 + 1e-9);
    for (const PageText& t : page.texts) EXPECT_LE(t.rect.top + t.rect.height, h + 1e-9) << t.utf8;
    EXPECT_EQ(page.texts.size(), 6u);  // heading, camera, three times, version
  }
}

}  // namespace
}  // namespace varnel
