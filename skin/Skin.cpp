/*
 * Answers lookups by resource id from the maps of one skin; an id that was never set yields
 * nullopt or null.
 */
#include "skin/Skin.h"

namespace varnel {
namespace {

template <typename Map>
auto Find(const Map& map, SkinResourceId id) -> const typename Map::mapped_type* {
  auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<SkinRect> Skin::Rect(SkinResourceId id) const {
  if (const SkinRect* r = Find(rects_, id)) return *r;
  return std::nullopt;
}

// The handle still belongs to the skin, so a caller copies it and does not delete it.
HBITMAP Skin::Bitmap(SkinResourceId id) const {
  const OwnedBitmap* b = Find(bitmaps_, id);
  return b ? b->Get() : HBITMAP{};
}
const SkinFace* Skin::NormalFace(SkinResourceId id) const { return Find(normalFaces_, id); }
const SkinFace* Skin::CheckedFace(SkinResourceId id) const { return Find(checkedFaces_, id); }

}  // namespace varnel
