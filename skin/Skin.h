#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/ui/GdiObjects.h"
#include "skin/SkinResourceId.h"

namespace varnel {

// A rectangle of the skin, in the field order of the platform's RECT.
struct SkinRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// Four state pictures of a button, in the order normal, hover, pressed,
// disabled. A null bitmap means the face has no picture for that state.
using SkinFace = std::array<OwnedBitmap, 4>;

// One loaded skin: pictures (raster bitmaps, never drawn into) and
// rectangles by resource id. Immutable once loaded; callers draw with copies.
class Skin {
 public:
  std::optional<SkinRect> Rect(SkinResourceId id) const;
  // Null for an id without a bitmap.
  HBITMAP Bitmap(SkinResourceId id) const;
  const SkinFace* NormalFace(SkinResourceId id) const;
  const SkinFace* CheckedFace(SkinResourceId id) const;

  void SetRect(SkinResourceId id, SkinRect rect) { rects_[id] = rect; }
  void SetBitmap(SkinResourceId id, OwnedBitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
  void SetNormalFace(SkinResourceId id, SkinFace face) { normalFaces_[id] = std::move(face); }
  void SetCheckedFace(SkinResourceId id, SkinFace face) { checkedFaces_[id] = std::move(face); }

 private:
  std::map<SkinResourceId, SkinRect> rects_;
  std::map<SkinResourceId, OwnedBitmap> bitmaps_;
  std::map<SkinResourceId, SkinFace> normalFaces_;
  std::map<SkinResourceId, SkinFace> checkedFaces_;
};

}  // namespace varnel
