#include "export/DisplayStills.h"

#include <unistd.h>

#include <filesystem>

#include "export/ExportFolder.h"
#include "platform/ui/Gdi.h"

namespace varnel {
namespace {

// A new name for the PNG: the file is created empty with O_EXCL, then written
// over by the PNG writer, so that an existing file is never replaced.
std::string ReservePng(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  auto file = CreateUniqueFile(folder, p.filename().string());
  if (!file) return {};
  ::close(file->fd);
  return file->path;
}

}  // namespace

std::string SaveDisplayPng(DisplayManager& display, const std::string& path) {
  if (!display.Window()) return {};
  const std::string reserved = ReservePng(path);
  if (reserved.empty()) return {};
  if (SaveWindowPng(display.Window(), reserved)) return reserved;
  ::unlink(reserved.c_str());
  return {};
}

std::vector<CameraPng> SaveCameraPngs(DisplayManager& display, const std::string& base, ChannelMask mask) {
  std::vector<CameraPng> saved;
  for (int camera = 0; camera < 16; ++camera) {
    if (!(mask & (1u << camera))) continue;
    // At its display aspect, as the JPEG still: a field picture's rows doubled.
    OwnedBitmap picture = display.MakeCameraBitmap(0, camera);
    if (!picture) continue;
    const std::string name = base + "_CAM" + std::to_string(101 + camera).substr(1) + ".png";
    const std::string reserved = ReservePng(name);
    if (reserved.empty()) continue;
    if (!SaveBitmapPng(picture.Get(), reserved)) {
      ::unlink(reserved.c_str());
      continue;
    }
    saved.push_back({camera, reserved});
  }
  return saved;
}

}  // namespace varnel
