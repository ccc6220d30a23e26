// Where evidence goes, how it is named, and that nothing already there is
// ever overwritten.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ExportTestSupport.h"
#include "export/AnsiText.h"
#include "export/EvidenceNames.h"
#include "export/ExportFolder.h"
#include "export/ExportRecord.h"
#include "export/PendingFile.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::ScratchDir;

// Creates the folders above the file as needed and replaces any earlier content. The stream is a
// temporary, so the text is written out and the file closed before the call returns.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(ExportFolderTest, HomeFolderUnlessTheUsersConfigMovesIt) {
  ScratchDir home;
  EXPECT_EQ(ExportFolderFor(home.Path().c_str(), nullptr), home.Path("WEB_BACKUP"));
  // Without a home folder there is no place to suggest, and the answer is an empty path.
  EXPECT_EQ(ExportFolderFor(nullptr, nullptr), "");

  // Three things at once: the line starting with # is skipped, ~ stands for the home folder given,
  // and the folder named need not exist yet.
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
  // Numbering starts at 2 and takes the first gap: with a.jpg and a_3.jpg present the next is
  // a_2.jpg. The number goes before the last dot only, so v1.2.avi becomes v1.2_2.avi, and at the
  // end where there is no dot.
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
    // On success the file already exists and is open; the descriptor belongs to the caller, who
    // has to close it.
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
  // A name must be a plain one: anything empty or leading to another folder is refused before a
  // file is made.
  for (const char* bad : {"", "..", "../x.jpg", "sub/x.jpg"}) {
    const auto refused = CreateUniqueFile(folder.Path(), bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.Failure().kind, ErrorKind::Invalid) << bad;
  }
  const auto noFolder = CreateUniqueFile(folder.Path("missing"), "x.jpg");
  ASSERT_FALSE(noFolder);
  // The system's own message is passed on, and the missing folder is not created.
  EXPECT_EQ(noFolder.Failure().text, "No such file or directory");
}

// A file that cannot be opened reads as an empty text, so a comparison with expected content fails
// without a separate check.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// An export has no name until it is whole, and its name is one whose record
// name is free too: a user's NAME.json, or a symlink there, moves both on.
TEST(ExportFolderTest, AnExportIsNamedOnlyWhenWholeAndNeverOverItsRecordsName) {
  struct Case {
    const char* name;
    std::vector<std::string> existing;  // "x -> y": a symlink
    const char* expected;
  };
  // In the third case b.avi is taken, b_2.avi is free but its record name b_2.avi.json is not, so
  // the export becomes b_3.avi. In the last the record's name is a symlink to nowhere, which still
  // counts as taken.
  const Case cases[] = {
      {"b.avi", {}, "b.avi"},
      {"b.avi", {"b.avi.json"}, "b_2.avi"},
      {"b.avi", {"b.avi", "b_2.avi.json"}, "b_3.avi"},
      {"d.avi", {"d.avi.json -> gone/target"}, "d_2.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir folder;
    for (const std::string& entry : c.existing) {
      // The text before the arrow is the link's name, the text after its four characters the
      // target.
      if (const size_t arrow = entry.find(" -> "); arrow != std::string::npos)
        std::filesystem::create_symlink(folder.Path(entry.substr(arrow + 4)), folder.Path(entry.substr(0, arrow)));
      else WriteText(folder.Path(entry), "keep");
    }
    auto file = PendingFile::Create(folder.Path());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->WriteAll("clip", 4).Ok());
    // Counts what the folder lists after the data has been written but before it is published;
    // only the entries made above may appear.
    size_t before = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      before += entry.path().filename() != "gone";
    EXPECT_EQ(before, c.existing.size()) << "nothing of the export under any name yet";
    // A failure turns into an empty path here, so it shows up as a mismatch against the expected
    // name.
    EXPECT_EQ(file->Publish(c.name).ValueOr(""), folder.Path(c.expected));
    EXPECT_EQ(ReadText(folder.Path(c.expected)), "clip");
    for (const std::string& entry : c.existing) {
      if (entry.find(" -> ") == std::string::npos) { EXPECT_EQ(ReadText(folder.Path(entry)), "keep") << entry; }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("gone"))) << "nothing written through a symlink";
  }
  // A file never published leaves nothing behind.
  ScratchDir folder;
  { ASSERT_TRUE(PendingFile::Create(folder.Path())->WriteAll("part", 4).Ok()); }
  // The PendingFile above was a temporary and is gone by now, and its written data with it.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_FALSE(PendingFile::Create(folder.Path("missing")));
}

