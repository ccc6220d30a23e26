/*
 * Builds a skin from a text table and the pictures it names, taking bytes from a callback so that
 * a folder and the embedded files share one path. The table is read completely first: rectangles
 * go straight into the skin, while pictures are queued. They are then loaded and checked against
 * those rectangles, so a picture line may stand above its rect line. Last comes the check for
 * required resources. The first failure ends the load with one error and no partial skin.
 */
#include "skin/SkinLoader.h"

#include <charconv>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/File.h"
#include "platform/ui/Gdi.h"
#include "skin/DefaultSkinFiles.h"

namespace varnel {
namespace {

constexpr long kMaxCoordinate = 4096;
// A picture of 4096 x 4096 at 32 bits, and its file's headers.
constexpr size_t kMaxSkinFileBytes = (64u << 20) + 4096;
// 10 x 9 for the digits, 6 for the colon and 2 x 18 for the markers, the layout the clock cuts
// from.
constexpr int kGlyphStripWidth = 132;  // ten digits, colon and the two markers
constexpr int kGlyphHeight = 12;

enum class EntryKind { Bitmap, Face, Checked };

struct PictureEntry {
  EntryKind kind;
  SkinResourceId id;
  std::string file;
  // Kept because a face without a rectangle is noticed only after the whole table has been read.
  int line;
};

// The bytes of a file of the skin by its name, or why it cannot be read.
using FileSource = std::function<Result<std::string>(const std::string& name)>;

// Splits at white space, which also removes the carriage return of a CRLF line.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::istringstream in(line);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// Accepts only a token that is a decimal number to its last character: "12px" stops early and
// fails, and a number too large for long fails as well. On failure value is left as it was.
bool ParseNumber(const std::string& token, long min, long max, long* value) {
  long v = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), v, 10);
  if (error != std::errc() || end != token.data() + token.size() || v < min || v > max) return false;
  *value = v;
  return true;
}

// A part of a picture as a bitmap of its own.
OwnedBitmap Cut(HBITMAP picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  OwnedBitmap part(CreateCompatibleBitmap(nullptr, w, h));
  if (!part) return part;
  MemoryDc from, to;
  // The selections are declared after the contexts, so they are undone first and both bitmaps are
  // free again when the contexts go.
  SelectedObject<HBITMAP> fromSelected(from, picture), toSelected(to, part.Get());
  BitBlt(to, 0, 0, w, h, from, x, y, SRCCOPY);
  return part;
}

// Reads one skin and is then used up, since pictures_ and error_ carry over from step to step.
// Each step returns false after Fail has filled error_, and Read passes that on.
class TableReader {
 public:
  // PathOf uses folder_, which works here because folder_ is declared, and so initialised, before
  // tablePath_.
  TableReader(std::string folder, FileSource source)
      : folder_(std::move(folder)), source_(std::move(source)), tablePath_(PathOf(SkinLoader::kTableFile)) {}

  Result<std::shared_ptr<const Skin>> Read() {
    auto skin = std::make_shared<Skin>();
    if (!ParseTable(*skin) || !LoadPictures(*skin) || !CheckComplete(*skin)) return error_;
    return std::shared_ptr<const Skin>(std::move(skin));
  }

 private:
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  bool Fail(const std::string& file, int line, long id, const std::string& problem,
            ErrorKind kind = ErrorKind::Malformed) {
    std::string text = "skin: " + file;
    if (line > 0) text += ":" + std::to_string(line);
    text += ": ";
    if (id >= 0) text += "resource " + std::to_string(id) + ": ";
    error_ = {kind, text + problem};
    return false;
  }

