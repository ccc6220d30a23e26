/*
 * Blacks out the code rows of a picture and paints the camera number into them, highest bit first,
 * with a white block for each one bit. Kinds 0 to 8 put the number as it is into four columns;
 * other kinds are first mapped by TypeTwoCodeValue and then use eight columns.
 */
#include "writer/CameraCode.h"

#include "writer/SceneDrawing.h"

namespace varnel {
namespace {

// Blocks are widened a little beyond the 8 pixels that are read, so that the
// lossy wavelet keeps their inside bright.
constexpr int kBlockPixels = 8;
constexpr int kWiden = 2;

// A zero bit needs no paint because StampCameraCode has already blackened the rows. A block at
// column 64 covers pixels 62 to 73.
void Block(RgbImage& image, int column, bool bright) {
  if (!bright) return;
  FillRect(image, column - kWiden, 0, kBlockPixels + 2 * kWiden, kCameraCodeRows, {255, 255, 255});
}

}  // namespace

int TypeTwoCodeValue(FrameKind kind, int camera) {
  if (kind == 11) {
    if (camera >= 1 && camera <= 7) return camera;
    if (camera >= 8 && camera <= 15) return camera + 8;
    return 0;
  }
  if (camera >= 1 && camera <= 3) return camera;
  if (camera >= 4 && camera <= 7) return camera + 12;
  return 0;
}

void StampCameraCode(RgbImage& image, FrameKind kind, int camera) {
  FillRect(image, 0, 0, image.width, kCameraCodeRows, {0, 0, 0});
  if (kind >= 0 && kind <= 8) {
    const int code = camera >= 0 && camera <= 15 ? camera : 0;
    static constexpr int kWideColumns[4] = {268, 300, 332, 364};
    static constexpr int kNarrowColumns[4] = {64, 80, 96, 112};
    const int* columns = kind <= 5 ? kWideColumns : kNarrowColumns;
    for (int bit = 0; bit < 4; ++bit) Block(image, columns[bit], (code >> (3 - bit)) & 1);
    return;
  }
  const int value = TypeTwoCodeValue(kind, camera);
  // Value 19 is 00010011, so the blocks at columns 104, 200 and 232 light up.
  for (int bit = 0; bit < 8; ++bit) Block(image, 8 + 32 * bit, (value >> (7 - bit)) & 1);
}

}  // namespace varnel
