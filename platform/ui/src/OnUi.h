#pragma once
#include "src/UiCore.h"

namespace varnel::ui {

// Runs f on the user-interface thread: directly there, else handed over and
// waited for like a sent message. A default result when no Application runs.
template <typename F>
auto OnUi(F&& f) -> decltype(f()) {
  using R = decltype(f());
  UiCore& core = UiCore::Get();
  if (core.OnUiThread()) return f();
  if constexpr (std::is_void_v<R>) {
    core.RunOnUi([&] { f(); });
  } else {
    R result{};
    if (!core.RunOnUi([&] { result = f(); })) return R{};
    return result;
  }
}

}  // namespace varnel::ui
