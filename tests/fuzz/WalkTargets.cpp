#include <array>
#include <string>

#include "backup/PlayMode.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/HeadlessWalker.h"

namespace varnel::fuzz {
namespace {

// Forward, backward, to both ends, by jumps and by single steps.
constexpr std::array<PlayMode, 8> kEveryMode = {
    PlayMode::Play,          PlayMode::LastPosition, PlayMode::ReversePlay,  PlayMode::FastForward,
    PlayMode::FirstPosition, PlayMode::StepForward,  PlayMode::StepBackward, PlayMode::Rewind,
};
// Enough passes to walk a small file end to end in each mode.
constexpr int kPassesPerMode = 48;

// Control byte 0: the first mode; 3: a slider seek before it (0xFF none);
// 1, 2: the cameras when bit 0 of byte 4 is set.
void PlayEveryMode(HeadlessWalker& walker, const uint8_t (&control)[kControlBytes]) {
  if (control[3] != 0xFF) walker.RequestSliderSeek(control[3] / 254.0);
  const size_t first = control[0] % kEveryMode.size();
  for (size_t i = 0; i < kEveryMode.size(); ++i) walker.Play(kEveryMode[(first + i) % kEveryMode.size()], kPassesPerMode);
}

}  // namespace

int FuzzRecordWalk(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  // Byte 4 bit 1: the files end with their records (a cut disc).
  const bool cut = (input.control[4] & 2) != 0;
  const std::string folder = ScratchFolder();
  const std::string base = folder + "WALK.ajp";
  std::string path = base;
  for (size_t i = 0; i < kMaxParts; ++i) {
    const std::string name = i == 0 ? base : folder + "WALK.AJ" + std::to_string(i - 1);
    if (i < input.parts.size()) {
      const auto& part = input.parts[i];
      WriteSparseFile(name, RecorderFileSize(part.size(), cut), kLeadingArea, part);
    } else {
      std::remove(name.c_str());
    }
  }
  HeadlessWalker walker;
  if (!walker.OpenRecorderBackup(path)) return 0;
  if (input.control[4] & 1) walker.Settings().selectedCameras.store(input.control[1] | input.control[2] << 8);
  PlayEveryMode(walker, input.control);
  return 0;
}

int FuzzBlockWalk(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string path = ScratchFolder() + "WALK.rvd";
  // Byte 4 bits 2-3: the file as given, or grown with zeros to one or two
  // mapping windows (and a little more), so that reads cross windows.
  const auto& body = input.parts[0];
  uint64_t fileSize = body.size();
  const int grow = (input.control[4] >> 2) & 3;
  if (grow) fileSize = std::max<uint64_t>(fileSize, grow * uint64_t{655'360} + 1'536);
  WriteSparseFile(path, fileSize, 0, body);
  HeadlessWalker walker;
  if (!walker.OpenBlockStream(path)) return 0;
  // Byte 5 bit 0: one channel shown alone, the channel from bits 1-3 (beyond
  // the four channels too).
  walker.Settings().singleDivision.store(input.control[5] & 1);
  walker.Settings().currentCamera.store((input.control[5] >> 1) & 7);
  PlayEveryMode(walker, input.control);
  return 0;
}

}  // namespace varnel::fuzz
