/*
 * Runs a recording through a player with no window and lets the caller move by pictures. Create
 * comes first, then Open, then the seeks and steps, and Stop ends the engine's threads. The
 * loading thread counts the pictures it hands over, while the caller runs the application loop
 * until the display's shown and dropped totals catch up. Step judges its result by the loaded
 * position and those same totals.
 */
#include "app/ExportPass.h"

#include <sys/stat.h>
#include <utility>

#include <cstdio>
#include <cstdlib>

#include "export/AviRecording.h"
#include "records/FrameHeader.h"
#include "records/RecTime.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

// The tool's panel: the engine's questions about a recording go to it.
class ExportPass::Panel final : public EnginePanel {
 public:
  // The display pointer is taken by reference because the panel is built before the player that
  // owns the display. It is still null while the player is being built, which ClearPictures allows
  // for.
  Panel(Capture& capture, DisplayManager*& display) : capture_(capture), display_(display) {}
  void ShowModeIndicator(PlayMode, bool) override {}
  void SetFileOpenEnabled(bool) override {}
  void EnableAudioControls(bool) override {}
  void PlaceThumb(uint64_t, uint64_t) override {}
  void ClearPictures() override {
    if (display_) display_->ClearPictures(1);
  }
  void StopAviRecording() override {}
  bool IsAviRecording() const override { return capture_.isRecording && capture_.isRecording(); }
  void ShowRecordingTimes(const RecTime&, const RecTime&) override {}
  void EnablePlayerControls() override {}
  void CloseAudioOutputs() override {}

 private:
  Capture& capture_;
  DisplayManager*& display_;
};

// The pictures the loading thread has handed to the display (loading thread).
class ExportPass::HandOvers final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int, uint32_t) override { count.fetch_add(1); }
  std::atomic<uint32_t> count{0};
};

namespace {

PlayerCoreSeams SeamsOf(EnginePanel& panel, ExportPass::Capture& capture) {
  PlayerCoreSeams seams;
  seams.panel = &panel;
  seams.renderer = capture.renderer;
  seams.decodeWorkers = capture.decodeWorkers;
  return seams;
}

}  // namespace

// Members are initialized in the order they are declared, so the panel and the capture exist
// before player_ is given them, and player_ is destroyed before either.
ExportPass::ExportPass(Capture capture)
    : capture_(std::move(capture)),
      panel_(std::make_unique<Panel>(capture_, display_)),
      handOvers_(std::make_unique<HandOvers>()),
      player_(SeamsOf(*panel_, capture_)) {
  display_ = &player_.Display();
  Engine().SetLoadObserver(handOvers_.get());
}

ExportPass::~ExportPass() {
  // The threads stop first, since the loading thread could otherwise call the observer while it is
  // being detached and then freed.
  Stop();
  Engine().SetLoadObserver(nullptr);
}

bool ExportPass::Create(ScreenLayout layout, std::span<const uint8_t> cameras) {
  if (!player_.Create(704, 576, layout, true)) return false;
  player_.Display().SetLayout(layout, cameras);
  player_.Display().SetDrawsStoredPictures(false);
  PlaybackSettings& settings = Engine().Settings();
  ChannelMask mask = 0;
  // One bit per zero-based camera number: cameras 0 and 3 give 1 | 8 = 9.
  for (uint8_t camera : cameras) mask |= ChannelMask{1} << camera;
  settings.selectedCameras.store(mask);
  settings.singleDivision.store(cameras.size() == 1);
  settings.currentCamera.store(cameras.empty() ? 0 : cameras[0]);
  return true;
}

bool ExportPass::Open(const std::string& path, int kind) {
  PlaybackEngine& engine = Engine();
  const bool opened =
      kind == 2 ? engine.OpenBlockStreamRecording(path, 2) : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!opened) return false;
  player_.App().RunUntil([&] { return Paused(); }, 10'000);
  // Until what the opening handed over is shown: none at all when the
  // recording has no picture of the camera, and then nothing is waited for.
  WaitUntilShown();
  // Counted from here on, with the opening's pictures already shown.
  handOvers_->count.store(engine.Statistics().shown.load() + engine.Statistics().dropped.load());
  return true;
}

