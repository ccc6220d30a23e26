#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Print.h"

namespace varnel {

// What a printed picture page carries.
struct PrintedPicture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0x00RRGGBB, rows top-down
  int camera = 0;                 // 0-based
  std::string start, end, frame;  // the recording's start and end, the picture's time
  std::string caption;            // the fixed heading
  std::string version;
  bool withChannel = true;  // the camera's name above the picture
  bool withTimes = true;    // the three times below it
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF shadowColour = RGB(255, 255, 255);
};

// The page: the heading at the top, the camera's name, the picture across
// the width (at most 60 % of the height), the three times under it and the
// version at the foot, for a printable area of widthMm x heightMm.
PageContent LayOutPicturePage(const PrintedPicture& picture, double widthMm, double heightMm);

}  // namespace varnel
