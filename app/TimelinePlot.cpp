/*
 * Draws the coverage timeline into a memory bitmap as tall as the drawing asks for, and saves that
 * bitmap as a PNG 1000 pixels wide; a bitmap that cannot be made comes back null and ends both
 * steps.
 */
#include "app/TimelinePlot.h"

#include "platform/ui/Gdi.h"
#include "player/TimelineDrawing.h"

namespace varnel {

OwnedBitmap DrawTimelineBitmap(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                               const std::string& title, int32_t width, int32_t* height) {
  const TimelineDrawing drawing(rows, anomalies, title);
  MemoryDc dc;
  OwnedBitmap bitmap(CreateCompatibleBitmap(dc, width, drawing.Height()));
  if (!bitmap) return bitmap;
  SelectedObject<HBITMAP> selected(dc, bitmap.Get());
  drawing.Draw(dc, width);
  // height may be null, as WriteTimelinePng passes it; it is left untouched when no bitmap was
  // made.
  if (height) *height = drawing.Height();
  return bitmap;
}

bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path) {
  const OwnedBitmap bitmap = DrawTimelineBitmap(rows, anomalies, title, 1000, nullptr);
  return bitmap && SaveBitmapPng(bitmap.Get(), path);
}

}  // namespace varnel
