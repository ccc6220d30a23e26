/*
 * Owns a group of image buttons and passes paint, pointer and timer events to them. Pointer events
 * reach every button through Each, which reports whether one of them answered true; a timer event
 * goes to the single button whose id equals the timer's.
 */
#include "skin/ButtonSet.h"

#include <cstdio>
#include <string>

namespace varnel {

ImageButton& ButtonSet::Create(std::u16string_view name, uint32_t id, bool visible, bool enabled, bool toggle) {
  ++created_;
  std::u16string generated;
  if (name.empty()) {
    char text[32];
    // The counter includes named buttons and survives Clear; generated names repeat after 10,000.
    std::snprintf(text, sizeof text, "ImageButton_%04u", created_ % 10000u);
    for (const char* c = text; *c; ++c) generated.push_back(static_cast<char16_t>(*c));
    name = generated;
  }
  auto& button = buttons_.emplace_back(std::make_unique<ImageButton>());
  button->Create(name, id, visible, enabled, toggle);
  // The button lives on the heap, so the reference stays valid until Clear.
  return *button;
}

void ButtonSet::Clear() {
  for (auto& b : buttons_) b->Destroy();
  buttons_.clear();
}

ImageButton* ButtonSet::Find(uint32_t id) const {
  for (const auto& b : buttons_)
    if (b->Id() == id) return b.get();
  return nullptr;
}

bool ButtonSet::Holds(const ImageButton* button) const {
  // Compares addresses only, so a pointer to a destroyed button may be asked about.
  for (const auto& b : buttons_)
    if (b.get() == button) return true;
  return false;
}

template <typename Event>
bool ButtonSet::Each(Event event) const {
  bool changed = false;
  // No short cut: later buttons see the event even after a true.
  for (const auto& b : buttons_) changed |= event(*b);
  return changed;
}

void ButtonSet::Paint(HDC hdc) const {
  for (const auto& b : buttons_) b->Paint(hdc);
}

bool ButtonSet::ButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  return Each([&](ImageButton& b) { return b.OnButtonDown(hdc, code, x, y); });
}

bool ButtonSet::ButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  return Each([&](ImageButton& b) { return b.OnButtonUp(hdc, code, x, y); });
}

bool ButtonSet::MouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  return Each([&](ImageButton& b) { return b.OnMouseMove(hdc, code, x, y); });
}

bool ButtonSet::OnTimer(uintptr_t timerId) const {
  // Without the range test the cast could match a wrong id.
  ImageButton* b = timerId <= UINT32_MAX ? Find(static_cast<uint32_t>(timerId)) : nullptr;
  if (!b) return false;
  b->OnRepeatTimer();
  return true;
}

}  // namespace varnel
