#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/StopFlag.h"
#include "platform/Thread.h"
#include "platform/ui/Messages.h"
#include "playback/PlaybackEngine.h"

namespace varnel {

// The opening of a recording off the user-interface thread: the choice of a
// file (the file dialog and the folder it remembers), the "Open" thread that
// classifies, indexes and starts the recording in the engine, and what came
// of it. The index of a slow disc or a long empty tail takes seconds, so it
// is built on the thread while the window goes on.
//
// Threads: every function runs on the user-interface thread; the thread
// writes the result and the problem before it posts kOpeningDoneMessage.
class RecordingOpener {
 public:
  // Chooses a file for "FILE OPEN": the path, or nothing when cancelled.
  using FileChooser = std::function<std::optional<std::string>(HWND owner, const std::string& startFolder)>;
  struct Choice {
    // Default: the system's open-file dialog.
    FileChooser chooseFile;
    // Where the file dialog begins and what it remembers; empty: no memory.
    std::function<std::string()> loadLastFolder;
    std::function<void(const std::string&)> saveLastFolder;
  };

  // watchStop, when given, is called before each look of the index at the stop (see StopFlag).
  RecordingOpener(PlaybackEngine& engine, Choice choice, StopFlag::Watcher watchStop = {})
      : engine_(engine), choice_(std::move(choice)), watchStop_(std::move(watchStop)) {}
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;
  ~RecordingOpener() { Wait(); }

  // The file dialog, leaving the program's folder as it was: the path
  // chosen, or nothing when cancelled.
  std::optional<std::string> Choose(HWND owner);
  // Starts the opening of path; the thread posts kOpeningDoneMessage to
  // window at its end. The caller has stopped what else uses the engine.
  void Start(HWND window, const std::string& path);
  bool Opening() const { return opening_.load(); }
  // On kOpeningDoneMessage: the thread joined; false when no opening ran.
  bool Finish();
  // The view goes away: an index still being read gives up, and the thread
  // is waited for while sent messages are handled (it may be waiting for one).
  void Stop();
  void Wait();

  // What came of the last opening.
  bool Succeeded() const { return succeeded_.load(); }
  bool Stopped() const { return stop_.load(); }
  const std::string& Path() const { return path_; }
  const std::u16string& Problem() const { return problem_; }
  // The name of the open recording's file, empty before one is open.
  const std::string& OpenName() const { return openName_; }

  // The opening under way is to play once open; asked once at its end.
  void PlayWhenOpened() { playWhenOpened_ = true; }
  bool TakePlayRequest();

 private:
  PlaybackEngine& engine_;
  Choice choice_;
  StopFlag::Watcher watchStop_;
  std::atomic<bool> opening_{false};
  std::atomic<bool> succeeded_{false};
  // Set when the view goes away: an index still being read gives up.
  std::atomic<bool> stop_{false};
  Thread thread_;
  std::string path_;
  std::u16string problem_;
  std::string openName_;
  bool playWhenOpened_ = false;
};

}  // namespace varnel
