#pragma once
#include <string>
#include <vector>

#include "platform/ui/Print.h"

namespace varnel {

// Lines of text and rows of pictures flowed down pages of a printable area,
// a new page where the next does not fit; each page keeps room at its foot
// for the line Finish puts there.
class ReportPages {
 public:
  ReportPages(double widthMm, double heightMm);

  void Line(const std::string& text, double points = 9, bool bold = false);
  void Space(double mm);
  // A picture the area's width wide (at most maxHeightMm high), its shape kept.
  void Picture(PageImage image, double maxHeightMm);
  // Pictures side by side in columns, each with its caption under it.
  void PictureRow(std::vector<PageImage> images, const std::vector<std::string>& captions, int columns);
  // The pages, each with footer(page, pages) at its foot (pages counted from 1).
  std::vector<PageContent> Finish(const std::function<std::string(size_t page, size_t pages)>& footer);

 private:
  static constexpr double kFooterMm = 8;
  void Room(double mm);

  double width_, height_;
  double y_ = 0;
  std::vector<PageContent> pages_;
};

}  // namespace varnel
