#include "skin/SkinLoader.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextStream>

#include <set>
#include <vector>

namespace varnel {
namespace {

constexpr int kMaxCoordinate = 4096;
constexpr int kGlyphStripWidth = 132;  // ten digits, colon and the two markers
constexpr int kGlyphHeight = 12;

enum class EntryKind { Bitmap, Face, Checked };

struct PictureEntry {
  EntryKind kind;
  SkinResourceId id;
  QString file;
  int line;
};

class TableReader {
 public:
  explicit TableReader(const QString& folder)
      : folder_(folder), tablePath_(QDir(folder).filePath(SkinLoader::kTableFile)) {}

  std::shared_ptr<const Skin> Read(std::string* error) {
    auto skin = std::make_shared<Skin>();
    if (!ParseTable(*skin) || !LoadPictures(*skin) || !CheckComplete(*skin)) {
      if (error) *error = error_;
      return nullptr;
    }
    return skin;
  }

 private:
  bool Fail(const QString& file, int line, long id, const QString& problem) {
    QString where = file;
    if (line > 0) where += QStringLiteral(":%1").arg(line);
    QString text = QStringLiteral("skin: %1: ").arg(where);
    if (id >= 0) text += QStringLiteral("resource %1: ").arg(id);
    error_ = (text + problem).toStdString();
    return false;
  }

  static bool ParseNumber(const QString& token, long min, long max, long* value) {
    bool ok = false;
    long v = token.toLong(&ok, 10);
    if (!ok || v < min || v > max) return false;
    *value = v;
    return true;
  }

  bool ParseTable(Skin& skin) {
    QFile file(tablePath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
      return Fail(tablePath_, 0, -1, QStringLiteral("cannot open the table: %1").arg(file.errorString()));
    QTextStream in(&file);
    std::set<std::pair<int, SkinResourceId>> seen;
    for (int lineNo = 1; !in.atEnd(); ++lineNo) {
      QString line = in.readLine();
      if (int hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
      const QStringList t = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      if (t.isEmpty()) continue;
      long id = -1;
      if (t.size() < 2 || !ParseNumber(t[1], 0, 0xFFFF, &id))
        return Fail(tablePath_, lineNo, -1, QStringLiteral("expected a keyword and a resource id 0..65535"));
      const SkinResourceId rid = static_cast<SkinResourceId>(id);
      const QString& key = t[0];
      int kindIndex;
      if (key == QLatin1String("rect")) {
        kindIndex = 0;
        long v[4];
        if (t.size() != 6) return Fail(tablePath_, lineNo, id, QStringLiteral("rect needs LEFT TOP RIGHT BOTTOM"));
        for (int i = 0; i < 4; ++i)
          if (!ParseNumber(t[2 + i], 0, kMaxCoordinate, &v[i]))
            return Fail(tablePath_, lineNo, id, QStringLiteral("coordinate \"%1\" is not a number 0..%2").arg(t[2 + i]).arg(kMaxCoordinate));
        if (v[2] < v[0] || v[3] < v[1])
          return Fail(tablePath_, lineNo, id, QStringLiteral("right or bottom lies before left or top"));
        skin.SetRect(rid, SkinRect{int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])});
      } else {
        EntryKind kind;
        if (key == QLatin1String("bitmap")) kind = EntryKind::Bitmap, kindIndex = 1;
        else if (key == QLatin1String("face")) kind = EntryKind::Face, kindIndex = 2;
        else if (key == QLatin1String("checked")) kind = EntryKind::Checked, kindIndex = 3;
        else return Fail(tablePath_, lineNo, id, QStringLiteral("unknown keyword \"%1\"").arg(key));
        if (t.size() != 3) return Fail(tablePath_, lineNo, id, QStringLiteral("%1 needs one file name").arg(key));
        // Pictures live in the skin's own folder, nowhere else.
        if (t[2].contains('/') || t[2].contains('\\') || t[2].startsWith('.'))
          return Fail(tablePath_, lineNo, id, QStringLiteral("file name \"%1\" must name a file in the skin folder").arg(t[2]));
        pictures_.push_back({kind, rid, t[2], lineNo});
      }
      if (!seen.insert({kindIndex, rid}).second)
        return Fail(tablePath_, lineNo, id, QStringLiteral("%1 given twice").arg(key));
    }
    return true;
  }

  bool LoadPictures(Skin& skin) {
    for (const PictureEntry& e : pictures_) {
      const QString path = QDir(folder_).filePath(e.file);
      QImageReader reader(path);
      QImage image = reader.read();
      if (image.isNull())
        return Fail(path, 0, e.id, QStringLiteral("cannot read the picture: %1").arg(reader.errorString()));
      image = image.convertToFormat(QImage::Format_RGB32);
      const std::optional<SkinRect> rect = skin.Rect(e.id);
      if (e.kind == EntryKind::Bitmap) {
        if (rect && image.size() != QSize(rect->Width(), rect->Height()))
          return Fail(path, 0, e.id, QStringLiteral("picture is %1x%2, its rectangle %3x%4")
                                         .arg(image.width()).arg(image.height()).arg(rect->Width()).arg(rect->Height()));
        if (e.id == skinid::kClockGlyphs && (image.width() < kGlyphStripWidth || image.height() < kGlyphHeight))
          return Fail(path, 0, e.id, QStringLiteral("glyph strip must be at least %1x%2").arg(kGlyphStripWidth).arg(kGlyphHeight));
        skin.SetBitmap(e.id, std::move(image));
        continue;
      }
      if (!rect) return Fail(tablePath_, e.line, e.id, QStringLiteral("face without a rectangle"));
      const int w = rect->Width(), h = rect->Height();
      if (w == 0 || h == 0 || image.size() != QSize(4 * w, h))
        return Fail(path, 0, e.id, QStringLiteral("face strip is %1x%2, expected four faces of %3x%4")
                                       .arg(image.width()).arg(image.height()).arg(w).arg(h));
      SkinFace face;
      for (int s = 0; s < 4; ++s) face[s] = image.copy(s * w, 0, w, h);
      if (e.kind == EntryKind::Face) skin.SetNormalFace(e.id, std::move(face));
      else skin.SetCheckedFace(e.id, std::move(face));
    }
    return true;
  }

  bool CheckComplete(const Skin& skin) {
    const SkinRequirements& need = RequiredSkinResources();
    for (SkinResourceId id : need.rects)
      if (!skin.Rect(id)) return Fail(tablePath_, 0, id, QStringLiteral("no rect line"));
    for (SkinResourceId id : need.bitmaps)
      if (!skin.Bitmap(id)) return Fail(tablePath_, 0, id, QStringLiteral("no bitmap line"));
    for (SkinResourceId id : need.faces)
      if (!skin.NormalFace(id)) return Fail(tablePath_, 0, id, QStringLiteral("no face line"));
    for (SkinResourceId id : need.checkedFaces)
      if (!skin.CheckedFace(id)) return Fail(tablePath_, 0, id, QStringLiteral("no checked line"));
    return true;
  }

  QString folder_;
  QString tablePath_;
  std::vector<PictureEntry> pictures_;
  std::string error_;
};

}  // namespace

std::shared_ptr<const Skin> SkinLoader::LoadFolder(const QString& folder, std::string* error) {
  return TableReader(folder).Read(error);
}

std::shared_ptr<const Skin> SkinLoader::LoadBuiltIn(std::string* error) {
  return LoadFolder(QString::fromLatin1(kBuiltInFolder), error);
}

}  // namespace varnel
