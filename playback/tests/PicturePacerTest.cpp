/*
 * Drives the PicturePacer on a hand-moved clock, so that every expected time is an exact
 * millisecond count and no test really sleeps. A picture goes in through Decide as field counter,
 * camera and NTSC flag, and comes out as shown or dropped, with a skip factor. The pacer and the
 * test share one clock: waits inside Decide move it forward, and the tests read them back from
 * TickCount. A pacer remembers earlier pictures, so the order of the calls matters and each case
 * begins with a new clock and pacer. The last test checks the plain duration arithmetic that the
 * other expectations rest on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "playback/PassResult.h"
#include "playback/PicturePacer.h"

namespace varnel {
namespace {

struct Step {
  uint32_t advanceMs;  // clock moves before the picture arrives (drawing time)
  uint32_t camera;
  // Counts fields of the recording, not pictures. A PAL field lasts 20 ms, so counters 1000 and
  // 1004 lie 80 ms apart.
  uint32_t fieldCounter;
  bool show;
  uint32_t tickAfter;  // the pacer's own waits move the clock
  // Compared for every step, so leaving it out also asserts that the pacer asks for no jump.
  uint32_t skipFactor = 0;
};

struct Scenario {
  const char* name;
  PlayMode mode;
  // Multiplies the waits: index 0 leaves them as they are, 3 makes them six times as long and 5
  // ten times.
  int delayIndex;
  int speedIndex;
  std::vector<Step> steps;
  // Stands last so that the PAL scenarios can leave it out of their initializers.
  bool ntsc = false;
};

TEST(PicturePacer, PacesByFieldCountersAgainstTheClock) {
  // clang-format off
  const Scenario scenarios[] = {
      {"round robin: cameras of a step back to back, the repeat waits 20 ms a field",
       PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 1, 1001, true, 0}, {0, 2, 1002, true, 0}, {0, 3, 1003, true, 0},
        {5, 0, 1004, true, 80}, {0, 1, 1005, true, 80}}},
      {"a 10 s gap at 25 pictures a second in Play is shown at once", PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 0, 1002, true, 40}, {0, 0, 1502, true, 40}, {0, 0, 1504, true, 80}}},
      {"a camera recorded every 10 s is waited for from its first repeat", PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 0, 1500, true, 10000}, {0, 0, 2000, true, 20000}}},
      {"a camera recorded once a second: a stop of a minute is a gap", PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 0, 1050, true, 1000}, {0, 0, 4050, true, 1000}, {0, 0, 4100, true, 2000}}},
      {"with no step seen yet, a jump of more than 10 s is a gap", PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 0, 1501, true, 0}}},
      {"the same gap in FastForward at speed x1 is waited for in full",
       PlayMode::FastForward, 0, 2, {{0, 0, 1000, true, 0}, {0, 0, 1500, true, 10000}}},
      {"delay index 3 multiplies every wait by 6", PlayMode::Play, 3, 0, {{0, 0, 1000, true, 0}, {0, 0, 1001, true, 120}}},
      {"late in FastForward at speed 5: drops and a jump of factor 8",
       PlayMode::FastForward, 0, 5,
       {{0, 0, 1000, true, 0}, {100, 0, 1001, false, 100}, {0, 1, 1002, false, 100, 8},
        {0, 1, 1001, false, 100} /* same counter as the reference while late */}},
      {"late in Play: dropped until paid off, no jump",
       PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {70, 0, 1001, false, 70}, {0, 1, 1002, false, 70}, {0, 2, 1004, true, 70}}},
      {"a repeated camera with the reference's counter is dropped",
       PlayMode::ReversePlay, 0, 0, {{0, 0, 1000, true, 0}, {0, 0, 1000, false, 0}}},
      {"two single steps in a row each show", PlayMode::StepForward, 0, 0, {{0, 0, 1000, true, 0}, {0, 0, 1001, true, 0}}},
      {"NTSC: 16.5 ms a field, due a tick later", PlayMode::Play, 0, 0,
       {{0, 0, 1000, true, 0}, {0, 0, 1002, true, 34}}, true},
  };
  // clang-format on
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    ManualMillisecondClock clock;
    PicturePacer pacer(clock);
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE(testing::Message() << "picture " << i);
      // Drawing time counts towards the wait. In the first scenario the clock is at 5 when camera
      // 0 repeats 4 fields later, so Decide waits only 75 ms and the clock reads 80.
      clock.Advance(step.advanceMs);
      const PaceDecision decision = pacer.Decide({step.fieldCounter, step.camera, scenario.ntsc}, scenario.mode,
                                                 scenario.delayIndex, scenario.speedIndex, [] { return true; });
      EXPECT_EQ(decision.show, step.show);
      // An absolute reading since the scenario began, not the length of this wait. An error in one
      // step therefore usually shows in the later ones too.
      EXPECT_EQ(clock.TickCount(), step.tickAfter);
      EXPECT_EQ(decision.skipFactor, step.skipFactor);
    }
  }
}

