#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "export/AviWriter.h"
#include "export/Mp4Writer.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Print.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// The capture library's AVI calls, as the recording uses them.
class AviCapture {
 public:
  virtual ~AviCapture() = default;
  virtual int CreateNewBackupFile(const char* folder, const char* name, unsigned char number,
                                  unsigned long reserved) = 0;
  virtual unsigned CapScr2Avi(HDC dc, HBITMAP picture, int width, int height, const char* text, int reserved,
                              int camera) = 0;
  virtual int CapCloseAvi() = 0;
  // The last picture written again count times (held while the recording's
  // time runs on): the bytes the file grew by, 0 when nothing was written.
  virtual unsigned HoldLastPicture(unsigned count) = 0;
  // Whether the open file stamps each picture with its own time (the next
  // picture's, SetPictureTime, in milliseconds from the clip's first) rather
  // than showing them at its rate.
  virtual bool StampsPictureTimes() const { return false; }
  virtual void SetPictureTime(int64_t) {}
  // The file the last successful call completed ("" when not known).
  virtual std::string LastPath() const { return {}; }
};

// The capture library: AVI clips of one camera, JPEG stills and printed
// pages, from the camera bitmaps the display makes. Text arguments are in
// the system code page and at most 259 bytes; a longer one fails the call.
// Files are created, never overwritten: a taken name gets "_2", "_3", ...
// before its extension.
//
// Threads: any; the calls are serialised by one lock, so the display
// thread's frames and the user-interface thread's stop never overlap. The
// DC arguments are accepted for the call shape; the bitmaps carry everything.
class CaptureLibrary final : public AviCapture {
 public:
  static constexpr int kAviQuality = 90;
  static constexpr int kStillQuality = 95;

  CaptureLibrary() = default;
  ~CaptureLibrary() override;
  CaptureLibrary(const CaptureLibrary&) = delete;
  CaptureLibrary& operator=(const CaptureLibrary&) = delete;

  // Opens an AVI file for folder/name, completing one still open first;
  // number (1..30) is its frame rate in pictures per second. Non-zero on
  // success. The file gets its name only once completed (CapCloseAvi), so
  // that nothing under it is ever a part of a clip. A name ending in ".mp4"
  // opens an H.264 clip instead, each picture at its own time: the next
  // SetPictureTime's, else number a second.
  int CreateNewBackupFile(const char* folder, const char* name, unsigned char number, unsigned long reserved) override;
  // Appends the bitmap at width x height (stretched when its size differs; a
  // file keeps the size of its first picture) to the open file: the bytes the
  // file grew by, 0 when nothing was written. text is the picture's time and
  // goes into the file's comment with the first picture.
  unsigned CapScr2Avi(HDC dc, HBITMAP picture, int width, int height, const char* text, int reserved,
                      int camera) override;
  // Writes the index, closes the open file and names it (LastPath); nothing
  // when none is open. 1 when a file was completed.
  int CapCloseAvi() override;
  unsigned HoldLastPicture(unsigned count) override;
  bool StampsPictureTimes() const override;
  void SetPictureTime(int64_t ms) override;
  // The H.264 quality of the clips opened after (0..51, lower is better).
  void SetMp4Crf(int crf);
  // Saves the bitmap at the area's size as folder/name.jpg. 1 on success.
  int CapImageJpg(HDC dc, HBITMAP picture, RECT area, int reserved, int camera, const char* name, const char* folder);
  // Whether the printed page carries the camera's name (channel) and the
  // three times (time).
  int BPrintChTime(int channel, int time);
  // The colours of the printed captions and of their shadow (0x00BBGGRR).
  int SetTextShadow(unsigned long text, unsigned long shadow);
  // Prints the bitmap at the area's shape with the captions: the
  // recording's start, its end, the picture's time, the heading and the
  // version. 1 when a page was printed (0 also when the user cancelled).
  int ImagePrint(HWND owner, HDC dc, HBITMAP picture, int reserved, int camera, RECT area, const char* start,
                 const char* end, const char* frame, const char* caption, const char* version);

  // Where ImagePrint prints: the system's dialog (default), or a PDF file
  // (tools and tests). With the dialog and no printer, the dialog offers a
  // PDF file in fallbackFolder.
  void SetPrintTarget(const PrintTarget& target);
  void SetPrintFallbackFolder(const std::string& folder);

  bool IsAviOpen() const;
  // The file the last successful call completed (tools, tests); after a
  // page printed on a printer, "".
  std::string LastPath() const override;

 private:
  // Under lock_: CapCloseAvi.
  int CloseAvi();

  mutable std::mutex lock_;
  // Under lock_: CapScr2Avi into the MP4 clip.
  unsigned WriteMp4(HBITMAP picture, int width, int height, const char* text, int camera);

  AviWriter avi_;
  Mp4Writer mp4_;
  int clipRate_ = 10;
  int mp4Crf_ = Mp4Writer::kDefaultCrf;
  std::optional<int64_t> pictureTime_;  // the next MP4 picture's, ms from the first
  int aviCamera_ = -1;
  bool printChannel_ = false;
  bool printTimes_ = false;
  COLORREF textColour_ = RGB(0, 0, 0);
  COLORREF shadowColour_ = RGB(0, 0, 0);
  PrintTarget printTarget_;
  std::string printFallbackFolder_;
  std::string lastPath_;
};

}  // namespace varnel
