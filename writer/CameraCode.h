#pragma once
#include "records/RecordRules.h"
#include "writer/RgbImage.h"

namespace varnel {

// Rows of the top of a recorder picture that carry the camera code and are
// never shown.
inline constexpr int kCameraCodeRows = 3;

// Stamps the number of a picture's (first) camera into its top three rows as
// light and dark blocks, in the pattern the recorders of each FrameKind
// (0..11) use. Cameras the pattern cannot express are stamped as camera 0.
void StampCameraCode(RgbImage& image, FrameKind kind, int camera);

// The 8-bit pattern of the kinds 9..11 for a camera, low five bits used.
int TypeTwoCodeValue(FrameKind kind, int camera);

}  // namespace varnel
