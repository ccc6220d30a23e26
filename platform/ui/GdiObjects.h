#pragma once
#include <utility>

#include "platform/ui/Gdi.h"

namespace varnel {

// Owns one pen, brush, font or bitmap and deletes it at the end of its scope.
template <typename H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  H Get() const { return handle_; }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  H Release() { return std::exchange(handle_, H{}); }
  void Reset(H handle = H{}) {
    if (handle_) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  H handle_{};
};

using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedPen = GdiObject<HPEN>;
using OwnedBrush = GdiObject<HBRUSH>;
using OwnedFont = GdiObject<HFONT>;

// A memory DC for the length of a scope.
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith = nullptr) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back at scope end.
template <typename H>
class SelectedObject {
 public:
  SelectedObject(HDC dc, H object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  // false when the selection failed.
  explicit operator bool() const { return static_cast<bool>(previous_); }

 private:
  HDC dc_;
  H previous_;
};

}  // namespace varnel
