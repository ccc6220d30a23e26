#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "backup/PlayMode.h"
#include "display/ForwardingFrameRenderer.h"
#include "export/MultiCameraCapture.h"
#include "platform/Sleep.h"
#include "player/HeadlessPlayer.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {
namespace {

constexpr ScreenLayout kFourPanes = 2;

// The engine's renderer: the capture of the input being exported, in front
// of the display's renderer, or the display's alone between inputs.
class CurrentCapture final : public ForwardingFrameRenderer {
 public:
  explicit CurrentCapture(DisplayFrameRenderer& display) : ForwardingFrameRenderer(display), display_(display) {}
  // User-interface thread, while the engine's threads are stopped.
  MultiCameraCapture& Renew() {
    capture_ = std::make_unique<MultiCameraCapture>(display_);
    return *capture_;
  }
  void Drop() { capture_.reset(); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    return capture_ ? capture_->ShowRecorderPicture(record, size) : ForwardingFrameRenderer::ShowRecorderPicture(record, size);
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    return capture_ ? capture_->ShowBlockStreamBlock(block, size) : ForwardingFrameRenderer::ShowBlockStreamBlock(block, size);
  }

 private:
  DisplayFrameRenderer& display_;
  std::unique_ptr<MultiCameraCapture> capture_;
};

// One player for the process, its display in an offscreen window, as the
// tool's export has it: making a window and its toolkit for each input cost
// more than exporting a small recording. Each input opens its recording
// afresh into a capture of its own.
struct ExportPlayer {
  ExportPlayer()
      : host({.renderer = [](DisplayFrameRenderer& display) -> std::unique_ptr<FrameRenderer> {
                return std::make_unique<CurrentCapture>(display);
              },
              .sleep = [](uint32_t ms) { Sleep(std::min<uint32_t>(ms, 1)); },
              .decodeWorkers = 0}) {
    host.Create(704, 576, kFourPanes, true);
  }
  HeadlessPlayer host;
};

ExportPlayer& Player() {
  static ExportPlayer* player = new ExportPlayer;  // lives as long as the process
  return *player;
}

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

  HeadlessPlayer& player = Player().host;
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
