// A skin folder that is missing or malformed is refused with one message
// naming the file and the resource, and the program keeps the built-in skin.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include "skin/SkinApi.h"
#include "skin/SkinLoader.h"

namespace varnel {
namespace {

// A writable copy of the built-in skin.
class SkinFolder {
 public:
  SkinFolder() {
    QDir builtIn(QString::fromLocal8Bit(qgetenv("VARNEL_SOURCE_DIR")) + "/skin/default");
    for (const QString& name : builtIn.entryList(QDir::Files)) {
      const QString target = dir_.filePath(name);
      QFile::copy(builtIn.filePath(name), target);
      // A copy can take over read-only permissions from its source, and the tests must be able to
      // rewrite and truncate the files.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  std::string Path() const { return dir_.path().toStdString(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

  // Rewrites the table line by line; edit returns the new line or "" to drop it.
  void EditTable(const std::function<QString(const QString&)>& edit) {
    QFile f(File("skin.table"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    f.close();
    QString out;
    // An empty result drops the line, so blank lines of the table vanish as well, even when edit
    // returns each line unchanged.
    for (const QString& line : lines) {
      const QString changed = edit(line);
      if (!changed.isEmpty()) out += changed + '\n';
    }
    // The table was read in full and closed before it is truncated here. The file object closes at
    // the end of the method, so the loader then finds the complete text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(out.toUtf8());
  }
  void Append(const QString& line) {
    // Passing each line through unchanged ends the last one with a newline. Without that, the new
    // line could be joined to the end of the table's last entry.
    EditTable([](const QString& l) { return l; });
    QFile f(File("skin.table"));
    ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
    f.write((line + '\n').toUtf8());
  }

 private:
  // Deletes the folder with its contents when the object goes, so a path taken from it is valid
  // only during the object's life.
  QTemporaryDir dir_;
};

TEST(SkinLoader, CopyOfTheBuiltInSkinLoads) {
  SkinFolder folder;
  const auto skin = SkinLoader::LoadFolder(folder.Path());
  ASSERT_TRUE(skin) << skin.Failure().text;
  EXPECT_EQ((*skin)->Rect(skinid::kDisplay), (*SkinLoader::LoadBuiltIn())->Rect(skinid::kDisplay));
}

// One way to spoil a good folder, with the two pieces of text that the loader's message must
// contain.
struct BrokenCase {
  const char* what;
  std::function<void(SkinFolder&)> breakIt;
  const char* file;      // named in the message
  const char* resource;  // "resource N", or "" when the fault is not about one
};

TEST(SkinLoader, BrokenSkinsGiveOneMessageNamingFileAndResource) {
  // Each case spoils one thing. Ids 600 and 700 are not among the required ones, so those faults
  // lie in the added line itself: rect 600 has its right edge 5 before its left edge 10, and
  // bitmap 700 leaves the folder. The second rect 60 is refused although its numbers are valid.
  // The glyph strip of 100 pixels is shorter than the 132 that the clock's glyphs take up. The id
  // 70000 does not fit the unsigned short of the skin calls, which ends at 65535.
  const BrokenCase cases[] = {
      {"no table", [](SkinFolder& f) { QFile::remove(f.File("skin.table")); }, "skin.table", ""},
      {"missing picture", [](SkinFolder& f) { QFile::remove(f.File("play.png")); }, "play.png", "resource 9:"},
      {"not a picture",
       [](SkinFolder& f) {
         QFile p(f.File("panel.png"));
         p.open(QIODevice::WriteOnly | QIODevice::Truncate);
         p.write("not a png");
       },
       "panel.png", "resource 0:"},
      {"face strip of the wrong size",
       [](SkinFolder& f) { QImage(10, 10, QImage::Format_RGB32).save(f.File("camera_05.png")); }, "camera_05.png",
       "resource 17:"},
      {"bitmap of the wrong size",
       [](SkinFolder& f) { QImage(5, 5, QImage::Format_RGB32).save(f.File("slider_fill.png")); }, "slider_fill.png",
       "resource 40:"},
      {"short glyph strip",
       [](SkinFolder& f) { QImage(100, 12, QImage::Format_RGB32).save(f.File("clock_glyphs.png")); },
       "clock_glyphs.png", "resource 48:"},
      {"missing rectangle",
       [](SkinFolder& f) { f.EditTable([](const QString& l) { return l.startsWith("rect 60 ") ? QString() : l; }); },
       "skin.table", "resource 60:"},
      {"missing checked face",
       [](SkinFolder& f) { f.EditTable([](const QString& l) { return l.startsWith("checked 45 ") ? QString() : l; }); },
       "skin.table", "resource 45:"},
      {"bad coordinate",
       [](SkinFolder& f) {
         f.EditTable([](const QString& l) { return l.startsWith("rect 61 ") ? QString("rect 61 1 2 x 4") : l; });
       },
       "skin.table:", "resource 61:"},
      {"inverted rectangle", [](SkinFolder& f) { f.Append("rect 600 10 10 5 20"); }, "skin.table:", "resource 600:"},
      {"duplicate line", [](SkinFolder& f) { f.Append("rect 60 0 0 1 1"); }, "skin.table:", "resource 60:"},
      {"unknown keyword", [](SkinFolder& f) { f.Append("sound 3 click.wav"); }, "skin.table:", "resource 3:"},
      {"picture outside the folder", [](SkinFolder& f) { f.Append("bitmap 700 ../panel.png"); },
       "skin.table:", "resource 700:"},
      {"id out of range", [](SkinFolder& f) { f.Append("rect 70000 0 0 1 1"); }, "skin.table:", ""},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that the faults do not add up and the message can only be
    // about this one.
    SkinFolder folder;
    c.breakIt(folder);
    const auto skin = SkinLoader::LoadFolder(folder.Path());
    ASSERT_FALSE(skin);
    const std::string& error = skin.Failure().text;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.resource), std::string::npos) << error;
    // The message has to stay on one line, whatever the fault.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(SkinLoader, ChosenFolderIsUsedAndABrokenOneFallsBackToTheBuiltInSkin) {
  SkinFolder folder;
  // The odd rectangle for id 59, the version text, serves as a marker: reading it back tells which
  // skin is in use.
  folder.EditTable([](const QString& l) { return l.startsWith("rect 59 ") ? QString("rect 59 1 2 3 4") : l; });
  ASSERT_TRUE(UseSkinFolder(folder.Path()).Ok());
  EXPECT_EQ(CurrentSkin()->Rect(skinid::kVersionText), (SkinRect{1, 2, 3, 4}));

  // The table stays valid and still names the picture, so the fault found is the missing file of
  // resource 4.
  QFile::remove(folder.File("exit.png"));
  // The program words the fault; the library only returns it.
  testing::internal::CaptureStderr();
  const Result<void> used = UseSkinFolder(folder.Path());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(used);
  const std::string& message = used.Failure().text;
  EXPECT_NE(message.find("exit.png"), std::string::npos) << message;
  EXPECT_NE(message.find("resource 4:"), std::string::npos) << message;
  // After the failure the marker is gone: the program returns to the built-in skin and does not
  // keep the folder skin that was in use before.
  EXPECT_EQ(CurrentSkin()->Rect(skinid::kVersionText), (*SkinLoader::LoadBuiltIn())->Rect(skinid::kVersionText));
  // The current skin is not tied to this test, so the built-in one is set again for the tests that
  // follow.
  UseBuiltInSkin();
}

}  // namespace
}  // namespace varnel
