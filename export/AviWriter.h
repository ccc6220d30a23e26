#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace varnel {

// An AVI file of Motion-JPEG pictures, written by FFmpeg's "avi" muxer from
// pictures that are already JPEG (no encoder of FFmpeg's is involved). The
// picture size is that of the first picture, so the header goes out with it.
// One thread at a time.
class AviWriter {
 public:
  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Writes into fd (taken over; the file at path, newly created and empty)
  // at framesPerSecond (1..1000); title and comment go into the file's info.
  bool Open(int fd, const std::string& path, int framesPerSecond, const std::string& title);
  bool IsOpen() const;
  // Appends one JPEG picture of width x height (the first call fixes both;
  // later pictures must match). The bytes the file grew by, 0 on failure.
  uint64_t WriteFrame(const uint8_t* jpeg, size_t bytes, int width, int height, const std::string& comment);
  // Writes the index and closes the file; a file that received no picture
  // is removed instead. Nothing to do when none is open. false when the
  // file could not be completed.
  bool Close();

  int Width() const;
  int Height() const;
  uint32_t Frames() const;
  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnel
