#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {

// A skin rectangle by value.
inline RECT SkinRectOf(SkinResourceId id) {
  RECT r;
  SMAPI_GetResourceRect(id, &r);
  return r;
}

// A control moved to its skin rectangle.
inline void MoveToSkin(HWND control, SkinResourceId id) {
  const RECT r = SkinRectOf(id);
  MoveWindow(control, r.left, r.top, RectWidth(r), RectHeight(r), true);
}

}  // namespace varnel
