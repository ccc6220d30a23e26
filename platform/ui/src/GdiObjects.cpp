/*
 * Creates, selects and deletes pens, brushes, fonts and bitmaps, and reads or changes the drawing
 * state of a device context (DC). Handles are ids in the shared ObjectTable, and creating an
 * object means adding it there. Selecting stores both the handle, to be returned later as the
 * previous one, and a shared pointer that keeps the object alive. Setters return the old value, so
 * a caller can put it back when it has finished drawing.
 */
#include <QGuiApplication>

#include "platform/ui/Gdi.h"
#include "src/ObjectTable.h"

namespace varnel {

using namespace raster;

namespace {

template <typename H, typename T>
H AddObject(std::shared_ptr<T> object) {
  H handle;
  handle.value = ObjectTable::Instance().Add(std::move(object));
  return handle;
}

// Swaps the DC's selected object of one kind; returns the previous handle.
template <typename H, typename T>
H Select(HDC hdc, H object, H DcObject::*handle, std::shared_ptr<T> DcObject::*held) {
  // Both lookups come before any change, so an unknown DC, or a handle that is stale or of another
  // kind, leaves the selection as it was. Handle and pointer are then replaced together and must
  // stay a pair.
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  auto found = ObjectTable::Instance().Find<T>(object.value);
  if (!found) return nullptr;
  H previous = (*dc).*handle;
  (*dc).*handle = object;
  (*dc).*held = std::move(found);
  return previous;
}

}  // namespace

HPEN CreatePen(int style, int32_t width, COLORREF colour) {
  auto pen = std::make_shared<PenObject>();
  // Styles other than PS_NULL become solid, so a dashed pen draws an unbroken line.
  pen->style = style == PS_NULL ? PS_NULL : PS_SOLID;
  // A width of zero or less becomes one pixel.
  pen->width = width < 1 ? 1 : width;
  pen->colour = colour & 0xFFFFFF;
  return AddObject<HPEN>(pen);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_shared<BrushObject>();
  brush->colour = colour & 0xFFFFFF;
  return AddObject<HBRUSH>(brush);
}

// The enum value is the array index, so its order must match the order in which the ObjectTable
// constructor fills the array.
HBRUSH GetStockBrush(StockBrush which) { return ObjectTable::Instance().stockBrushes[static_cast<int>(which)]; }

HPEN GetStockPen(StockPen which) { return ObjectTable::Instance().stockPens[static_cast<int>(which)]; }

// The unnamed arguments have no effect on the font.
HFONT CreateFont(int32_t height, int32_t, int32_t, int32_t, int32_t weight, uint32_t italic, uint32_t underline,
                 uint32_t strikeOut, uint32_t, uint32_t, uint32_t, uint32_t quality, uint32_t pitchAndFamily,
                 std::u16string_view face) {
  if (!QGuiApplication::instance()) return nullptr;
  auto font = std::make_shared<FontObject>();
  font->request = {height,         weight,  italic != 0,    underline != 0,
                   strikeOut != 0, quality, pitchAndFamily, std::u16string(face)};
  // Resolves the family now, which the check above makes possible, so the first drawing call does
  // not have to.
  font->Get();
  return AddObject<HFONT>(font);
}

std::string ResolvedFontFamily(HFONT handle) {
  auto font = ObjectTable::Instance().Find<FontObject>(handle.value);
  // Get() must run before family is read, because it is what fills it in.
  if (!font || !font->Get()) return {};
  return font->family;
}

// The table drops only its own reference: an object still selected into a DC lives on there. Stock
// objects report success and remain.
bool DeleteObject(HBITMAP object) { return ObjectTable::Instance().Remove<BitmapObject>(object.value); }
bool DeleteObject(HPEN object) { return ObjectTable::Instance().Remove<PenObject>(object.value); }
bool DeleteObject(HBRUSH object) { return ObjectTable::Instance().Remove<BrushObject>(object.value); }
bool DeleteObject(HFONT object) { return ObjectTable::Instance().Remove<FontObject>(object.value); }

HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  auto dc = FindDc(hdc);
  // A window's DC draws on the window's own surface, so no bitmap can be put in its place.
  if (!dc || dc->windowDc) return nullptr;
  auto found = ObjectTable::Instance().Find<BitmapObject>(bitmap.value);
  if (!found) return nullptr;
  HBITMAP previous = dc->bitmap;
  dc->bitmap = bitmap;
  // The surface has to follow the bitmap, as it is what the size queries below read. A bitmap
  // selected into two DCs gives both the same surface.
  dc->surface = found->surface;
  dc->bitmapObject = std::move(found);
  return previous;
}

HPEN SelectObject(HDC hdc, HPEN pen) { return Select(hdc, pen, &DcObject::pen, &DcObject::penObject); }
HBRUSH SelectObject(HDC hdc, HBRUSH brush) { return Select(hdc, brush, &DcObject::brush, &DcObject::brushObject); }
HFONT SelectObject(HDC hdc, HFONT font) { return Select(hdc, font, &DcObject::font, &DcObject::fontObject); }

int32_t GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  switch (index) {
    case LOGPIXELSX:
    // The same 96 per inch that dialogs use to turn font points into pixels.
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case HORZRES: {
      // The image is read under the surface's lock, since the surface can be shared with other
      // holders.
      std::lock_guard lock(dc->surface->mutex);
      return dc->surface->image.width();
    }
    case VERTRES: {
      std::lock_guard lock(dc->surface->mutex);
      return dc->surface->image.height();
    }
    default: return 0;
  }
}

namespace {
template <typename V>
V Exchange(HDC hdc, V DcObject::*field, V value) {
  auto dc = FindDc(hdc);
  // A missing DC gives a zero value. For a colour that is also black, so the result alone does not
  // tell the two apart.
  if (!dc) return V{};
  return std::exchange((*dc).*field, value);
}
template <typename V>
V Read(HDC hdc, V DcObject::*field) {
  auto dc = FindDc(hdc);
  return dc ? (*dc).*field : V{};
}
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF colour) { return Exchange(hdc, &DcObject::textColour, colour & 0xFFFFFF); }
COLORREF SetBkColor(HDC hdc, COLORREF colour) { return Exchange(hdc, &DcObject::bkColour, colour & 0xFFFFFF); }
int SetBkMode(HDC hdc, int mode) {
  // Zero reports a refused mode, and the DC keeps the one it had.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return Exchange(hdc, &DcObject::bkMode, mode);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DcObject::bkMode); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcObject::textColour); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcObject::bkColour); }

bool GetBrushColour(HBRUSH brush, COLORREF* colour) {
  auto found = ObjectTable::Instance().Find<BrushObject>(brush.value);
  // A hollow brush has no colour to give; on failure the output is left untouched.
  if (!found || found->hollow || !colour) return false;
  *colour = found->colour;
  return true;
}
int SetStretchBltMode(HDC hdc, int mode) {
  // Relies on the four modes being consecutive, from BLACKONWHITE to HALFTONE.
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange(hdc, &DcObject::stretchMode, mode);
}
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DcObject::stretchMode); }
int SetMapMode(HDC hdc, int mode) { return Exchange(hdc, &DcObject::mapMode, mode); }
int GetMapMode(HDC hdc) { return Read(hdc, &DcObject::mapMode); }

}  // namespace varnel
