/*
 * Shows a context menu at a screen point, waits in the menu's own loop and returns the chosen
 * item's id.
 */
#include "platform/ui/ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "src/UiCore.h"

namespace varnel {

uint32_t TrackPopupMenu(std::span<const MenuItem> items, POINT point, HWND owner) {
  ui::UiCore& core = ui::UiCore::Get();
  if (!core.active || items.empty()) return 0;
  auto record = core.Find(owner);
  QWidget* parent = record && record->widget ? record->widget->window() : nullptr;
  // Guarded: the owner may go while the menu's own loop runs.
  QPointer<QMenu> menu = new QMenu(parent);
  for (const MenuItem& item : items) menu->addAction(QString::fromStdU16String(item.text))->setData(item.id);
  QAction* chosen = menu->exec(QPoint(point.x, point.y));
  // Zero also means dismissed, so an item with id 0 cannot be told apart from no choice.
  const uint32_t id = chosen ? chosen->data().toUInt() : 0;
  delete menu.data();
  return id;
}

}  // namespace varnel
