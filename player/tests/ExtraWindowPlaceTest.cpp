#include <gtest/gtest.h>

#include "player/ExtraWindowPlace.h"

namespace varnel {
namespace {

// The player's window (1032 x 676) on screens of several sizes, and where a
// timeline as wide as it, or a smaller window, goes: whole on the screen.
TEST(ExtraWindowPlace, AWindowGoesBesideThePlayerAndWholeOnItsScreen) {
  const RECT high{80, 60, 1112, 736};
  const struct {
    const char* what;
    RECT player;
    RECT work;
    SIZE size;
    POINT at;
  } cases[] = {
      {"room below", high, {0, 0, 1920, 1200}, {1032, 240}, {80, 740}},
      {"no room below nor above: right of it", high, {0, 0, 1920, 900}, {760, 300}, {1116, 60}},
      {"900 px, as wide as the player: over it, at the screen's foot", high, {0, 0, 1280, 900}, {1032, 240}, {80, 660}},
      {"768 px", high, {0, 0, 1366, 768}, {1032, 240}, {80, 528}},
      {"above a player low on its screen", {80, 400, 1112, 1076}, {0, 0, 1280, 1100}, {1032, 240}, {80, 156}},
      {"on the second screen, slid onto it", {2000, 60, 3032, 736}, {1920, 0, 3200, 1024}, {1032, 240}, {2000, 740}},
      {"larger than the screen: its top left", high, {0, 0, 800, 600}, {1032, 700}, {0, 0}},
  };
  for (const auto& c : cases) {
    const POINT got = PlaceBesidePlayer(c.player, c.size, c.work);
    EXPECT_EQ(got.x, c.at.x) << c.what;
    EXPECT_EQ(got.y, c.at.y) << c.what;
  }
}

}  // namespace
}  // namespace varnel
