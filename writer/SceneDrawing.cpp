#include "writer/SceneDrawing.h"

#include <algorithm>
#include <cstdio>

namespace varnel {
namespace {

// Segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

int CharWidth(int h, char c) {
  const int digitWidth = h / 2;
  const int gap = std::max(1, h / 8);
  switch (c) {
    case ':': return std::max(2, h / 8) + gap;
    default: return digitWidth + gap;
  }
}

void DrawDigit(RgbImage& image, int x, int y, int h, int segments, Rgb colour) {
  const int w = h / 2;
  const int t = std::max(2, h / 8);
  const int half = h / 2;
  if (segments & 0x01) FillRect(image, x, y, w, t, colour);
  if (segments & 0x02) FillRect(image, x + w - t, y, t, half, colour);
  if (segments & 0x04) FillRect(image, x + w - t, y + half, t, h - half, colour);
  if (segments & 0x08) FillRect(image, x, y + h - t, w, t, colour);
  if (segments & 0x10) FillRect(image, x, y + half, t, h - half, colour);
  if (segments & 0x20) FillRect(image, x, y, t, half, colour);
  if (segments & 0x40) FillRect(image, x, y + half - t / 2, w, t, colour);
}

}  // namespace

void FillRect(RgbImage& image, int x, int y, int w, int h, Rgb colour) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(image.width, x + w), y1 = std::min(image.height, y + h);
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) {
      uint8_t* p = image.Pixel(col, row);
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
}

int SegmentTextWidth(int h, std::string_view text) {
  int width = 0;
  for (char c : text) width += CharWidth(h, c);
  return width;
}

int DrawSegmentText(RgbImage& image, int x, int y, int h, std::string_view text, Rgb colour) {
  const int start = x;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      DrawDigit(image, x, y, h, kDigitSegments[c - '0'], colour);
    } else if (c == '-') {
      DrawDigit(image, x, y, h, 0x40, colour);
    } else if (c == ':') {
      const int t = std::max(2, h / 8);
      FillRect(image, x, y + h / 4, t, t, colour);
      FillRect(image, x, y + (3 * h) / 4 - t, t, t, colour);
    }
    x += CharWidth(h, c);
  }
  return x - start;
}

Rgb CameraColour(int camera) {
  // Hues spread around the circle, odd cameras shifted half a step so that
  // neighbours differ even among sixteen.
  const int hue = ((camera % 8) * 45 + (camera / 8) * 22) % 360;
  const int sector = hue / 60;
  const int f = (hue % 60) * 255 / 60;
  const uint8_t hi = 230, lo = 40;
  const uint8_t up = static_cast<uint8_t>(lo + (hi - lo) * f / 255);
  const uint8_t down = static_cast<uint8_t>(hi - (hi - lo) * f / 255);
  switch (sector) {
    case 0: return {hi, up, lo};
    case 1: return {down, hi, lo};
    case 2: return {lo, hi, up};
    case 3: return {lo, down, hi};
    case 4: return {up, lo, hi};
    default: return {hi, lo, down};
  }
}

void PaintCameraScene(RgbImage& image, SceneRegion r, int camera, uint32_t pictureNumber, std::string_view timeText) {
  if (r.w <= 0 || r.h <= 0) return;
  const Rgb base = CameraColour(camera);
  // Vertical gradient from dark to the camera's colour, in bands of 4 rows.
  for (int row = 0; row < r.h; row += 4) {
    const int k = 64 + 192 * row / std::max(1, r.h);
    FillRect(image, r.x, r.y + row, r.w, 4,
             {static_cast<uint8_t>(base.r * k / 256), static_cast<uint8_t>(base.g * k / 256),
              static_cast<uint8_t>(base.b * k / 256)});
  }
  // A bar that sweeps across, and a block that climbs, one step per picture.
  const int barWidth = std::max(4, r.w / 12);
  const int barX =
      static_cast<int>((pictureNumber * static_cast<uint32_t>(r.w / 24 + 1) + static_cast<uint32_t>(camera) * 37u) %
                       static_cast<uint32_t>(std::max(1, r.w - barWidth)));
  FillRect(image, r.x + barX, r.y, barWidth, r.h, {240, 240, 240});
  const int boxSize = std::max(6, r.h / 8);
  const int boxY =
      r.h - boxSize - static_cast<int>((pictureNumber * 7u) % static_cast<uint32_t>(std::max(1, r.h - boxSize)));
  FillRect(
      image, r.x + r.w - 2 * boxSize, r.y + boxY, boxSize, boxSize,
      {static_cast<uint8_t>(255 - base.r), static_cast<uint8_t>(255 - base.g), static_cast<uint8_t>(255 - base.b)});

  // The display writes the camera's title over the top left of each cell and
  // the picture's time over the bottom band: the scene's own number goes top
  // right, its clock across the middle, so the two never share pixels.
  char number[16];
  std::snprintf(number, sizeof number, "%02d", camera + 1);
  const int margin = std::max(4, r.h / 24);
  const int bigH = std::max(12, r.h / 5);
  const int numberW = SegmentTextWidth(bigH, number);
  const int numberX = r.x + r.w - numberW - margin;
  FillRect(image, numberX - margin / 2, r.y + margin / 2, numberW + margin, bigH + margin, kTextPlate);
  DrawSegmentText(image, numberX, r.y + margin, bigH, number, kNumberColour);

  const int timeH = std::max(10, r.h / 7);
  const int timeW = SegmentTextWidth(timeH, timeText);
  const int timeY = r.y + (r.h - timeH) / 2;
  FillRect(image, r.x + margin / 2, timeY - margin / 2, timeW + margin, timeH + margin, kTextPlate);
  DrawSegmentText(image, r.x + margin, timeY, timeH, timeText, kClockColour);
}

}  // namespace varnel
