#pragma once
#include <sys/types.h>
#include <string>

namespace varnel {

// A PulseAudio server of the test's own, in a temporary folder, with one null
// sink "probe" whose monitor can be recorded; as root too. The process's
// PULSE_SERVER points at it while it lives. Start it before anything of the
// test talks to a sound server.
class PrivateSoundServer {
 public:
  PrivateSoundServer();
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  bool Running() const { return error_.empty(); }
  // Why the server could not be started.
  const std::string& Error() const { return error_; }
  const std::string& Folder() const { return folder_; }
  // The value of PULSE_SERVER that reaches this server.
  std::string Address() const { return "unix:" + folder_ + "/native"; }
  // Records the probe sink's monitor into path (raw signed 16-bit
  // little-endian mono at rate) until StopRecording, and waits until the
  // recording delivers: a null sink with nobody listening runs ahead of
  // time in blocks of up to 2 s. false when the recorder did not start.
  bool StartRecording(const std::string& path, int rate);
  // Bytes recorded so far.
  size_t RecordedBytes() const;
  void StopRecording();
  // The server stops answering (SIGSTOP) and answers again (SIGCONT).
  void Freeze();
  void Thaw();

 private:
  std::string folder_;
  std::string error_;
  pid_t pid_ = -1;
  pid_t recorder_ = -1;
  std::string recordingPath_;
};

// PULSE_SERVER pointed at a socket nobody listens on, for the life of the object.
class NoSoundServer {
 public:
  NoSoundServer();
  ~NoSoundServer();
  NoSoundServer(const NoSoundServer&) = delete;
  NoSoundServer& operator=(const NoSoundServer&) = delete;

 private:
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace varnel