// A record goes exactly beside its export, never over a file or through a
// symlink there, and one that cannot be written whole leaves no file.
TEST(ExportFolderTest, ARecordIsWrittenWholeOrNotAtAll) {
  ScratchDir folder;
  WriteText(folder.Path("a.avi"), "clip");
  WriteText(folder.Path("a.avi.json"), "keep");
  // The target does not exist. A writer that followed the link would create it, which is checked
  // for below.
  std::filesystem::create_symlink(folder.Path("target"), folder.Path("b.avi.json"));
  WriteText(folder.Path("b.avi"), "clip");
  for (const char* output : {"a.avi", "b.avi"}) {
    ExportRecord record;
    record.output = folder.Path(output);
    const Result<std::string> written = WriteExportRecord(record);
    ASSERT_FALSE(written) << output;
    EXPECT_EQ(written.Failure().text, "File exists") << output;
  }
  EXPECT_EQ(ReadText(folder.Path("a.avi.json")), "keep");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("target")));

  // As on a full disk: no write may pass 100 bytes.
  WriteText(folder.Path("c.avi"), "clip");
  ExportRecord record;
  record.output = folder.Path("c.avi");
  // Twenty copies of the path make the record certain to pass the 100 bytes.
  record.sources.assign(20, folder.Path("c.avi"));
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the code under test can report.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{}, small{100, 100};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again, so
  // restoring the old values would fail if that one had been cut as well.
  small.rlim_max = limit.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit and the signal handling are put back before anything is asserted: a failing ASSERT
  // leaves the test at once and would carry the limit into the tests after it.
  const Result<std::string> written = WriteExportRecord(record);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.Failure().text, "File too large");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("c.avi.json"))) << "no part of a record under its name";
  // The same record again, now without the limit. It also shows that the failed attempt left
  // nothing that would block the name.
  EXPECT_TRUE(WriteExportRecord(record)) << "once there is room";
}

// The print dialog is offered a free name: finding it makes no file (one made
// would have the dialog ask whether to replace it).
TEST(ExportFolderTest, AFreeNameIsFoundWithoutMakingAFile) {
  test::ScratchDir folder;
  EXPECT_EQ(FreeFileName(folder.Path(), "page.pdf").ValueOr(""), folder.Path("page.pdf"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  std::ofstream(folder.Path("page.pdf")) << "kept";
  // A plain existence test follows the link and would call this name free, so the search has to
  // look at the link itself. With page.pdf and page_2.pdf both taken, page_3.pdf is next.
  std::filesystem::create_symlink("nowhere", folder.Path("page_2.pdf"));  // a dangling link is a taken name too
  EXPECT_EQ(FreeFileName(folder.Path(), "page.pdf").ValueOr(""), folder.Path("page_3.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("page_3.pdf")));
  EXPECT_FALSE(FreeFileName(folder.Path(), "sub/x.pdf"));
}

TEST(ExportFolderTest, NamesAndCaptionsOfAPictureTime) {
  // 14 March 2008, 09:05:07. The third field, here 0, shows up in none of the texts below.
  const RecTime t{2008, 3, 0, 14, 9, 5, 7, 0};
  // The camera counts from zero, so 4 is written as 05.
  EXPECT_EQ(AviFileName(4, t).view(), "CAM05_20080314_090507.avi");
  EXPECT_EQ(StillBaseName(4, t).view(), "CAM05_20080314_090507");
  EXPECT_EQ(CaptureTimeText(t).view(), "2008/03/14 09:05:07");
  // Hyphens also between hours, minutes and seconds, unlike the capture text with its slashes and
  // colons.
  EXPECT_EQ(PrintTimeText(t).view(), "2008-03-14 09-05-07");
}

TEST(ExportFolderTest, TextsAreCutToTheLibrarysLimitOnACharacterBoundary) {
  // 258 ASCII bytes and a two-byte character do not fit 259 bytes.
  std::u16string text(258, u'a');
  text += u"\u00e9";
  // 258 + 2 bytes would make 260. The last character is dropped whole, leaving 258 bytes and not
  // 259 with half a character at the end.
  EXPECT_EQ(AnsiText::FromUtf16(text).view(), std::string(258, 'a'));
  // The camera sign is two UTF-16 units but one character, and becomes four bytes.
  EXPECT_EQ(AnsiText::FromUtf16(u"Kamera \u00e9\U0001F4F7").view(), "Kamera \xc3\xa9\xf0\x9f\x93\xb7");
  // Half of a surrogate pair has no UTF-8 form and is replaced by #; the text after it is kept.
  EXPECT_EQ(AnsiText::FromUtf16(std::u16string(u"v") + char16_t(0xD800) + u"1").view(), "v#1");
  EXPECT_EQ(AnsiText::FromUtf8(std::string(300, 'b')).view().size(), 259u);
  // Exactly 259 bytes are still accepted, 260 are not, and a null pointer is refused without being
  // read.
  EXPECT_TRUE(IsAnsiArgument(std::string(259, 'c').c_str()));
  EXPECT_FALSE(IsAnsiArgument(std::string(260, 'c').c_str()));
  EXPECT_FALSE(IsAnsiArgument(nullptr));
}

}  // namespace
}  // namespace varnel