// Cameras recorded round-robin, one picture every two fields over all of
// them: each round is one step, whose first camera waits for the round's
// distance and whose others follow at once. Four rounds, so that the third
// and fourth picture of each camera are paced too.
TEST(PicturePacer, EveryRoundOfTheCamerasIsOneStep) {
  for (const uint32_t cameras : {1u, 4u, 16u}) {
    for (const bool ntsc : {false, true}) {
      SCOPED_TRACE(testing::Message() << cameras << " cameras, " << (ntsc ? "NTSC" : "PAL"));
      ManualMillisecondClock clock;
      PicturePacer pacer(clock);
      // Two fields of 16.5 ms make 33 ms, so an NTSC round is a whole number of milliseconds for
      // any camera count. That lets the expected time be multiplied by the round without
      // collecting rounding errors: 4 cameras give 132 ms, or 160 ms in PAL.
      const uint32_t roundMs = PicturePacer::StepDuration(2 * cameras, ntsc);
      for (uint32_t i = 0; i < 4 * cameras; ++i) {
        const uint32_t round = i / cameras;
        const PaceDecision decision =
            pacer.Decide({1000 + 2 * i, i % cameras, ntsc}, PlayMode::Play, 0, 0, [] { return true; });
        EXPECT_TRUE(decision.show) << "picture " << i;
        // An NTSC picture is due a tick late, without moving the steps after it.
        const uint32_t due = round == 0 ? 0 : round * roundMs + (ntsc ? 1 : 0);
        // With 4 NTSC cameras, pictures 8 to 11 form round 2 and are all expected at 2 * 132 + 1 =
        // 265.
        EXPECT_EQ(clock.TickCount(), due) << "picture " << i;
      }
    }
  }
}

TEST(PicturePacer, ModeChangeStartsANewStepAndUnpacedPicturesRestartTheClock) {
  ManualMillisecondClock clock;
  PicturePacer pacer(clock);
  const auto always = [] { return true; };
  EXPECT_TRUE(pacer.Decide({1000, 0, false}, PlayMode::Play, 0, 0, always).show);
  EXPECT_TRUE(pacer.Decide({1001, 0, false}, PlayMode::Play, 0, 0, always).show);
  EXPECT_EQ(clock.TickCount(), 20u);
  // Going from 1001 back to 999 is two fields, but the first picture of a new mode has nothing to
  // be measured against, so the clock stays at 20 instead of reaching 60.
  EXPECT_TRUE(pacer.Decide({999, 0, false}, PlayMode::ReversePlay, 0, 0, always).show) << "mode changed";
  EXPECT_EQ(clock.TickCount(), 20u);

  pacer.NoteUnpacedPicture(PlayMode::Play);
  // The clock moves after the note on purpose. Had NoteUnpacedPicture itself restarted it, it
  // would read 5000 below; 0 shows that the restart happens within the next Decide.
  clock.Advance(5000);
  EXPECT_TRUE(pacer.Decide({2000, 0, false}, PlayMode::Play, 0, 0, always).show);
  EXPECT_EQ(clock.TickCount(), 0u) << "the clock restarts at the next paced picture";
}

TEST(PicturePacer, AnEarlyPictureStopsWaitingWhenAskedTo) {
  ManualMillisecondClock clock;
  PicturePacer pacer(clock);
  pacer.Decide({1000, 0, false}, PlayMode::FastForward, 0, 0, [] { return true; });
  int asked = 0;
  // Unhindered, the wait would be 50,000 fields * 20 ms * 4 for speed index 0, or 4,000,000 ms.
  // The callback agrees twice and refuses the third time, and each agreement costs one
  // millisecond, hence the reading of 2. FastForward is needed here because Play would pass over
  // so long a gap.
  const PaceDecision decision =
      pacer.Decide({1000 + 50'000, 0, false}, PlayMode::FastForward, 0, 0, [&] { return ++asked < 3; });
  EXPECT_TRUE(decision.show);
  EXPECT_EQ(clock.TickCount(), 2u) << "a stop ends an hour-long fast-forward wait";
}

TEST(PicturePacer, Scaling) {
  // Three fields are 49.5 ms and the half is cut off, not rounded up.
  EXPECT_EQ(PicturePacer::StepDuration(3, true), 49u);
  EXPECT_EQ(PicturePacer::ScaleByDelay(20, 0), 20u);
  EXPECT_EQ(PicturePacer::ScaleByDelay(20, 5), 200u);
  // Durations, not speeds: index 0 plays at a quarter of the speed, index 2 at the recorded speed
  // and index 6 ten times as fast.
  const uint32_t expected[7] = {400, 200, 100, 60, 40, 30, 10};
  for (int speed = 0; speed < 7; ++speed) EXPECT_EQ(PicturePacer::ScaleBySpeed(100, speed), expected[speed]);
  EXPECT_EQ(PicturePacer::ScaleBySpeed(15, 5), 4u) << "truncated";
}

}  // namespace
}  // namespace varnel
