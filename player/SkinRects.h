#pragma once
#include "platform/ui/Geometry.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {

// A skin rectangle by value.
inline RECT SkinRectOf(SkinResourceId id) {
  RECT r;
  SMAPI_GetResourceRect(id, &r);
  return r;
}

}  // namespace varnel
