#include "export/DisplayStills.h"

#include <filesystem>
#include <functional>

#include "export/PendingFile.h"
#include "export/StillPicture.h"
#include "platform/ui/Gdi.h"

namespace varnel {
namespace {

// The PNG is written under no name of its own, then named (never over an
// existing file, "_2" ... when taken). A failure names the file: of several
// stills, the person is told which one is missing.
Result<std::string> WritePng(const std::string& path, const std::function<bool(const std::string&)>& save) {
  const std::filesystem::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  const std::string name = p.filename().string();
  auto file = PendingFile::Create(folder);
  if (!file) return file.Failure().Prefixed(name + ": ");
  if (!save(file->WritePath())) return Error{ErrorKind::System, name + ": the PNG cannot be written"};
  Result<std::string> published = file->Publish(name);
  if (!published) return published.Failure().Prefixed(name + ": ");
  return published;
}

}  // namespace

Result<std::string> SaveDisplayPng(DisplayManager& display, const std::string& path) {
  if (!display.Surface().Window()) return Error{ErrorKind::Unavailable, "no display window"};
  return WritePng(path, [&](const std::string& to) { return SaveWindowPng(display.Surface().Window(), to); });
}

std::vector<CameraPng> SaveCameraPngs(DisplayManager& display, const std::string& base, ChannelMask mask) {
  std::vector<CameraPng> saved;
  for (int camera = 0; camera < 16; ++camera) {
    if (!(mask & (1u << camera))) continue;
    // At its display aspect, as the JPEG still: a field picture's rows doubled.
    // The background of a camera no decoder could read is no picture of it.
    OwnedBitmap picture = ShownBitmap(display, camera, 0);
    if (!picture || !display.Cameras().HoldsPicture(camera)) continue;
    const std::string name = base + "_CAM" + std::to_string(101 + camera).substr(1) + ".png";
    saved.push_back({camera, WritePng(name, [&](const std::string& to) { return SaveBitmapPng(picture.Get(), to); })});
  }
  return saved;
}

}  // namespace varnel
