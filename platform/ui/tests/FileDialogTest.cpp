// The system's file dialog, answered by the test as a person would.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QApplication>
#include <QFileDialog>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ui/CommonDialogs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

using test::TestApp;

// Runs the open dialog once and cancels it as soon as it shows.
bool OpenAndCancel(const std::u16string& folder) {
  std::atomic<bool> answered{false};
  std::thread answer([&] {
    for (int tries = 0; tries < 3000 && !answered.load(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      QMetaObject::invokeMethod(
          qApp,
          [&] {
            for (QWidget* w : QApplication::allWidgets())
              if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                d->reject();
                answered.store(true);
                return;
              }
          },
          Qt::BlockingQueuedConnection);
    }
  });
  char16_t file[512] = {};
  OPENFILENAMEW dialog;
  dialog.lpstrFilter = u"All Files (*)\0*\0";
  dialog.lpstrFile = file;
  dialog.nMaxFile = 512;
  dialog.lpstrInitialDir = folder.c_str();
  const bool chosen = GetOpenFileNameW(&dialog);
  answered.store(true);
  answer.join();
  return !chosen;
}

// A player opened through the dialog hundreds of times grew by some 40 kB an
// opening, held in the toolkit's caches: the heap in use stays where it was.
TEST(FileDialog, KeepsNothingOnceClosed) {
  TestApp();
  // A case folder: recordings, their parts, exports and notes.
  test::ScratchDir scratch;
  for (int i = 0; i < 40; ++i)
    for (const char* suffix : {".ajp", ".AJ0", ".avi", ".jpg", ".txt"})
      std::ofstream(scratch.Path("CASE" + std::to_string(i) + suffix)) << "x";
  const std::u16string folder(scratch.Path().begin(), scratch.Path().end());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(OpenAndCancel(folder));
  constexpr int kDialogs = 40;
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < kDialogs; ++i) ASSERT_TRUE(OpenAndCancel(folder));
  const long kept = (static_cast<long>(mallinfo2().uordblks) - static_cast<long>(before)) / kDialogs;
  EXPECT_LT(kept, 8 * 1024) << "bytes kept a dialog";
}

}  // namespace
}  // namespace varnel
