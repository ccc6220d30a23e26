#pragma once
#include <QFont>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/ui/GdiTypes.h"
#include "src/Surface.h"

namespace varnel::raster {

struct BitmapObject {
  std::shared_ptr<Surface> surface;
};
struct PenObject {
  int style = PS_SOLID;
  int32_t width = 1;
  COLORREF colour = 0;
};
struct BrushObject {
  COLORREF colour = 0;
  bool hollow = false;
};
// Fonts are resolved against the installed families at first use, which
// needs the Qt application; the request is kept until then.
struct FontRequest {
  int32_t height = 0;
  int32_t weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint32_t quality = DEFAULT_QUALITY;
  uint32_t pitchAndFamily = DEFAULT_PITCH;
  std::u16string face;
};
struct FontObject {
  FontRequest request;
  std::once_flag built;
  QFont font;
  std::string family;
  // The resolved font; nullptr while there is no Qt application.
  const QFont* Get();
};

// The state of one DC. Selected objects are held by shared pointer, so that
// deleting an object while it is selected cannot free it under the DC.
struct TextLayout;

struct DcObject {
  std::shared_ptr<Surface> surface;
  bool windowDc = false;
  HBITMAP bitmap;
  std::shared_ptr<BitmapObject> bitmapObject;
  HPEN pen;
  std::shared_ptr<PenObject> penObject;
  HBRUSH brush;
  std::shared_ptr<BrushObject> brushObject;
  HFONT font;
  std::shared_ptr<FontObject> fontObject;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT position;
  // The last text laid out on this DC: an outlined label draws the same text
  // five times, one pixel apart.
  std::shared_ptr<TextLayout> lastText;
};

using AnyObject = std::variant<std::shared_ptr<BitmapObject>, std::shared_ptr<PenObject>, std::shared_ptr<BrushObject>,
                               std::shared_ptr<FontObject>, std::shared_ptr<DcObject>>;

// Process-wide table of the raster objects behind the handles. Handle values
// are never reused, so a stale handle finds nothing.
class ObjectTable {
 public:
  static ObjectTable& Instance();

  uint32_t Add(AnyObject object, bool stock = false);
  template <typename T>
  std::shared_ptr<T> Find(uint32_t id) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    auto* p = std::get_if<std::shared_ptr<T>>(&it->second.object);
    return p ? *p : nullptr;
  }
  bool IsStock(uint32_t id);
  // false when missing or not of type T; stock objects stay (true).
  template <typename T>
  bool Remove(uint32_t id) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(id);
    if (it == objects_.end() || !std::holds_alternative<std::shared_ptr<T>>(it->second.object)) return false;
    if (!it->second.stock) objects_.erase(it);
    return true;
  }

  HBITMAP defaultBitmap;
  HFONT systemFont;
  HBRUSH stockBrushes[6];
  HPEN stockPens[3];

 private:
  ObjectTable();
  struct Entry {
    AnyObject object;
    bool stock = false;
  };
  std::mutex mutex_;
  std::unordered_map<uint32_t, Entry> objects_;
  uint32_t next_ = 1;
};

std::shared_ptr<DcObject> FindDc(HDC hdc);
// Creates a DC drawing onto a surface (a window's); used by the window layer.
HDC CreateSurfaceDc(std::shared_ptr<Surface> surface);
// Frees a DC made by CreateSurfaceDc.
bool DeleteSurfaceDc(HDC hdc);

}  // namespace varnel::raster
