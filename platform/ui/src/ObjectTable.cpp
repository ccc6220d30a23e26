/*
 * Keeps the process-wide table that turns handle numbers into shared raster objects, and builds
 * the surfaces, fonts and device contexts (DCs) stored in it. The table's constructor adds the
 * stock objects, which new DCs start with. Lookups return shared pointers, so an object removed
 * from the table survives while a DC or a running call holds it. Memory DCs and window DCs share
 * one type, told apart by windowDc, and each kind has its own delete function.
 */
#include "src/ObjectTable.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "src/FontFaces.h"

namespace varnel {

// Computes a * b / c through 64 bits, rounding halves away from zero. The result is -1 when c is
// zero or the quotient does not fit, which a caller cannot tell from a real -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = std::llabs(c) / 2;
  // Rounds the magnitudes and adds the sign afterwards, so both signs round alike: for -7 * 1 / 2,
  // (7 + 1) / 2 = 4 gives -4.
  int64_t result = (product >= 0) == (c > 0) ? (std::llabs(product) + half) / std::llabs(c)
                                             : -((std::llabs(product) + half) / std::llabs(c));
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int32_t>(result);
}

namespace raster {

std::shared_ptr<Surface> MakeSurface(int width, int height) {
  auto surface = std::make_shared<Surface>();
  surface->image = QImage(width, height, QImage::Format_RGB32);
  if (surface->image.isNull()) return nullptr;
  // A new QImage has undefined pixels; this starts it as opaque black.
  surface->image.fill(0xFF000000u);
  return surface;
}

const QFont* FontObject::Get() {
  // Returning before call_once leaves the flag unused, so a later call can still build the font.
  if (!QGuiApplication::instance()) return nullptr;
  // Built once even if several threads ask together; changes to the request after that have no
  // effect.
  std::call_once(built, [this] {
    family = ResolveFontFamily(request.face, request.pitchAndFamily);
    font = QFont(QString::fromStdString(family));
    font.setStyleHint(QFont::AnyStyle,
                      request.quality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferDefault);
    int32_t pixels = request.height < 0 ? -request.height : 0;
    if (request.height > 0) {
      // A positive height asks for the cell (ascent + descent) size.
      font.setPixelSize(100);
      QFontMetricsF metrics(font);
      // Measures the face at 100 pixels and scales down. If the cell is 125 high there, a request
      // for 20 gives 20 * 100 / 125 = 16 pixels.
      pixels =
          metrics.height() > 0 ? static_cast<int32_t>(request.height * 100.0 / metrics.height() + 0.5) : request.height;
    }
    // Covers a zero height and a cell so small that it rounds to nothing, as setPixelSize needs a
    // positive size.
    if (pixels <= 0) pixels = 12;
    font.setPixelSize(pixels);
    int weight = request.weight <= 0 ? FW_NORMAL : std::clamp(request.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);
    font.setKerning(false);
  });
  return &font;
}

ObjectTable& ObjectTable::Instance() {
  static ObjectTable table;
  return table;
}

// Must not reach Instance(), even indirectly: the static table is still being constructed here.
ObjectTable::ObjectTable() {
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = MakeSurface(1, 1);
  defaultBitmap.value = Add(bitmap, true);
  const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                            RGB(64, 64, 64),    RGB(0, 0, 0),       0};
  for (int i = 0; i < 6; ++i) {
    auto brush = std::make_shared<BrushObject>();
    brush->colour = greys[i];
    // The sixth brush is the hollow one, so its colour is only a filler.
    brush->hollow = i == 5;
    stockBrushes[i].value = Add(brush, true);
  }
  const COLORREF pens[] = {RGB(255, 255, 255), RGB(0, 0, 0), 0};
  for (int i = 0; i < 3; ++i) {
    auto pen = std::make_shared<PenObject>();
    pen->colour = pens[i];
    pen->style = i == 2 ? PS_NULL : PS_SOLID;
    stockPens[i].value = Add(pen, true);
  }
  auto font = std::make_shared<FontObject>();
  // Only the request is stored; the font is resolved on first use, as the table may be created
  // before the Qt application.
  font->request.height = -12;
  font->request.face = u"Tahoma";
  systemFont.value = Add(font, true);
}

uint32_t ObjectTable::Add(AnyObject object, bool stock) {
  std::lock_guard lock(mutex_);
  uint32_t id = next_++;
  // Zero is skipped on wrapping, so no object receives it as its id.
  if (next_ == 0) next_ = 1;
  objects_.emplace(id, Entry{std::move(object), stock});
  return id;
}

bool ObjectTable::IsStock(uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = objects_.find(id);
  return it != objects_.end() && it->second.stock;
}

std::shared_ptr<DcObject> FindDc(HDC hdc) {
  if (!hdc) return nullptr;
  return ObjectTable::Instance().Find<DcObject>(hdc.value);
}

// Sets handles together with their objects, so that drawing needs no table lookup and the first
// SelectObject has a previous handle to return.
static void SelectDefaults(DcObject& dc) {
  auto& table = ObjectTable::Instance();
  dc.pen = table.stockPens[static_cast<int>(StockPen::Black)];
  dc.penObject = table.Find<PenObject>(dc.pen.value);
  dc.brush = table.stockBrushes[static_cast<int>(StockBrush::White)];
  dc.brushObject = table.Find<BrushObject>(dc.brush.value);
  dc.font = table.systemFont;
  dc.fontObject = table.Find<FontObject>(dc.font.value);
}

HDC CreateSurfaceDc(std::shared_ptr<Surface> surface) {
  if (!surface) return nullptr;
  auto dc = std::make_shared<DcObject>();
  dc->surface = std::move(surface);
  // Marks the DC as a window's: it then refuses bitmaps and can be freed only through
  // DeleteSurfaceDc.
  dc->windowDc = true;
  SelectDefaults(*dc);
  HDC hdc;
  hdc.value = ObjectTable::Instance().Add(dc);
  return hdc;
}

bool DeleteSurfaceDc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->windowDc) return false;
  return ObjectTable::Instance().Remove<DcObject>(hdc.value);
}

}  // namespace raster

using raster::ObjectTable;

HDC CreateCompatibleDC(HDC) {
  auto& table = ObjectTable::Instance();
  auto dc = std::make_shared<raster::DcObject>();
  // New memory DCs share the one-pixel default bitmap, so a caller selects its own bitmap before
  // drawing. The argument is ignored.
  dc->bitmap = table.defaultBitmap;
  dc->bitmapObject = table.Find<raster::BitmapObject>(dc->bitmap.value);
  dc->surface = dc->bitmapObject->surface;
  raster::SelectDefaults(*dc);
  HDC hdc;
  hdc.value = table.Add(dc);
  return hdc;
}

bool DeleteDC(HDC hdc) {
  auto dc = raster::FindDc(hdc);
  // Window DCs are turned away here; DeleteSurfaceDc frees those.
  if (!dc || dc->windowDc) return false;
  return ObjectTable::Instance().Remove<raster::DcObject>(hdc.value);
}

}  // namespace varnel
