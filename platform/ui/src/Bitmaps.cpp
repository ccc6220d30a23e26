/*
 * Creates, loads, copies and reads bitmaps kept as surfaces behind handles. Every creation path
 * ends in AddBitmap, which puts the surface into the shared object table; DIBs, loaded pictures
 * and copies first pass AddImage, which limits the size and converts to 32-bit pixels. Reading
 * goes the other way: FindSurface turns the handle back into a surface, whose mutex is held while
 * its image is read. Failure comes back as a null handle, an empty value, false or zero.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstring>

#include "platform/ui/Gdi.h"
#include "src/DibImage.h"
#include "src/ObjectTable.h"

namespace varnel {

using namespace raster;

namespace {

// At this limit a 32-bit picture takes 16384 * 16384 * 4 = 2^30 bytes, which still fits a signed
// 32-bit integer.
constexpr int kMaxSide = 16384;

HBITMAP AddBitmap(std::shared_ptr<Surface> surface) {
  if (!surface) return nullptr;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = std::move(surface);
  HBITMAP handle;
  handle.value = ObjectTable::Instance().Add(bitmap);
  return handle;
}

HBITMAP AddImage(QImage image) {
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return nullptr;
  auto surface = std::make_shared<Surface>();
  surface->image = image.convertToFormat(QImage::Format_RGB32);
  return AddBitmap(std::move(surface));
}

// The result shares ownership, so the surface outlives a handle removed meanwhile. The mutex is
// not taken here; the callers lock it before they touch the image.
std::shared_ptr<Surface> FindSurface(HBITMAP bitmap) {
  auto object = ObjectTable::Instance().Find<BitmapObject>(bitmap.value);
  return object ? object->surface : nullptr;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  return AddBitmap(MakeSurface(width, height));
}

HBITMAP CreateBitmapFromDib(const BITMAPINFO& info, const void* bits, size_t bitsBytes) {
  DibShape shape;
  if (!ReadDibShape(info.bmiHeader, bitsBytes, &shape)) return nullptr;
  return AddImage(DibRectToImage(shape, bits, 0, 0, shape.width, shape.height));
}

HBITMAP LoadBitmapFile(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  // The size is asked before the pixels are decoded, so an oversized picture is refused without
  // allocating it. An unreadable file, or a format that cannot tell its size, ends here too.
  QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return nullptr;
  return AddImage(reader.read());
}

HBITMAP LoadBitmapMemory(const void* data, size_t bytes) {
  if (!data || bytes == 0 || bytes > static_cast<size_t>(INT32_MAX)) return nullptr;
  // Wraps the caller's bytes without copying them, so they must stay valid until read() below has
  // decoded them.
  QByteArray encoded = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(bytes));
  QBuffer buffer(&encoded);
  QImageReader reader(&buffer);
  QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return nullptr;
  return AddImage(reader.read());
}

HBITMAP CopyBitmap(HBITMAP bitmap) {
  auto surface = FindSurface(bitmap);
  if (!surface) return nullptr;
  QImage copy;
  {
    // copy() duplicates the pixels under the lock; the conversion in AddImage then runs without
    // holding up drawing on the original.
    std::lock_guard lock(surface->mutex);
    copy = surface->image.copy();
  }
  return AddImage(std::move(copy));
}

SIZE GetBitmapSize(HBITMAP bitmap) {
  auto surface = FindSurface(bitmap);
  if (!surface) return {};
  std::lock_guard lock(surface->mutex);
  return {surface->image.width(), surface->image.height()};
}

std::vector<uint32_t> GetBitmapPixels(HBITMAP bitmap) {
  auto surface = FindSurface(bitmap);
  if (!surface) return {};
  std::lock_guard lock(surface->mutex);
  const QImage& image = surface->image;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Rows are packed top first without padding: in a picture 10 wide, pixel (3, 2) lands at index
    // 23. The mask clears the fourth byte, so 0xFFFF0000 becomes 0x00FF0000.
    for (int x = 0; x < image.width(); ++x) pixels[static_cast<size_t>(y) * image.width() + x] = line[x] & 0xFFFFFFu;
  }
  return pixels;
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  auto surface = FindSurface(bitmap);
  if (!surface) return false;
  QImage copy;
  {
    // The lock covers the copy alone, so the slow PNG encoding and file writing happen outside it.
    std::lock_guard lock(surface->mutex);
    copy = surface->image.copy();
  }
  return copy.save(QString::fromStdString(path), "PNG");
}

int32_t GetDIBits(HBITMAP bitmap, uint32_t startScan, uint32_t lines, void* bits, size_t bitsBytes, BITMAPINFO* info) {
  auto surface = FindSurface(bitmap);
  if (!surface || !info) return 0;
  std::lock_guard lock(surface->mutex);
  const QImage& image = surface->image;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // The caller's wish for row order and depth must be read before the header is cleared below.
    bool topDown = h.biHeight < 0;
    uint16_t bitCount = h.biBitCount == 24 ? 24 : 32;
    h = {};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = image.width();
    h.biHeight = topDown ? -image.height() : image.height();
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = BI_RGB;
    h.biSizeImage = DibRowBytes(image.width(), bitCount) * static_cast<uint32_t>(image.height());
    return image.height();
  }
  if (h.biWidth != image.width() || (h.biBitCount != 24 && h.biBitCount != 32)) return 0;
  bool bottomUp = h.biHeight > 0;
  uint32_t rows = static_cast<uint32_t>(image.height());
  if (startScan >= rows) return 0;
  lines = std::min(lines, rows - startScan);
  uint32_t rowBytes = DibRowBytes(image.width(), h.biBitCount);
  // Multiplied in 64 bits, so that a large product cannot wrap and pass the check.
  if (static_cast<uint64_t>(rowBytes) * lines > bitsBytes) return 0;
  auto* out = static_cast<uint8_t*>(bits);
  uint32_t bpp = h.biBitCount / 8u;
  const int width = image.width();  // asked once: the copy runs for every captured picture
  for (uint32_t i = 0; i < lines; ++i) {
    uint32_t dibRow = startScan + i;
    // With 100 rows stored bottom up, DIB row 0 is image row 99. Output starts at the buffer's
    // beginning whatever startScan is.
    int imageRow = bottomUp ? static_cast<int>(rows - 1 - dibRow) : static_cast<int>(dibRow);
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(imageRow));
    uint8_t* dst = out + static_cast<size_t>(i) * rowBytes;
    // Clears the row padding and, at 32 bits, the fourth byte, which the loop below does not
    // write.
    std::memset(dst, 0, rowBytes);
    for (int x = 0; x < width; ++x, dst += bpp) {
      dst[0] = static_cast<uint8_t>(qBlue(line[x]));
      dst[1] = static_cast<uint8_t>(qGreen(line[x]));
      dst[2] = static_cast<uint8_t>(qRed(line[x]));
    }
  }
  return static_cast<int32_t>(lines);
}

}  // namespace varnel
