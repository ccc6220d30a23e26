#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/PendingFile.h"
#include "platform/Result.h"

namespace varnel {

// H.264 in MP4 through libavcodec's libx264 and libavformat's "mp4" muxer:
// a clip any player takes. Each picture carries its own time (milliseconds
// from the first), so the file plays at the recording's real intervals
// without repeating a picture. The size is that of the first picture (made
// even, as 4:2:0 needs). One thread at a time.
class Mp4Writer {
 public:
  // Near-lossless: small enough to hand on, with no loss an eye can find in
  // a plate or a face.
  static constexpr int kDefaultCrf = 12;

  // FFmpeg's messages below errors (the encoder's banner) off, for the
  // process: a program's choice, made once at its start.
  static void QuietLibraryMessages();

  Mp4Writer();
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // Writes into file (taken over, empty), named name in its folder once
  // complete; crf 0..51 (0: lossless).
  bool Open(PendingFile file, std::string name, int crf);
  bool IsOpen() const;
  // Appends one picture of 32-bit pixels (blue, green, red, unused; rows
  // top-down) at ms from the clip's start; a time not after the last is
  // moved to just after it. The first picture fixes the size and writes the
  // file's metadata: title, comment and the creation time ("YYYY-MM-DDThh:mm:ss").
  // The bytes the file grew by (0 while the encoder holds the picture back;
  // WrittenPictures says it was taken), and false in ok on failure.
  uint64_t WriteFrame(const uint8_t* bgrx, int width, int height, int64_t ms, const std::string& title,
                      const std::string& comment, const std::string& creationTime, bool& ok);
  // Drains the encoder, writes the index and names the file: the path it
  // got. A file that received no picture (Invalid), or could not be
  // completed or named (the reason), is removed instead; Invalid too when
  // none is open.
  Result<std::string> Close();

  uint32_t WrittenPictures() const;
  int Width() const;
  int Height() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnel
