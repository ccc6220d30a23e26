// Where pictures stamped in whole seconds fall in a clip that keeps the
// recording's time.
#include <gtest/gtest.h>

#include <vector>

#include "export/ClipClock.h"

namespace varnel {
namespace {

TEST(ClipClockTest, PicturesFallOnTheRecordingsTime) {
  struct Case {
    const char* name;
    std::vector<int64_t> seconds;  // each picture's stamp
    std::vector<int64_t> ms;       // its place in the clip
  };
  const Case cases[] = {
      {"once a second", {100, 101, 102, 103}, {0, 1000, 2000, 3000}},
      // The first second may be cut by the clip's start: spaced by the rate
      // (100 ms) until a whole second has given the camera's pace.
      {"four a second, learnt from the first whole second",
       {100, 100, 101, 101, 101, 101, 102, 102},
       {0, 100, 1000, 1100, 1200, 1300, 2000, 2250}},
      {"a gap is kept", {100, 101, 110}, {0, 1000, 10000}},
      // One step of the camera's pace after the picture before.
      {"a clock set back carries on", {100, 101, 102, 50, 51}, {0, 1000, 2000, 3000, 4000}},
      {"more than the pace stays inside its second", {100, 101, 102, 102, 102}, {0, 1000, 2000, 2999, 2999}},
  };
  for (const Case& c : cases) {
    ClipClock clock(100);
    std::vector<int64_t> placed;
    for (int64_t second : c.seconds) placed.push_back(clock.Place(second));
    EXPECT_EQ(placed, c.ms) << c.name;
  }
}

}  // namespace
}  // namespace varnel
