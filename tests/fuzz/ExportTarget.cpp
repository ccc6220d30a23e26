#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "playback/PlayMode.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {
namespace {

constexpr ScreenLayout kFourPanes = 2;

}  // namespace

// The tool's export of several cameras in one pass: the recording played
// through the capture, a clip per camera written into the scratch folder.
// The capture sets the pace, as in an export, so nothing waits on the clock.
//
// Control byte 0: the cameras (bits 0-3: cameras 1..4; none: camera 1);
// byte 3: a slider seek first (0xFF none); byte 5: the clips' rate, 1..30.
int FuzzExport(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string base = ScratchFolder() + "EXPORT.ajp";
  WriteRecorderSet(input, base);
  const std::string folder = ScratchFolder() + "clips";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  FuzzHost& host = SharedHost();
  HeadlessPlayer& player = host.player;
  host.layout = -1;  // the display target sets its own again
  std::vector<uint8_t> cells;
  std::vector<CameraClip> choices;
  for (uint8_t camera = 0; camera < 4; ++camera)
    if ((input.control[0] >> camera) & 1 || (camera == 0 && (input.control[0] & 0xF) == 0)) {
      cells.push_back(camera);
      choices.push_back({camera, "CAM" + std::to_string(camera + 1) + ".avi"});
    }
  player.Display().SetLayout(kFourPanes, cells);
  PlaybackEngine& engine = player.Engine();
  PlaybackSettings& settings = engine.Settings();
  ChannelMask mask = 0;
  for (uint8_t camera : cells) mask |= ChannelMask{1} << camera;
  settings.selectedCameras.store(mask);
  settings.pacingOff.store(1);

  auto& current = player.Core().RendererAs<CurrentCapture>();
  MultiCameraCapture& clips = current.Renew();
  if (engine.OpenRecorderBackup(base, PlayMode::FirstPosition)) {
    const auto paused = [&] { return engine.GetPlayMode() == PlayMode::Pause; };
    player.App().RunUntil(paused, 2'000);
    if (clips.Start(player.Display(), folder, choices, 1 + input.control[5] % 30, 650, std::nullopt, std::nullopt)) {
      if (input.control[3] != 0xFF) engine.RequestSliderSeek(input.control[3] / 254.0);
      engine.SetPlayMode(PlayMode::Play);
      // A pass that neither ends nor finishes its clips shows as the fuzzer's time-out.
      player.App().RunUntil([&] { return paused() || clips.Finished(); }, 10'000);
    }
  }
  engine.StopThreads();
  clips.Close();
  current.Drop();
  return 0;
}

}  // namespace varnel::fuzz
