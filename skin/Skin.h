#pragma once
#include <QImage>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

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
// disabled. A null image means the face has no picture for that state.
using SkinFace = std::array<QImage, 4>;

// One loaded skin: immutable pictures and rectangles by resource id.
class Skin {
 public:
  std::optional<SkinRect> Rect(SkinResourceId id) const;
  const QImage* Bitmap(SkinResourceId id) const;
  const SkinFace* NormalFace(SkinResourceId id) const;
  const SkinFace* CheckedFace(SkinResourceId id) const;

  void SetRect(SkinResourceId id, SkinRect rect) { rects_[id] = rect; }
  void SetBitmap(SkinResourceId id, QImage image) { bitmaps_[id] = std::move(image); }
  void SetNormalFace(SkinResourceId id, SkinFace face) { normalFaces_[id] = std::move(face); }
  void SetCheckedFace(SkinResourceId id, SkinFace face) { checkedFaces_[id] = std::move(face); }

 private:
  std::map<SkinResourceId, SkinRect> rects_;
  std::map<SkinResourceId, QImage> bitmaps_;
  std::map<SkinResourceId, SkinFace> normalFaces_;
  std::map<SkinResourceId, SkinFace> checkedFaces_;
};

}  // namespace varnel
