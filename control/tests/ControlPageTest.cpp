/*
 * Feeds HTML texts to FindEmbeddedObject and checks what it finds for the control's class: size
 * and parameters, or a one-line reason for failing. A size that cannot be used does not fail the
 * reading; it comes back empty. The last tests stand just over and just under the limits on bytes,
 * tags and attributes.
 */
#include <gtest/gtest.h>

#include "control/ControlPage.h"
#include "control/VarnelIds.h"

namespace varnel {
namespace {

const std::string kId = "29D7995E-0E07-4502-9B29-4D6141C777A3";

std::string PageWith(const std::string& object) {
  return "<html><head><title>Backup</title></head><body><p>Recorder backup</p>" + object + "</body></html>";
}

TEST(ControlPage, FindsTheObjectThatNamesTheControlWithItsSizeAndParams) {
  // The first object names another class and is passed over. The second shows what is tolerated:
  // any letter case, blanks and braces around the id, and "520px" read as 520. The param without a
  // name is dropped, so two of the three remain, in the page's order.
  const std::string page = PageWith(
      "<object classid=\"clsid:00000000-0000-0000-0000-000000000000\" width=1 height=1></object>"
      "<div><OBJECT ClassID=\"  CLSID:{" +
      std::string("29d7995e-0e07-4502-9b29-4d6141c777a3") +
      "} \" WIDTH=\"708\" height=\"520px\">"
      "<param name=\"_Version\" value=\"65536\"><PARAM NAME=\"sAutoPlay\" VALUE=\"AUTO\">"
      "<param value=\"nameless\"><embed src=x></OBJECT></div>");
  Result<EmbeddedObject> reading = FindEmbeddedObject(page, CLSID_VarnelCtrl);
  ASSERT_TRUE(reading) << reading.Failure().text;
  EXPECT_EQ(reading->width, 708);
  EXPECT_EQ(reading->height, 520);
  using Params = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(reading->params, (Params{{u"_Version", u"65536"}, {u"sAutoPlay", u"AUTO"}}));
}

TEST(ControlPage, SizesThatAreNoPixelCountsAreLeftToTheContainer) {
  // 4097 is one above the largest side that is kept. The tag gives no height at all, so that one
  // is empty in each case.
  for (const char* size : {"100%", "-5", "0", "99999", "8192", "4097", "12abc", "", "1e3"}) {
    Result<EmbeddedObject> reading = FindEmbeddedObject(
        PageWith("<object classid=\"clsid:" + kId + "\" width=\"" + size + "\"></object>"), CLSID_VarnelCtrl);
    ASSERT_TRUE(reading) << size;
    EXPECT_FALSE(reading->width) << size;
    EXPECT_FALSE(reading->height) << size;
  }
}

// The window is made at the object's size: its area is bounded too.
TEST(ControlPage, AnObjectLargerThanAScreenIsLeftToTheContainer) {
  // The limit is on the product: 4096 x 2160 = 8847360 is kept and 4096 x 2161 = 8851456 is not,
  // though each side is within 4096. Both sides are dropped together.
  const struct {
    const char* width;
    const char* height;
    bool kept;
  } cases[] = {{"4096", "2160", true}, {"2160", "4096", true}, {"4096", "2161", false}, {"4096", "4096", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    const Result<EmbeddedObject> reading = FindEmbeddedObject(
        PageWith("<object classid=\"clsid:" + kId + "\" width=" + c.width + " height=" + c.height + "></object>"),
        CLSID_VarnelCtrl);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->width.has_value(), c.kept);
    EXPECT_EQ(reading->height.has_value(), c.kept);
  }
}

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ControlPage, PagesWithoutTheControlOrBeyondTheBoundsSaySoInOneLine) {
  // The oversized pages go just past a limit. In the last one each tag has exactly
  // kMaxTagAttributes attributes, which is allowed, and only the sum over its 79 tags is too much.
  const std::string cases[] = {
      "",
      PageWith("<p>nothing here</p>"),
      PageWith("<object classid=\"" + kId + "\"></object>"),                  // no "clsid:"
      PageWith("<object classid=\"clsid:" + kId.substr(1) + "\"></object>"),  // broken id
      PageWith("<object data=\"clsid:" + kId + "\"></object>"),
      PageWith("<!-- <object classid=\"clsid:" + kId + "\"></object> -->"),  // only in a comment
      std::string("\0\xff<obj\0ect classid=clsid:", 24) + kId + "<<<>>>&&&;",
      std::string(kMaxPageBytes + 1, ' '),
      Repeated("<b>", kMaxPageTags + 1),
      "<object " + Repeated("a/", kMaxTagAttributes + 1) + ">",       // one tag with too many attributes
      Repeated("<p " + Repeated("a ", kMaxTagAttributes) + ">", 79),  // too many in all
  };
  for (const std::string& page : cases) {
    Result<EmbeddedObject> reading = FindEmbeddedObject(page, CLSID_VarnelCtrl);
    ASSERT_FALSE(reading.Ok()) << page.substr(0, 80);
    EXPECT_FALSE(reading.Failure().text.empty());
    EXPECT_EQ(reading.Failure().text.find('\n'), std::string::npos);
  }
}

TEST(ControlPage, PagesUpToTheBoundsAreRead) {
  // Ten tags are left free, enough for the object, its param and the end tag. With classid, the
  // object tag has kMaxTagAttributes - 3 attributes, which is inside the limit.
  std::string page = Repeated("<div>", kMaxPageTags - 10);
  page += "<object classid=\"clsid:" + kId + "\" " + Repeated("x ", kMaxTagAttributes - 4) +
          "><param name=sAutoPlay value=AUTO></object>";
  Result<EmbeddedObject> reading = FindEmbeddedObject(page, CLSID_VarnelCtrl);
  ASSERT_TRUE(reading) << reading.Failure().text;
  ASSERT_EQ(reading->params.size(), 1u);
}

}  // namespace
}  // namespace varnel
