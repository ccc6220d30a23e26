#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "skin/ImageButton.h"

namespace varnel {

// An owner's image buttons in the order they paint and take pointer input.
// Each keeps its address until Clear. User-interface thread.
class ButtonSet {
 public:
  ButtonSet() = default;
  ~ButtonSet() { Clear(); }
  ButtonSet(const ButtonSet&) = delete;
  ButtonSet& operator=(const ButtonSet&) = delete;

  // A new last button; a nameless one is named "ImageButton_%04u" after the
  // buttons this set has made.
  ImageButton& Create(std::u16string_view name, uint32_t id, bool visible, bool enabled, bool toggle);
  // Destroys and frees every button in order.
  void Clear();

  // The first button of an id, or null.
  ImageButton* Find(uint32_t id) const;
  bool Holds(const ImageButton* button) const;
  size_t Size() const { return buttons_.size(); }

  void Paint(HDC hdc) const;
  // The event on every button, ORed (no early stop): true when any changed.
  bool ButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) const;
  bool ButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) const;
  bool MouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) const;
  // The owner window's WM_TIMER: true when it is a button's repetition.
  bool OnTimer(uintptr_t timerId) const;

 private:
  template <typename Event>
  bool Each(Event event) const;

  std::vector<std::unique_ptr<ImageButton>> buttons_;
  uint32_t created_ = 0;
};

}  // namespace varnel
