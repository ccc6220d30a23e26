#pragma once
#include <mutex>
#include <string>
#include <utility>

#include "platform/ui/MessageQueue.h"

namespace varnel {

// A line for the panel's free area asked for from any thread (a clip the
// display thread completed): the latest is kept and one message posted, so
// that the user-interface thread draws it; the asking thread never waits.
class PanelNote {
 public:
  void Post(HWND window, UINT message, std::u16string text) {
    bool post = false;
    {
      std::lock_guard guard(mutex_);
      text_ = std::move(text);
      post = !pending_;
      pending_ = true;
    }
    if (post && window) PostMessage(window, message, 0, 0);
  }
  // User-interface thread, on the message.
  std::u16string Take() {
    std::lock_guard guard(mutex_);
    pending_ = false;
    return std::move(text_);
  }

 private:
  std::mutex mutex_;
  std::u16string text_;
  bool pending_ = false;
};

}  // namespace varnel
