/*
 * Sorts recorder kinds into camera classes and works out which camera goes in which pane. A list
 * has sixteen entries whatever the division: the lists built by Run mark their unused entries
 * kNoCamera, while those of SingleCamera and DivisionButtonList leave them 0.
 */
#include "player/CameraSets.h"

namespace varnel {
namespace {

CameraList Empty() {
  CameraList list;
  list.fill(kNoCamera);
  return list;
}

// count entries from c, wrapping after the last camera of wrap.
CameraList Run(int c, int count, int wrap) {
  CameraList list = Empty();
  // With c 6, count 4 and wrap 8 the panes get 6, 7, 0, 1. count must not exceed 16, the size of
  // the list.
  for (int i = 0; i < count; ++i) list[i] = static_cast<uint8_t>((c + i) % wrap);
  return list;
}

}  // namespace

CameraClass ClassOfRecorderKind(RecorderKind kind) {
  switch (kind) {
    case 2:
    case 6:
    case 10:
    case 14:
    case 17: return CameraClass::Four;
    case 3:
    case 7:
    case 11:
    case 15: return CameraClass::Eight;
    case 4:
    case 8:
    case 12:
    case 16: return CameraClass::Sixteen;
    default: return CameraClass::Other;
  }
}

int CameraCountOf(CameraClass cameraClass) {
  switch (cameraClass) {
    case CameraClass::Four: return 4;
    case CameraClass::Eight: return 8;
    case CameraClass::Sixteen: return 16;
    default: return 0;
  }
}

int PanesOfDivision(int division) {
  constexpr int kPanes[4] = {1, 4, 9, 16};
  return division >= 0 && division < 4 ? kPanes[division] : 0;
}

CameraList QuadFrom(CameraClass cameraClass, int c) {
  switch (cameraClass) {
    case CameraClass::Sixteen: return Run(c, 4, 16);
    case CameraClass::Eight: return Run(c, 4, 8);
    default: return Run(c, 4, 4);
  }
}

CameraList NineFrom(CameraClass cameraClass, int c) {
  switch (cameraClass) {
    case CameraClass::Sixteen: return Run(c, 9, 16);
    case CameraClass::Eight: {
      // From c 3 the first eight panes get 3 to 7, then 0 to 2.
      CameraList list = Run(c, 8, 8);
      list[8] = 8;  // a ninth camera the eight-camera panes never show
      return list;
    }
    // Too few cameras for nine panes, so each entry stays kNoCamera.
    default: return Empty();
  }
}

// The class plays no part, as the wrap is fixed at 16.
CameraList SixteenFrom(CameraClass, int c) { return Run(c, 16, 16); }

CameraList SingleCamera(int c) {
  CameraList list{};
  list[0] = static_cast<uint8_t>(c);
  return list;
}

CameraList DivisionButtonList(int division) {
  if (division == 0) return SingleCamera(0);
  CameraList list{};
  for (int i = 0; i < PanesOfDivision(division); ++i) list[i] = static_cast<uint8_t>(i);
  return list;
}

}  // namespace varnel
