/*
 * Takes one camera's picture as a bitmap and hands it to the capture library, to be saved as a
 * JPEG or printed. Both routes refuse a camera without a picture before they create the folder,
 * then hold the bitmap and the display's DC in a CameraPicture until the library call has
 * returned.
 */
#include "export/StillPicture.h"

#include <cstdlib>

#include "export/AnsiText.h"
#include "export/EvidenceNames.h"
#include "export/ExportFolder.h"

namespace varnel {
namespace {

// The camera's bitmap (of the zoomed region only, while its pane is
// zoomed), the picture's size for the capture library and the display's DC,
// given back at the end of the scope.
class CameraPicture {
 public:
  // The DC is taken even when no bitmap could be made, and the destructor gives it back on that
  // early return too.
  CameraPicture(DisplayManager& display, int camera, int32_t overlay)
      : display_(display), bitmap_(ShownBitmap(display, camera, overlay)), dc_(display.Surface().AcquireDC()) {
    BITMAPINFO info{};
    display.Cameras().GetPicture(camera, info);
    // A top-down bitmap has a negative height: -576 counts as 576 rows.
    area_ = {0, 0, info.bmiHeader.biWidth, std::abs(info.bmiHeader.biHeight)};
    // The bitmap then holds the region alone, so the area starts at 0, 0: a region from (100, 50)
    // to (420, 290) gives 320 x 240.
    if (const PictureZoom zoom = display.Zoom(); zoom.camera == camera)
      area_ = {0, 0, RectWidth(zoom.region), RectHeight(zoom.region)};
  }
  ~CameraPicture() { display_.Surface().ReleaseDC(dc_); }
  CameraPicture(const CameraPicture&) = delete;
  CameraPicture& operator=(const CameraPicture&) = delete;

  HBITMAP Bitmap() const { return bitmap_.Get(); }
  HDC Dc() const { return dc_; }
  RECT Area() const { return area_; }

 private:
  DisplayManager& display_;
  OwnedBitmap bitmap_;
  HDC dc_;
  RECT area_{};
};

}  // namespace

OwnedBitmap ShownBitmap(DisplayManager& display, int camera, int32_t overlay) {
  const PictureZoom zoom = display.Zoom();
  return zoom.camera == camera ? display.MakeCameraBitmap(overlay, camera, zoom.region)
                               : display.MakeCameraBitmap(overlay, camera);
}

std::optional<std::string> ZoomedRegionText(const DisplayManager& display, int camera) {
  const PictureZoom zoom = display.Zoom();
  // The second test refuses -1 even when zoom.camera holds the same value.
  if (zoom.camera != camera || camera < 0) return std::nullopt;
  BITMAPINFO info{};
  display.Cameras().GetPicture(camera, info);
  const SIZE picture = CameraBitmapSize(info);
  const RECT& r = zoom.region;
  // A region from (100, 50) to (420, 290) of a 704 x 576 picture gives "320x240+100+50 of
  // 704x576".
  return std::to_string(RectWidth(r)) + "x" + std::to_string(RectHeight(r)) + "+" + std::to_string(r.left) + "+" +
         std::to_string(r.top) + " of " + std::to_string(picture.cx) + "x" + std::to_string(picture.cy);
}

int SaveCameraStill(CaptureLibrary& library, DisplayManager& display, const std::string& folder, int camera,
                    const RecTime& frameTime, std::string_view baseName) {
  if (camera < 0 || !display.Cameras().HoldsPicture(camera)) return 0;
  CreateExportFolder(folder);
  const AnsiText name = baseName.empty() ? StillBaseName(camera, frameTime) : AnsiText::FromUtf8(baseName);
  const AnsiText folderText = AnsiText::FromUtf8(folder);
  // The library takes the folder as ANSI text. If the conversion changes the path, nothing is
  // saved, rather than a file landing under another name.
  if (folderText.view() != folder) return 0;
  CameraPicture picture(display, camera, 1);
  if (!picture.Bitmap()) return 0;
  return library.CapImageJpg(picture.Dc(), picture.Bitmap(), picture.Area(), 1, camera, name.c_str(),
                             folderText.c_str());
}

int PrintCameraStill(CaptureLibrary& library, DisplayManager& display, HWND view, const std::string& folder, int camera,
                     const RecTime& frameTime, const RecTime& start, const RecTime& end,
                     std::u16string_view versionText) {
  if (camera < 0 || !display.Cameras().HoldsPicture(camera)) return 0;
  CreateExportFolder(folder);
  library.SetPrintFallbackFolder(folder);
  CameraPicture picture(display, camera, 0);
  if (!picture.Bitmap()) return 0;
  // Switched on only after the last early return, so the matching call with zeros below always
  // follows and the setting does not stay on for later library calls.
  library.BPrintChTime(1, 1);
  library.SetTextShadow(0, 0xFFFFFF);
  // Named variables keep the texts alive while ImagePrint uses their c_str pointers.
  const AnsiText startText = PrintTimeText(start), endText = PrintTimeText(end), frameText = PrintTimeText(frameTime);
  const AnsiText version = AnsiText::FromUtf16(versionText);
  const int printed =
      library.ImagePrint(view, picture.Dc(), picture.Bitmap(), 1, camera, picture.Area(), startText.c_str(),
                         endText.c_str(), frameText.c_str(), kPrintCaption, version.c_str());
  library.BPrintChTime(0, 0);
  return printed;
}

}  // namespace varnel
