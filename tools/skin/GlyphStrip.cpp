/*
 * Paints the clock's digits, colon and day-half markers side by side into one image.
 * PaintGlyphStrip fills the background, Segment adds ghost and lit strokes as kDigits lists them,
 * and Marker copies the dot patterns that Letter returns. The helpers write straight into the
 * shared image at an x offset, so a later call covers what an earlier one drew.
 */
#include "tools/skin/GlyphStrip.h"

#include <array>

#include "tools/skin/Theme.h"

namespace varnel::skingen {
namespace {

// Seven segments (a b c d e f g) drawn pixel by pixel in a 9 x 12 cell, so
// the clock stays sharp at its only size.
using Pixels = std::initializer_list<std::pair<int, int>>;

// Strokes stay within columns 1 to 7 of the cell; the blank columns 0 and 8 keep neighbouring
// digits apart.
void Segment(QImage& img, int x0, char seg, const QColor& c) {
  auto hline = [&](int y, int from, int to) {
    for (int x = from; x <= to; ++x) img.setPixelColor(x0 + x, y, c);
  };
  auto vline = [&](int x, int from, int to) {
    for (int y = from; y <= to; ++y) img.setPixelColor(x0 + x, y, c);
  };
  switch (seg) {
    case 'a':
      hline(0, 2, 6);
      hline(1, 3, 5);
      break;
    case 'd':
      hline(11, 2, 6);
      hline(10, 3, 5);
      break;
    case 'g':
      hline(5, 3, 5);
      hline(6, 3, 5);
      img.setPixelColor(x0 + 2, 5, c);
      img.setPixelColor(x0 + 6, 6, c);
      img.setPixelColor(x0 + 2, 6, c);
      img.setPixelColor(x0 + 6, 5, c);
      break;
    case 'f':
      vline(1, 1, 4);
      vline(2, 2, 4);
      break;
    case 'b':
      vline(7, 1, 4);
      vline(6, 2, 4);
      break;
    case 'e':
      vline(1, 7, 10);
      vline(2, 7, 9);
      break;
    case 'c':
      vline(7, 7, 10);
      vline(6, 7, 9);
      break;
  }
}

const std::array<const char*, 10> kDigits = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                             "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};

// 5 x 7 letters for the markers.
const char* Letter(char ch) {
  switch (ch) {
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'P': return "####.#...##...#####.#....#....#....";
    case 'M': return "#...###.###.#.##...##...##...##...#";
  }
  return "";
}

// Letters advance by 6 pixels after a 3-pixel margin, so with x0 at 96 the second one starts at
// 105. The text may hold only letters for which Letter has a pattern.
void Marker(QImage& img, int x0, const char* text) {
  for (int k = 0; text[k]; ++k) {
    const char* bits = Letter(text[k]);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (bits[y * 5 + x] == '#') img.setPixelColor(x0 + 3 + k * 6 + x, 3 + y, theme::kLcdOn);
  }
}

}  // namespace

QImage PaintGlyphStrip() {
  QImage img(132, 12, QImage::Format_RGB32);
  img.fill(theme::kLcdBack);
  for (int d = 0; d < 10; ++d) {
    // The ghosts of all seven segments go first, since they would otherwise cover the lit strokes.
    for (char seg : std::string_view("abcdefg")) Segment(img, 9 * d, seg, theme::kLcdGhost);
    for (const char* s = kDigits[d]; *s; ++s) Segment(img, 9 * d, *s, theme::kLcdOn);
  }
  for (int y : {3, 4, 7, 8})
    for (int x : {92, 93}) img.setPixelColor(x, y, theme::kLcdOn);
  Marker(img, 96, "AM");
  Marker(img, 114, "PM");
  return img;
}

}  // namespace varnel::skingen
