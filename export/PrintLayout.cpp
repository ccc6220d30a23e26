/*
 * Lays out a printed picture page from top to bottom in millimetres. A running y moves past each
 * part that is present, so leaving out the camera's name or the picture moves the rest up.
 */
#include "export/PrintLayout.h"

#include <algorithm>
#include <cstdio>

namespace varnel {
namespace {

constexpr double kLineMm = 7;

PageText Line(const PrintedPicture& p, double top, double widthMm, std::string text, double points, bool bold,
              bool centred) {
  PageText t;
  t.rect = {0, top, widthMm, kLineMm};
  t.utf8 = std::move(text);
  t.points = points;
  t.bold = bold;
  t.centred = centred;
  t.colour = p.textColour;
  // Equal colours leave the shadow unset, as it could not be told from the text.
  if (p.shadowColour != p.textColour) t.shadow = p.shadowColour;
  return t;
}

}  // namespace

PageContent LayOutPicturePage(const PrintedPicture& p, double widthMm, double heightMm) {
  PageContent page;
  char name[32];
  std::snprintf(name, sizeof name, "Camera %02d", p.camera + 1);
  page.documentName = std::string(name) + " " + p.frame;

  double y = 0;
  page.texts.push_back(Line(p, y, widthMm, p.caption, 16, true, true));
  y += kLineMm + 3;
  if (p.withChannel) {
    page.texts.push_back(Line(p, y, widthMm, name, 11, true, false));
    y += kLineMm;
  }
  if (p.width > 0 && p.height > 0) {
    // Keeps the proportions until the height limit applies: 640 x 480 on 190 x 277 mm gives
    // min(166.2, 142.5) = 142.5 mm. The double comes first in the product, which avoids an integer
    // division.
    const double pictureHeight = std::min(heightMm * 0.6, widthMm * p.height / p.width);
    PageImage image;
    image.rect = {0, y, widthMm, pictureHeight};
    image.width = p.width;
    image.height = p.height;
    image.pixels = p.pixels;
    page.image = std::move(image);
    y += pictureHeight + 4;
  }
  if (p.withTimes) {
    page.texts.push_back(Line(p, y, widthMm, "Recording start: " + p.start, 11, false, false));
    page.texts.push_back(Line(p, y + kLineMm, widthMm, "Recording end: " + p.end, 11, false, false));
    page.texts.push_back(Line(p, y + 2 * kLineMm, widthMm, "Picture time: " + p.frame, 11, false, false));
  }
  // Three lines are reserved below y even without the times. With y = 200 and a height of 277 the
  // version goes to max(221, 270) = 270; longer content pushes it further down.
  page.texts.push_back(Line(p, std::max(y + 3 * kLineMm, heightMm - kLineMm), widthMm, p.version, 9, false, true));
  return page;
}

}  // namespace varnel
