#pragma once
#include "platform/ui/Messages.h"

namespace varnel {

// The view's own messages to itself, above the system's numbers.
inline constexpr UINT kViewCallMessage = WM_USER + 900;     // wParam: const std::function<void()>*, sent
inline constexpr UINT kViewSyncMessage = WM_USER + 901;     // the engine threads' panel requests are waiting
inline constexpr UINT kOpeningDoneMessage = WM_USER + 902;  // the opening's worker has finished
inline constexpr UINT kPanelNoteMessage = WM_USER + 903;    // a line for the free area is waiting (PanelNote)
// The settling pause of a slider seek.
inline constexpr uintptr_t kSeekTimerId = 3000;
inline constexpr uint32_t kSeekSettleMs = 100;
// The recording information's look at the source hashes while they run.
inline constexpr uintptr_t kInformationTimerId = 3001;

}  // namespace varnel
