/*
 * Flows text and pictures down pages, measured in millimetres from the top. Line, Picture and
 * PictureRow ask Room for their height, place themselves at y_ on the last page and move y_ on, so
 * the order of calls is the order on paper. Finish comes last: it adds the footers once the page
 * count is known and moves the pages out.
 */
#include "app/ReportPages.h"

#include <algorithm>

namespace varnel {
namespace {

constexpr double kMmPerPoint = 25.4 / 72;

PageText Text(RectMm rect, std::string text, double points, bool bold = false) {
  PageText line;
  line.rect = rect;
  line.utf8 = std::move(text);
  line.points = points;
  line.bold = bold;
  return line;
}

}  // namespace

ReportPages::ReportPages(double widthMm, double heightMm) : width_(widthMm), height_(heightMm), pages_(1) {}

// Does not break at the top of a page, so a block taller than a page is placed there anyway and
// leaves no empty page before it.
void ReportPages::Room(double mm) {
  if (y_ > 0 && y_ + mm > height_ - kFooterMm) {
    pages_.emplace_back();
    y_ = 0;
  }
}

void ReportPages::Line(const std::string& text, double points, bool bold) {
  // Type size times 1.45: 9 points are 3.175 mm, so the line takes about 4.6 mm.
  const double height = points * kMmPerPoint * 1.45;
  Room(height);
  pages_.back().texts.push_back(Text({0, y_, width_, height}, text, points, bold));
  y_ += height;
}

void ReportPages::Space(double mm) { y_ += mm; }

void ReportPages::Picture(PageImage image, double maxHeightMm) {
  if (image.width <= 0 || image.height <= 0) return;
  const double height = std::min(maxHeightMm, width_ * image.height / image.width);
  Room(height);
  image.rect = {0, y_, width_, height};
  pages_.back().images.push_back(std::move(image));
  y_ += height + 2;
}

void ReportPages::PictureRow(std::vector<PageImage> images, const std::vector<std::string>& captions, int columns) {
  const double gap = 3;
  const double cell = (width_ - gap * (columns - 1)) / columns;
  const double caption = 8 * kMmPerPoint * 1.45;
  for (size_t first = 0; first < images.size(); first += static_cast<size_t>(columns)) {
    // The whole row shares its tallest picture's height, which keeps the captions level.
    double tallest = 0;
    const size_t end = std::min(images.size(), first + static_cast<size_t>(columns));
    for (size_t i = first; i < end; ++i)
      if (images[i].width > 0) tallest = std::max(tallest, cell * images[i].height / images[i].width);
    Room(tallest + caption);
    for (size_t i = first; i < end; ++i) {
      const double left = static_cast<double>(i - first) * (cell + gap);
      images[i].rect = {left, y_, cell, tallest};
      pages_.back().images.push_back(std::move(images[i]));
      if (i < captions.size()) pages_.back().texts.push_back(Text({left, y_ + tallest, cell, caption}, captions[i], 7));
    }
    y_ += tallest + caption + gap;
  }
}

std::vector<PageContent> ReportPages::Finish(const std::function<std::string(size_t, size_t)>& footer) {
  for (size_t i = 0; i < pages_.size(); ++i)
    pages_[i].texts.push_back(
        Text({0, height_ - kFooterMm + 2, width_, kFooterMm - 2}, footer(i + 1, pages_.size()), 7));
  return std::move(pages_);
}

}  // namespace varnel
