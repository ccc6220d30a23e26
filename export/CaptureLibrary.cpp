/*
 * Turns camera bitmaps into clips, JPEG stills and printed pages. CreateNewBackupFile opens either
 * the AVI or the MP4 writer, CapScr2Avi feeds whichever is open, and CloseAvi completes it and
 * records its path. Stills and pages are independent of the clip and can be made while one is
 * open. One mutex guards the writers, the print settings and the last path, but still encoding and
 * the print dialog run outside it so that they do not hold up capturing.
 */
#include "export/CaptureLibrary.h"

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "export/AnsiText.h"
#include "export/CapturePixels.h"
#include "export/ExportFolder.h"
#include "export/PendingFile.h"
#include "export/PrintLayout.h"
#include "platform/codec/JpegEncoder.h"

namespace varnel {
namespace {

// Camera numbers count from 0 and names from 1: camera 0 is "Camera 01".
std::string CameraName(int camera) {
  char name[24];
  std::snprintf(name, sizeof name, "Camera %02d", camera + 1);
  return name;
}

}  // namespace

CaptureLibrary::~CaptureLibrary() { CapCloseAvi(); }

int CaptureLibrary::CreateNewBackupFile(const char* folder, const char* name, unsigned char number, unsigned long) {
  // The arguments are checked before the open clip is touched, so a rejected call leaves that clip
  // running. From CloseAvi onwards the old clip is finished, even if the new one cannot be opened.
  if (!IsAnsiArgument(folder) || !IsAnsiArgument(name) || number < 1 || number > 30 || !IsPlainFileName(name)) return 0;
  std::lock_guard guard(lock_);
  CloseAvi();
  auto file = PendingFile::Create(folder);
  if (!file) return 0;
  const std::string_view named(name);
  // The length test asks for at least one character before the extension. Only these two spellings
  // choose MP4; a name ending in ".Mp4" opens an AVI.
  const bool mp4 = named.size() > 4 && (named.ends_with(".mp4") || named.ends_with(".MP4"));
  if (mp4 ? !mp4_.Open(std::move(*file), name, mp4Crf_) : !avi_.Open(std::move(*file), name, number, "")) return 0;
  clipRate_ = number;
  // A time set for the previous clip must not stamp the first picture of this one.
  pictureTime_.reset();
  aviCamera_ = -1;
  return 1;
}

bool CaptureLibrary::StampsPictureTimes() const {
  std::lock_guard guard(lock_);
  return mp4_.IsOpen();
}

void CaptureLibrary::SetPictureTime(int64_t ms) {
  std::lock_guard guard(lock_);
  pictureTime_ = ms;
}

void CaptureLibrary::SetMp4Crf(int crf) {
  std::lock_guard guard(lock_);
  mp4Crf_ = crf;
}

// The caller holds lock_ and has found mp4_ open. Once a picture is written, later ones are
// stretched to its size.
unsigned CaptureLibrary::WriteMp4(HBITMAP picture, int width, int height, const char* text, int camera) {
  const int w = mp4_.WrittenPictures() ? mp4_.Width() : width;
  const int h = mp4_.WrittenPictures() ? mp4_.Height() : height;
  const std::vector<uint8_t> pixels = CapturePixels(picture, w, h);
  if (pixels.empty()) return 0;
  // Without a time from SetPictureTime, the pictures are spaced evenly: at 10 a second, with 3
  // already written, the next is at 300 ms. clipRate_ is at least 1 here, because
  // CreateNewBackupFile refuses 0.
  const int64_t ms = pictureTime_.value_or(int64_t{mp4_.WrittenPictures()} * 1000 / clipRate_);
  pictureTime_.reset();
  if (aviCamera_ < 0) aviCamera_ = camera;
  // The clip's start: its first picture's time, which its timestamps count from.
  std::string created = text;  // "YYYY/MM/DD hh:mm:ss"
  // Rewrites the text as "YYYY-MM-DDThh:mm:ss", the ISO 8601 form.
  for (char& c : created) c = c == '/' ? '-' : c == ' ' ? 'T' : c;
  bool ok = false;
  const uint64_t grown =
      mp4_.WriteFrame(pixels.data(), w, h, ms, CameraName(camera), CameraName(camera) + " " + text, created, ok);
  // The encoder holds the first pictures back: a picture taken counts as grown.
  return ok ? static_cast<unsigned>(std::max<uint64_t>(grown, 1)) : 0;
}

unsigned CaptureLibrary::CapScr2Avi(HDC, HBITMAP picture, int width, int height, const char* text, int, int camera) {
  if (!IsAnsiArgument(text)) return 0;
  std::lock_guard guard(lock_);
  // At most one writer is open, since CreateNewBackupFile completes the old clip before opening
  // another.
  if (mp4_.IsOpen()) return WriteMp4(picture, width, height, text, camera);
  if (!avi_.IsOpen()) return 0;
  // The file's size is fixed by its first picture.
  const int w = avi_.Frames() ? avi_.Width() : width;
  const int h = avi_.Frames() ? avi_.Height() : height;
  // Converting and encoding stay under the lock, so the clip cannot be closed or replaced between
  // reading its size and writing the picture.
  const std::vector<uint8_t> pixels = CapturePixels(picture, w, h);
  if (pixels.empty()) return 0;
  // The row length is w * 4 because the pixels are packed four bytes each, without padding. S420
  // has to agree with the 4:2:0 format AviWriter declares in the header.
  const std::vector<uint8_t> jpeg =
      EncodeJpeg(pixels.data(), w, h, w * 4, JpegPixels::Bgrx, {kAviQuality, JpegSampling::S420, false});
  if (jpeg.empty()) return 0;
  if (aviCamera_ < 0) aviCamera_ = camera;
  const std::string comment = CameraName(camera) + " " + text;
  return static_cast<unsigned>(avi_.WriteFrame(jpeg.data(), jpeg.size(), w, h, comment));
}

int CaptureLibrary::CapCloseAvi() {
  std::lock_guard guard(lock_);
  return CloseAvi();
}

unsigned CaptureLibrary::HoldLastPicture(unsigned count) {
  std::lock_guard guard(lock_);
  // Only an AVI needs repeats to fill time. With an MP4 open, avi_ is closed and this returns 0;
  // there each picture carries its own time.
  return static_cast<unsigned>(avi_.RepeatLast(count));
}

// Expects lock_ to be held. The mutex is not recursive, so code that already has the lock must
// call this and not CapCloseAvi, which would deadlock. A clip that could not be completed leaves
// lastPath_ as it was.
int CaptureLibrary::CloseAvi() {
  if (!mp4_.IsOpen() && !avi_.IsOpen()) return 0;
  const Result<std::string> completed = mp4_.IsOpen() ? mp4_.Close() : avi_.Close();
  if (completed) lastPath_ = *completed;
  return completed ? 1 : 0;
}

int CaptureLibrary::CapImageJpg(HDC, HBITMAP picture, RECT area, int, int, const char* name, const char* folder) {
  if (!IsAnsiArgument(name) || !IsAnsiArgument(folder) || !*name) return 0;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  const std::vector<uint8_t> pixels = CapturePixels(picture, w, h);
  if (pixels.empty()) return 0;
  // Evidence: no chroma subsampling, and a quality that keeps the overlay legible.
  const std::vector<uint8_t> jpeg =
      EncodeJpeg(pixels.data(), w, h, w * 4, JpegPixels::Bgrx, {kStillQuality, JpegSampling::S444, false});
  if (jpeg.empty()) return 0;
  // The lock is taken only after the slow encoding, and covers making, writing and naming the file
  // together with the update of lastPath_.
  std::lock_guard guard(lock_);
  auto file = PendingFile::Create(folder);
  if (!file || !file->WriteAll(jpeg.data(), jpeg.size())) return 0;
  const Result<std::string> path = file->Publish(std::string(name) + ".jpg");
  if (!path) return 0;
  lastPath_ = *path;
  return 1;
}

int CaptureLibrary::BPrintChTime(int channel, int time) {
  std::lock_guard guard(lock_);
  printChannel_ = channel != 0;
  printTimes_ = time != 0;
  return 1;
}

int CaptureLibrary::SetTextShadow(unsigned long text, unsigned long shadow) {
  std::lock_guard guard(lock_);
  // Keeps the low 24 bits, the three colour components: 0xFF102030 becomes 0x102030.
  textColour_ = static_cast<COLORREF>(text & 0xFFFFFF);
  shadowColour_ = static_cast<COLORREF>(shadow & 0xFFFFFF);
  return 1;
}

int CaptureLibrary::ImagePrint(HWND owner, HDC, HBITMAP picture, int, int camera, RECT area, const char* start,
                               const char* end, const char* frame, const char* caption, const char* version) {
  for (const char* text : {start, end, frame, caption, version})
    if (!IsAnsiArgument(text)) return 0;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  const std::vector<uint8_t> bytes = CapturePixels(picture, w, h);
  if (bytes.empty()) return 0;
  PrintedPicture page;
  page.width = w;
  page.height = h;
  page.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // The copy relies on CapturePixels returning w x h packed pixels of the same size as the page's
  // elements.
  std::memcpy(page.pixels.data(), bytes.data(), bytes.size());
  page.camera = camera;
  page.start = start;
  page.end = end;
  page.frame = frame;
  page.caption = caption;
  page.version = version;
  PrintTarget target;
  std::string reserved;  // the PDF name offered by the dialog when there is no printer
  {
    // The settings are copied in one go, so a change made while the dialog is open affects the
    // next page and not this one.
    std::lock_guard guard(lock_);
    page.withChannel = printChannel_;
    page.withTimes = printTimes_;
    page.textColour = textColour_;
    page.shadowColour = shadowColour_;
    target = printTarget_;
  }
  if (target.destination == PrintDestination::SystemDialog && target.pdfPath.empty()) {
    // Adding 100 and dropping the first digit pads the number to two digits: camera 4 gives 105,
    // then "05", so the name begins "CAM05_".
    std::string name = "CAM" + std::to_string(100 + camera + 1).substr(1) + "_" + frame + ".pdf";
    for (char& c : name)
      if (c == ' ') c = '_';
    std::string folder;
    {
      std::lock_guard guard(lock_);
      folder = printFallbackFolder_;
    }
    // A name no file has, offered to the dialog without making the file: a
    // file made now would have the dialog ask whether to replace it.
    CreateExportFolder(folder);
    // reserved remembers that the path was only an offer, which the checks after printing depend
    // on. If no free name is found, both stay empty and the dialog gets no suggestion.
    if (auto free = FreeFileName(folder, name)) reserved = target.pdfPath = *free;
  }
  // Not under the lock: the dialog waits for the user while the display
  // thread may still be capturing.
  const PrintResult result =
      PrintPage(owner, target, [&page](double wMm, double hMm) { return LayOutPicturePage(page, wMm, hMm); });
  struct stat status {};
  // The name was free before the dialog opened, so a file with content there now is taken to be
  // this page. Otherwise the page went elsewhere and its path is not known here.
  const bool reservedUsed = !reserved.empty() && ::stat(reserved.c_str(), &status) == 0 && status.st_size > 0;
  // A page that failed part-way into the name offered leaves no empty file behind.
  if (!reserved.empty() && result == PrintResult::Failed && ::stat(reserved.c_str(), &status) == 0 &&
      status.st_size == 0)
    ::unlink(reserved.c_str());
  // A cancelled or failed print leaves lastPath_ at the file completed before it.
  if (result != PrintResult::Printed) return 0;
  std::lock_guard guard(lock_);
  // The file the page went into; none when it went to a printer.
  if (target.destination == PrintDestination::PdfFile) lastPath_ = target.pdfPath;
  else lastPath_ = reservedUsed ? reserved : std::string();
  return 1;
}

void CaptureLibrary::SetPrintTarget(const PrintTarget& target) {
  std::lock_guard guard(lock_);
  printTarget_ = target;
}

void CaptureLibrary::SetPrintFallbackFolder(const std::string& folder) {
  std::lock_guard guard(lock_);
  printFallbackFolder_ = folder;
}

bool CaptureLibrary::IsAviOpen() const {
  std::lock_guard guard(lock_);
  return avi_.IsOpen() || mp4_.IsOpen();
}

std::string CaptureLibrary::LastPath() const {
  std::lock_guard guard(lock_);
  // Returned by value: the copy is made before the guard releases the lock, so another thread may
  // replace lastPath_ at once.
  return lastPath_;
}

}  // namespace varnel
