#pragma once
// A small window of its own beside the program's: a text the user can read,
// select and copy (read-only, with a "Copy" button that puts all of it on the
// clipboard), and a progress bar under it for work still running. "Close"
// and Escape hide it.
// User-interface thread; needs the Application.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/WindowTypes.h"

namespace varnel {

class TextReportWindow {
 public:
  TextReportWindow();
  ~TextReportWindow();
  TextReportWindow(const TextReportWindow&) = delete;
  TextReportWindow& operator=(const TextReportWindow&) = delete;

  // Made on the first call, over owner's window; shown and raised. false
  // without an Application. place, when given, is asked where the window's
  // frame of that size goes on the screen (its top left corner).
  bool Show(HWND owner, const std::string& title, const std::function<POINT(SIZE)>& place = {});
  void Hide();
  bool IsShown() const;
  // The text, UTF-8; the reader's scroll position kept when it did not change.
  void SetText(const std::string& utf8);
  std::string Text() const;
  // 0..100 shows the bar with the label; anything else hides it.
  void SetProgress(int percent, const std::string& label);
  bool ProgressShown() const;
  // What "Copy" does: the whole text on the clipboard.
  void Copy();
  // The clipboard's text (tests).
  static std::string ClipboardText();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace varnel
