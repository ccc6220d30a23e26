/*
 * Wraps the skin's four bitmap copies in a ButtonFace that owns them; the outputs are passed in
 * ButtonState order, so index s means the same state in both arrays.
 */
#include "skin/SkinButtonFace.h"

#include "skin/SkinApi.h"

namespace varnel {
namespace {

ButtonFace Owned(const HBITMAP (&bitmaps)[4]) {
  ButtonFace face;
  for (size_t s = 0; s < face.size(); ++s) face[s].Reset(bitmaps[s]);
  return face;
}

}  // namespace

ButtonFace SkinButtonFace(unsigned short id) {
  HBITMAP b[4] = {};
  SMAPI_GetResourceBitmapHandle(id, &b[0], &b[1], &b[2], &b[3]);
  return Owned(b);
}

ButtonFace SkinButtonCheckedFace(unsigned short id) {
  HBITMAP b[4] = {};
  SMAPI_GetResourceBitmapHandleEx(id, &b[0], &b[1], &b[2], &b[3]);
  return Owned(b);
}

}  // namespace varnel