  bool ParseTable(Skin& skin) {
    const Result<std::string> table = source_(SkinLoader::kTableFile);
    if (!table) return Fail(tablePath_, 0, -1, "cannot open the table: " + table.Failure().text, table.Failure().kind);
    std::istringstream in(*table);
    // Keyed by kind and id: one id may have a rect, a bitmap, a face and a checked line, but each
    // just once.
    std::set<std::pair<int, SkinResourceId>> seen;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before comments and blank lines are dropped, so errors name the line an editor
      // shows.
      ++lineNo;
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      const std::vector<std::string> t = Tokens(line);
      if (t.empty()) continue;
      long id = -1;
      if (t.size() < 2 || !ParseNumber(t[1], 0, 0xFFFF, &id))
        return Fail(tablePath_, lineNo, -1, "expected a keyword and a resource id 0..65535");
      const auto rid = static_cast<SkinResourceId>(id);
      const std::string& key = t[0];
      int kindIndex;
      if (key == "rect") {
        kindIndex = 0;
        long v[4];
        if (t.size() != 6) return Fail(tablePath_, lineNo, id, "rect needs LEFT TOP RIGHT BOTTOM");
        for (int i = 0; i < 4; ++i)
          if (!ParseNumber(t[2 + i], 0, kMaxCoordinate, &v[i]))
            return Fail(tablePath_, lineNo, id,
                        "coordinate \"" + t[2 + i] + "\" is not a number 0.." + std::to_string(kMaxCoordinate));
        // Equal edges pass, so a rectangle may be empty here; LoadPictures refuses one that
        // belongs to a face.
        if (v[2] < v[0] || v[3] < v[1]) return Fail(tablePath_, lineNo, id, "right or bottom lies before left or top");
        skin.SetRect(rid, SkinRect{int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])});
      } else {
        EntryKind kind;
        if (key == "bitmap") kind = EntryKind::Bitmap, kindIndex = 1;
        else if (key == "face") kind = EntryKind::Face, kindIndex = 2;
        else if (key == "checked") kind = EntryKind::Checked, kindIndex = 3;
        else return Fail(tablePath_, lineNo, id, "unknown keyword \"" + key + "\"");
        // Tokens end at white space, so a file name cannot contain a space; a # in it would start
        // a comment.
        if (t.size() != 3) return Fail(tablePath_, lineNo, id, key + " needs one file name");
        // Pictures live in the skin's own folder, nowhere else.
        if (t[2].find_first_of("/\\") != std::string::npos || t[2][0] == '.')
          return Fail(tablePath_, lineNo, id, "file name \"" + t[2] + "\" must name a file in the skin folder");
        pictures_.push_back({kind, rid, t[2], lineNo});
      }
      // A repeated rect has already overwritten the first by now, which does no harm because the
      // failure discards the skin.
      if (!seen.insert({kindIndex, rid}).second) return Fail(tablePath_, lineNo, id, key + " given twice");
    }
    return true;
  }

  // Works in table order and reads a file again for each line that names it.
  bool LoadPictures(Skin& skin) {
    for (const PictureEntry& e : pictures_) {
      const std::string path = PathOf(e.file);
      const Result<std::string> bytes = source_(e.file);
      if (!bytes) return Fail(path, 0, e.id, "cannot read the picture: " + bytes.Failure().text, bytes.Failure().kind);
      OwnedBitmap picture(LoadBitmapMemory(bytes->data(), bytes->size()));
      if (!picture) return Fail(path, 0, e.id, "cannot read the picture: not a PNG or BMP picture");
      const SIZE size = GetBitmapSize(picture.Get());
      const std::optional<SkinRect> rect = skin.Rect(e.id);
      auto sizeText = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
      // A plain bitmap may do without a rectangle, but if it has one the sizes must match exactly.
      if (e.kind == EntryKind::Bitmap) {
        if (rect && (size.cx != rect->Width() || size.cy != rect->Height()))
          return Fail(path, 0, e.id,
                      "picture is " + sizeText(size.cx, size.cy) + ", its rectangle " +
                          sizeText(rect->Width(), rect->Height()));
        if (e.id == skinid::kClockGlyphs && (size.cx < kGlyphStripWidth || size.cy < kGlyphHeight))
          return Fail(path, 0, e.id, "glyph strip must be at least " + sizeText(kGlyphStripWidth, kGlyphHeight));
        skin.SetBitmap(e.id, std::move(picture));
        continue;
      }
      // The rectangle is what tells the width of one state, so the strip cannot be cut without it.
      if (!rect) return Fail(tablePath_, e.line, e.id, "face without a rectangle");
      const int w = rect->Width(), h = rect->Height();
      // The states lie side by side: a 30 x 20 rectangle needs a 120 x 20 strip, cut at x = 0, 30,
      // 60 and 90 for normal, hover, pressed and disabled.
      if (w == 0 || h == 0 || size.cx != 4 * w || size.cy != h)
        return Fail(path, 0, e.id,
                    "face strip is " + sizeText(size.cx, size.cy) + ", expected four faces of " + sizeText(w, h));
      SkinFace face;
      for (int s = 0; s < 4; ++s) face[s] = Cut(picture.Get(), s * w, 0, w, h);
      if (e.kind == EntryKind::Face) skin.SetNormalFace(e.id, std::move(face));
      else skin.SetCheckedFace(e.id, std::move(face));
    }
    return true;
  }

  // Asks the finished skin, not the table, so it must follow LoadPictures. Ids beyond the required
  // ones are accepted. A missing line has no number, so the error names only the table.
  bool CheckComplete(const Skin& skin) {
    const SkinRequirements& need = RequiredSkinResources();
    for (SkinResourceId id : need.rects)
      if (!skin.Rect(id)) return Fail(tablePath_, 0, id, "no rect line");
    for (SkinResourceId id : need.bitmaps)
      if (!skin.Bitmap(id)) return Fail(tablePath_, 0, id, "no bitmap line");
    for (SkinResourceId id : need.faces)
      if (!skin.NormalFace(id)) return Fail(tablePath_, 0, id, "no face line");
    for (SkinResourceId id : need.checkedFaces)
      if (!skin.CheckedFace(id)) return Fail(tablePath_, 0, id, "no checked line");
    return true;
  }

  std::string folder_;
  FileSource source_;
  std::string tablePath_;
  std::vector<PictureEntry> pictures_;
  Error error_;
};

}  // namespace

// The callback may hold folder by reference, because Read finishes before this statement does.
Result<std::shared_ptr<const Skin>> SkinLoader::LoadFolder(const std::string& folder) {
  return TableReader(
             folder,
             [&folder](const std::string& name) { return ReadWholeFile(folder + "/" + name, kMaxSkinFileBytes); })
      .Read();
}

// The name in brackets only stands in for a folder in error texts; the callback gets the bare file
// name and compares it exactly with the embedded ones.
Result<std::shared_ptr<const Skin>> SkinLoader::LoadBuiltIn() {
  return TableReader("(built-in skin)",
                     [](const std::string& name) -> Result<std::string> {
                       for (const EmbeddedFile& f : DefaultSkinFiles())
                         if (name == f.name) return std::string(reinterpret_cast<const char*>(f.data), f.size);
                       return Error{ErrorKind::System, "not in the built-in skin"};
                     })
      .Read();
}

}  // namespace varnel