bool ExportPass::WaitUntilShown() {
  const DisplayStatistics& statistics = Engine().Statistics();
  return player_.App().RunUntil(
      [&] { return statistics.shown.load() + statistics.dropped.load() >= handOvers_->count.load(); }, 60'000);
}

bool ExportPass::Paused() { return Engine().GetPlayMode() == PlayMode::Pause; }

int64_t ExportPass::Now() { return CalendarSeconds(FrameTimeOf(Engine().State().frame)); }

void ExportPass::Seek(double fraction) {
  Engine().RequestSliderSeek(fraction);
  seekPending_ = true;
}

bool ExportPass::Step() {
  // The loading thread pauses once it has handed the picture over; the
  // display may still be drawing it.
  PlaybackEngine& engine = Engine();
  // Both readings are taken before the mode changes, because from then on the loading thread may
  // move the position and the display may finish the picture.
  const uint64_t position = engine.State().loadedPosition.load();
  const DisplayStatistics& statistics = engine.Statistics();
  const uint32_t taken = statistics.shown.load() + statistics.dropped.load();
  engine.SetPlayMode(PlayMode::StepForward);
  player_.App().RunUntil([&] { return Paused(); }, 10'000);
  // An unchanged position means the end of the data, unless a Seek asked for the picture already
  // loaded. The exchange uses that exception up, so it excuses one step.
  if (engine.State().loadedPosition.load() == position && !std::exchange(seekPending_, false)) return false;
  // When the position did move, the exchange above was not evaluated. A flag left set would hide
  // the end of the data from a later step.
  seekPending_ = false;
  // A picture no decoder could read is dropped: the step is over all the same.
  return player_.App().RunUntil([&] { return statistics.shown.load() + statistics.dropped.load() != taken; }, 10'000);
}

double ExportPass::FractionShortOf(int64_t time) {
  if (Now() >= time) return 0;
  const double first = static_cast<double>(CalendarSeconds(Engine().State().startTime));
  const double last = static_cast<double>(CalendarSeconds(Engine().State().endTime));
  // The share of the recording's time less a margin of 0.03: in a recording from 1000 to 2000,
  // time 1500 gives 0.5 - 0.03 = 0.47. Equal start and end times give 0 instead of a division by
  // zero.
  const double fraction = last > first ? (static_cast<double>(time) - first) / (last - first) - 0.03 : 0;
  if (fraction <= 0 || fraction >= 1) return 0;
  Engine().RequestSliderSeek(fraction);
  if (!Step() || Now() >= time) return 0;
  return fraction;
}

void ExportPass::StepShortOf(int64_t time) {
  if (Now() >= time) return;
  // A positive fraction means a picture before time is already shown. A 0 can leave the engine at
  // or past time, hence the return to the start.
  if (FractionShortOf(time) > 0) return;
  Engine().RequestSliderSeek(0);
  Step();
}

void ExportPass::Stop() { Engine().StopThreads(); }

std::vector<SourceFile> ExportPass::SourceFiles(const std::string& path) {
  std::vector<SourceFile> files;
  const EngineState& state = Engine().State();
  for (int i = 0; i < state.set.fileCount; ++i) {
    const BackupFileInfo& file = state.set.files[i];
    files.push_back({file.path, file.fileSize, file.startTime, file.endTime});
  }
  if (files.empty()) files.push_back({path, 0, state.startTime, state.endTime});
  return files;
}

std::vector<std::string> ExportPass::SourcesCutShort(const std::string& path) {
  // Where each file's last record begins, as the opening indexed it: a file
  // now ending before that record's header lost pictures the pass never saw.
  const EngineState& state = Engine().State();
  std::vector<std::pair<std::string, uint64_t>> ends;
  for (int i = 0; i < state.set.fileCount; ++i)
    ends.emplace_back(state.set.files[i].path, uint64_t{state.set.files[i].lastRecord} + sizeof(FrameHeader));
  if (ends.empty()) ends.emplace_back(path, uint64_t{state.currentLast} + sizeof(RvdeBlockHeader));
  std::vector<std::string> cut;
  for (const auto& [file, end] : ends) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
      cut.push_back(file + " is gone");
    } else if (static_cast<uint64_t>(status.st_size) < end) {
      cut.push_back(file + " ends at byte " + std::to_string(status.st_size) + ", before its last record at " +
                    std::to_string(end - sizeof(FrameHeader)));
    }
  }
  return cut;
}

bool ParseExportInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  // Empty text fails on *text, and trailing characters, as in 12x, fail on *end. A number too big
  // for long comes back as the limit of long, which a narrower range rejects. value is written
  // even when the result is false.
  return *text && !*end && value >= low && value <= high;
}

}  // namespace varnel
