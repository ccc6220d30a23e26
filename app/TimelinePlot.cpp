#include "app/TimelinePlot.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "player/TimelineDrawing.h"

namespace varnel {

bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path) {
  constexpr int32_t kWidth = 1000;
  const TimelineDrawing drawing(rows, anomalies, title);
  MemoryDc dc;
  OwnedBitmap bitmap(CreateCompatibleBitmap(dc, kWidth, drawing.Height()));
  if (!bitmap) return false;
  SelectedObject<HBITMAP> selected(dc, bitmap.Get());
  drawing.Draw(dc, kWidth);
  return SaveBitmapPng(bitmap.Get(), path);
}

}  // namespace varnel
