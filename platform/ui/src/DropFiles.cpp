/*
 * Keeps the paths of a drop in a table while the target window handles WM_DROPFILES.
 * DeliverDroppedFiles stores them under a fresh id, dispatches the message with that id as the
 * handle and then erases them, so the window must query the paths during the message.
 */
#include "src/DropFiles.h"

#include <algorithm>
#include <map>

#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"
#include "src/OnUi.h"
#include "src/UiCore.h"

namespace varnel {
namespace {

// Drops being handled; user-interface thread only.
std::map<uint32_t, std::vector<std::u16string>>& Drops() {
  static std::map<uint32_t, std::vector<std::u16string>> drops;
  return drops;
}

}  // namespace

namespace ui {

bool DeliverDroppedFiles(HWND hwnd, std::vector<std::u16string> files) {
  auto record = UiCore::Get().Find(hwnd);
  if (!record || !record->acceptsFiles || files.empty()) return false;
  static uint32_t next = 1;
  const uint32_t id = next++;
  Drops()[id] = std::move(files);
  UiCore::Get().Dispatch(hwnd, WM_DROPFILES, HDROP::FromRaw(id).Raw(), 0);
  // Does nothing if the handler already called DragFinish.
  Drops().erase(id);
  return true;
}

}  // namespace ui

void DragAcceptFiles(HWND hwnd, bool accept) {
  ui::OnUi([&] {
    auto record = ui::UiCore::Get().Find(hwnd);
    if (!record) return;
    {
      // The flag is changed under the core's mutex, which is released before the widget is
      // touched.
      std::lock_guard lock(ui::UiCore::Get().mutex);
      record->acceptsFiles = accept;
    }
    if (record->widget) record->widget->setAcceptDrops(accept);
  });
}

uint32_t DragQueryFileW(HDROP drop, uint32_t index, char16_t* buffer, uint32_t size) {
  auto it = Drops().find(drop.value);
  if (it == Drops().end()) return 0;
  const auto& files = it->second;
  // This special index asks for the number of files instead of a path.
  if (index == 0xFFFFFFFFu) return static_cast<uint32_t>(files.size());
  if (index >= files.size()) return 0;
  const std::u16string& path = files[index];
  // Without a buffer the answer is the length needed, not counting the terminator.
  if (!buffer) return static_cast<uint32_t>(path.size());
  if (size == 0) return 0;
  // Leaves room for the terminator and cuts what does not fit: a size of 4 keeps 3 units.
  const size_t n = std::min<size_t>(path.size(), size - 1);
  std::copy_n(path.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<uint32_t>(n);
}

void DragFinish(HDROP drop) { Drops().erase(drop.value); }

bool InjectDroppedFiles(HWND hwnd, const std::vector<std::u16string>& files) {
  return ui::OnUi([&] { return ui::DeliverDroppedFiles(hwnd, files); });
}

}  // namespace varnel
