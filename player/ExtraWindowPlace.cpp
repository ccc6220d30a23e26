#include "player/ExtraWindowPlace.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace varnel {
namespace {

constexpr int32_t kGap = 4;

bool Inside(const RECT& work, POINT at, SIZE size) {
  return at.x >= work.left && at.y >= work.top && at.x + size.cx <= work.right && at.y + size.cy <= work.bottom;
}

// The nearest position inside work (its top left corner when the window is larger).
POINT Clamped(const RECT& work, POINT at, SIZE size) {
  return {std::max(work.left, std::min(at.x, work.right - size.cx)),
          std::max(work.top, std::min(at.y, work.bottom - size.cy))};
}

}  // namespace

POINT PlaceBesidePlayer(const RECT& player, SIZE size, const RECT& work) {
  const int32_t slidX = std::max(work.left, std::min(player.left, work.right - size.cx));
  const int32_t slidY = std::max(work.top, std::min(player.top, work.bottom - size.cy));
  // Each side of the player in turn, slid along that side to stay on the screen.
  const POINT tries[] = {
      {slidX, player.bottom + kGap},
      {slidX, player.top - kGap - size.cy},
      {player.right + kGap, slidY},
      {player.left - kGap - size.cx, slidY},
  };
  for (const POINT& at : tries)
    if (Inside(work, at, size)) return at;
  return Clamped(work, tries[0], size);
}

POINT PlaceBesideWindow(HWND player, SIZE size) {
  RECT rect{}, work{};
  if (!GetWindowRect(player, &rect)) return {0, 0};
  if (!GetWorkAreaOf(player, &work)) return {rect.left, rect.bottom + kGap};
  return PlaceBesidePlayer(rect, size, work);
}

}  // namespace varnel
