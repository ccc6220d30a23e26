#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/PendingFile.h"
#include "platform/Result.h"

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

  // Writes into file (taken over, empty) at framesPerSecond (1..1000); it is
  // to be named name in its folder once complete. title and comment go into
  // the file's info.
  bool Open(PendingFile file, std::string name, int framesPerSecond, const std::string& title);
  bool IsOpen() const;
  // Appends one JPEG picture of width x height (the first call fixes both;
  // later pictures must match). The bytes the file grew by, 0 on failure.
  uint64_t WriteFrame(const uint8_t* jpeg, size_t bytes, int width, int height, const std::string& comment);
  // Appends the last picture again count times: a picture held while the
  // recording's time runs on. The bytes the file grew by, 0 on failure.
  uint64_t RepeatLast(uint32_t count);
  // Writes the index and gives the file its name ("_2" ... when taken): the
  // path it got. A file that received no picture (Invalid), or could not be
  // completed or named (the reason), is removed instead; Invalid too when
  // none is open.
  Result<std::string> Close();

  int Width() const;
  int Height() const;
  uint32_t Frames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnel
