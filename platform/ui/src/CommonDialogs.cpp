/*
 * Shows file dialogs and message boxes through the toolkit, and keeps the application's wait
 * cursor. Both file calls share RunFileDialog, which translates the filter, folder and owner for
 * the toolkit, blocks until the user answers, and copies the path back into the caller's buffers.
 * The file dialogs must be called on the UI thread. MessageBoxW maps its flag bits to an icon and
 * buttons, and the answer back to a numeric result.
 */
#include "platform/ui/CommonDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmapCache>
#include <QStringList>
#include <algorithm>

#include "src/UiCore.h"

namespace varnel {
namespace {

// Returns the top-level window around the control, so that the dialog belongs to the whole window.
// An unknown handle gives null, and the dialog then has no parent.
QWidget* WidgetOf(HWND hwnd) {
  auto record = ui::UiCore::Get().Find(hwnd);
  QWidget* widget = record ? record->widget.data() : nullptr;
  return widget ? widget->window() : nullptr;
}

QString FromUnits(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// "Name\0*.a;*.b\0...\0\0" as the dialog's "Name (*.a *.b);;..." filter.
QString QtFilter(const char16_t* filter) {
  QStringList entries;
  const char16_t* p = filter;
  while (p && *p) {
    const QString name = QString::fromUtf16(p);
    p += name.size() + 1;
    // A name without patterns ends the list and is dropped.
    if (!*p) break;
    QString patterns = QString::fromUtf16(p);
    p += patterns.size() + 1;
    patterns.replace(';', ' ');
    // A name that already shows its patterns is cut at the bracket, so "Images (*.png)" does not
    // list them twice.
    entries << (name.contains('(') ? name.section('(', 0, 0).trimmed() : name) + " (" + patterns + ")";
  }
  return entries.join(";;");
}

// The size counts the terminator: a text of 3 units needs 4. Text that does not fit leaves the
// buffer untouched, and a missing buffer counts as success because nothing was asked for.
bool CopyOut(const QString& text, char16_t* buffer, uint32_t size) {
  if (!buffer || size == 0) return true;
  const std::u16string units = text.toStdU16String();
  if (units.size() + 1 > size) return false;
  std::copy(units.begin(), units.end(), buffer);
  buffer[units.size()] = 0;
  return true;
}

}  // namespace

namespace {

// Both file dialogs: the arguments in, the chosen path out.
bool RunFileDialog(OPENFILENAMEW* a, bool save) {
  if (!a || !qApp || !ui::UiCore::Get().OnUiThread()) return false;
  const QStringList filters = QtFilter(a->lpstrFilter).split(";;", Qt::SkipEmptyParts);
  QString folder = FromUnits(a->lpstrInitialDir);
  const QString initial = FromUnits(a->lpstrFile);
  // A relative name is resolved against the initial folder, while an absolute one replaces it. The
  // dialog then opens there with the file name filled in.
  if (!initial.isEmpty()) folder = QFileInfo(QDir(folder), initial).absoluteFilePath();
  // nFilterIndex counts from 1 and the list from 0, so both 0 and 1 choose the first entry. An
  // index past the end yields an empty string.
  QString chosenFilter = filters.isEmpty() ? QString() : filters.value(a->nFilterIndex > 0 ? a->nFilterIndex - 1 : 0);
  QWidget* owner = WidgetOf(a->hwndOwner);
  const QString title = FromUnits(a->lpstrTitle);
  const QString path = save ? QFileDialog::getSaveFileName(owner, title, folder, filters.join(";;"), &chosenFilter)
                            : QFileDialog::getOpenFileName(owner, title, folder, filters.join(";;"), &chosenFilter);
  // Each dialog leaves its list's icons and its widgets' drawn parts in the
  // toolkit's pixmap cache under keys of its own, which no later dialog finds
  // again: some 40 kB an opening, for as long as the player runs. Nothing of
  // ours lives there, so the whole cache goes with the dialog.
  QPixmapCache::clear();
  if (path.isEmpty()) return false;
  if (!CopyOut(QDir::toNativeSeparators(path), a->lpstrFile, a->nMaxFile)) return false;
  CopyOut(QFileInfo(path).fileName(), a->lpstrFileTitle, a->nMaxFileTitle);
  return true;
}

}  // namespace

bool GetOpenFileNameW(OPENFILENAMEW* a) { return RunFileDialog(a, false); }

bool GetSaveFileNameW(OPENFILENAMEW* a) { return RunFileDialog(a, true); }

int MessageBoxW(HWND owner, std::u16string_view text, std::u16string_view caption, uint32_t type) {
  if (!qApp) return 0;
  QMessageBox box(WidgetOf(owner));
  box.setText(QString::fromStdU16String(std::u16string(text)));
  box.setWindowTitle(QString::fromStdU16String(std::u16string(caption)));
  // The icon sits in bits 4 to 7 and the button set in bits 0 to 3, so each is masked out
  // separately.
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (type & 0xF) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return 2;
    default: return 1;
  }
}

HCURSOR LoadCursor(HINSTANCE, uintptr_t id) {
  return id == IDC_ARROW || id == IDC_WAIT ? HCURSOR::FromRaw(id) : HCURSOR{};
}

HCURSOR SetCursor(HCURSOR cursor) {
  static HCURSOR current = HCURSOR::FromRaw(IDC_ARROW);
  // A null cursor, or the one already set, changes nothing; repeated wait requests therefore do
  // not pile up overrides.
  if (!qApp || cursor == current || !cursor) return current;
  const HCURSOR previous = current;
  current = cursor;
  if (cursor.Raw() == IDC_WAIT) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  return previous;
}

}  // namespace varnel
