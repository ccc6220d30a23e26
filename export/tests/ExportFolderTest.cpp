// Where evidence goes, how it is named, and that nothing already there is
// ever overwritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ExportTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "export/AnsiText.h"
#include "export/EvidenceNames.h"
#include "export/ExportFolder.h"

namespace varnel {
namespace {

using test::ScratchDir;

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(ExportFolderTest, HomeFolderUnlessTheUsersConfigMovesIt) {
  ScratchDir home;
  EXPECT_EQ(ExportFolderFor(home.Path().c_str(), nullptr), home.Path("WEB_BACKUP"));
  EXPECT_EQ(ExportFolderFor(nullptr, nullptr), "");

  WriteText(home.Path(".config/varnel/export.conf"), "# evidence\nfolder=~/cases/2026\n");
  EXPECT_EQ(ExportFolderFor(home.Path().c_str(), nullptr), home.Path("cases/2026"));
  // XDG_CONFIG_HOME wins over ~/.config; a relative one is not a base folder.
  WriteText(home.Path("xdg/varnel/export.conf"), "folder=/srv/evidence\r\n");
  EXPECT_EQ(ExportFolderFor(home.Path().c_str(), home.Path("xdg").c_str()), "/srv/evidence");
  EXPECT_EQ(ExportFolderFor(home.Path().c_str(), "xdg"), home.Path("cases/2026"));
}

TEST(ExportFolderTest, TakenNamesGetANumberBeforeTheExtension) {
  struct Case {
    std::vector<std::string> existing;
    std::string name, expected;
  };
  const Case cases[] = {
      {{}, "CAM05_20080314_090507.avi", "CAM05_20080314_090507.avi"},
      {{"20080314_090507.jpg"}, "20080314_090507.jpg", "20080314_090507_2.jpg"},
      {{"a.jpg", "a_2.jpg"}, "a.jpg", "a_3.jpg"},
      {{"a.jpg", "a_3.jpg"}, "a.jpg", "a_2.jpg"},
      {{"clip"}, "clip", "clip_2"},
      {{"v1.2.avi"}, "v1.2.avi", "v1.2_2.avi"},
  };
  for (const Case& c : cases) {
    ScratchDir folder;
    for (const std::string& name : c.existing) WriteText(folder.Path(name), "user's " + name);
    auto created = CreateUniqueFile(folder.Path(), c.name);
    ASSERT_TRUE(created) << c.name;
    ::close(created->fd);
    EXPECT_EQ(created->path, folder.Path(c.expected));
    for (const std::string& name : c.existing) {
      std::ifstream in(folder.Path(name));
      std::string content((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(content, "user's " + name) << "overwritten";
    }
  }
  ScratchDir folder;
  for (const char* bad : {"", "..", "../x.jpg", "sub/x.jpg"}) EXPECT_FALSE(CreateUniqueFile(folder.Path(), bad)) << bad;
  EXPECT_FALSE(CreateUniqueFile(folder.Path("missing"), "x.jpg"));
}

TEST(ExportFolderTest, NamesAndCaptionsOfAPictureTime) {
  const RecTime t{2008, 3, 0, 14, 9, 5, 7, 0};
  EXPECT_EQ(AviFileName(4, t).view(), "CAM05_20080314_090507.avi");
  EXPECT_EQ(StillBaseName(4, t).view(), "CAM05_20080314_090507");
  EXPECT_EQ(CaptureTimeText(t).view(), "2008/03/14 09:05:07");
  EXPECT_EQ(PrintTimeText(t).view(), "2008-03-14 09-05-07");
}

TEST(ExportFolderTest, TextsAreCutToTheLibrarysLimitOnACharacterBoundary) {
  // 258 ASCII bytes and a two-byte character do not fit 259 bytes.
  std::u16string text(258, u'a');
  text += u"\u00e9";
  EXPECT_EQ(AnsiText::FromUtf16(text).view(), std::string(258, 'a'));
  EXPECT_EQ(AnsiText::FromUtf16(u"Kamera \u00e9\U0001F4F7").view(), "Kamera \xc3\xa9\xf0\x9f\x93\xb7");
  EXPECT_EQ(AnsiText::FromUtf16(std::u16string(u"v") + char16_t(0xD800) + u"1").view(), "v#1");
  EXPECT_EQ(AnsiText::FromUtf8(std::string(300, 'b')).view().size(), 259u);
  EXPECT_TRUE(IsAnsiArgument(std::string(259, 'c').c_str()));
  EXPECT_FALSE(IsAnsiArgument(std::string(260, 'c').c_str()));
  EXPECT_FALSE(IsAnsiArgument(nullptr));
}

}  // namespace
}  // namespace varnel
