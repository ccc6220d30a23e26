#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "export/SourceHashes.h"
#include "player/HeadlessPlayer.h"

namespace varnel {

// The playback of a command-line export: a headless player whose engine
// plays one recording through a capturing renderer, with the panel's
// recording questions answered by the capture. User-interface thread.
class ExportPass {
 public:
  struct Capture {
    // What the engine asks while it plays: whether a capture runs (then it
    // sets the pace). The command, not the engine's pause, ends the capture:
    // at the end of the data the engine pauses while the decoders still hold
    // the last pictures (WaitUntilShown).
    std::function<bool()> isRecording;
    // The capturing renderer in front of the display's.
    std::function<std::unique_ptr<FrameRenderer>(DisplayFrameRenderer&)> renderer;
    int32_t decodeWorkers = kPlayerDecodeWorkers;
  };
  explicit ExportPass(Capture capture);
  ~ExportPass();

  // The display of the cameras' cells (704 x 576), which stores their
  // pictures without drawing them (no one sees it), and the engine set to
  // load only their pictures; one camera is shown alone.
  bool Create(ScreenLayout layout, std::span<const uint8_t> cameras);
  // Opened as the player opens it (kind: the classifier's) and paused on its
  // first picture, shown.
  bool Open(const std::string& path, int kind);

  HeadlessPlayer& Player() { return player_; }
  PlaybackEngine& Engine() { return player_.Engine(); }
  // The time of the picture last loaded.
  int64_t Now();
  // One picture on, shown; false at the end of the data.
  bool Step();
  // A slider seek, whose picture the next Step loads and shows: also when it
  // is the picture loaded last (a seek to the first picture, just opened).
  void Seek(double fraction);
  // Paused: to a little short of time by the slider (data is roughly
  // proportional to time), or to the start when that seek would overshoot,
  // the picture there already shown.
  void StepShortOf(int64_t time);
  // The slider fraction of a little short of time whose next picture is
  // before it, or 0: where a pass that must see every picture from time on
  // starts. The engine is left paused somewhere before.
  double FractionShortOf(int64_t time);
  // Until every picture handed to the display has been shown (or dropped).
  bool WaitUntilShown();
  // Stops the engine's threads: nothing is shown or captured after.
  void Stop();
  // The files of the open recording (path itself for a block stream).
  std::vector<SourceFile> SourceFiles(const std::string& path);
  // After the pass: each file of the recording that now ends before the last
  // record its index found (a source that shrank while it was exported), as
  // a line of text; none when the pass could read all it was told of.
  std::vector<std::string> SourcesCutShort(const std::string& path);

 private:
  class Panel;
  class HandOvers;
  bool Paused();

  Capture capture_;
  bool seekPending_ = false;
  DisplayManager* display_ = nullptr;
  std::unique_ptr<Panel> panel_;
  std::unique_ptr<HandOvers> handOvers_;
  HeadlessPlayer player_;
};

// A whole decimal number in low..high.
bool ParseExportInt(const char* text, long low, long high, long& value);

}  // namespace varnel
