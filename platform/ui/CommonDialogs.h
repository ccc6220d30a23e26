#pragma once
// The system's open-file and save-file dialogs, message boxes and the pointer shape.
// User-interface thread.
#include <cstdint>
#include <string_view>

#include "platform/ui/Handle.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr uint32_t OFN_EXPLORER = 0x00080000;

// The arguments of GetOpenFileNameW. lpstrFilter holds pairs of zero-ended
// texts (a description, then patterns separated by ';') and ends with an
// extra zero; nFilterIndex 0 or 1 chooses the first pair.
struct OPENFILENAMEW {
  uint32_t lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner;
  HINSTANCE hInstance;
  const char16_t* lpstrFilter = nullptr;
  char16_t* lpstrCustomFilter = nullptr;
  uint32_t nMaxCustFilter = 0;
  uint32_t nFilterIndex = 0;
  char16_t* lpstrFile = nullptr;       // in: the initial name (may be empty); out: the chosen path
  uint32_t nMaxFile = 0;               // units of lpstrFile with the terminator
  char16_t* lpstrFileTitle = nullptr;  // out: the chosen file's name without its folder
  uint32_t nMaxFileTitle = 0;
  const char16_t* lpstrInitialDir = nullptr;  // null: the dialog's own choice
  const char16_t* lpstrTitle = nullptr;
  uint32_t Flags = 0;
};

// Shows the desktop's file dialog (its native one where the desktop offers
// one) and waits for the user. true when a file was chosen and its path fits
// lpstrFile; false on cancel, on a path too long for the buffer or without an
// Application.
bool GetOpenFileNameW(OPENFILENAMEW* arguments);

// The same dialog for a file to write: lpstrFile in is the name offered.
// The dialog asks before a chosen file that exists is named (the caller
// still never overwrites one); true when a name was chosen.
bool GetSaveFileNameW(OPENFILENAMEW* arguments);

inline constexpr uint32_t MB_OK = 0x0000;
inline constexpr uint32_t MB_OKCANCEL = 0x0001;
inline constexpr uint32_t MB_YESNO = 0x0004;
inline constexpr uint32_t MB_ICONERROR = 0x0010;
inline constexpr uint32_t MB_ICONWARNING = 0x0030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A modal message box over owner; returns the button pressed (IDOK 1,
// IDCANCEL 2, IDYES, IDNO), 0 without an Application.
int MessageBoxW(HWND owner, std::u16string_view text, std::u16string_view caption, uint32_t type);

struct CursorTag;
using HCURSOR = Handle<CursorTag>;
inline constexpr uintptr_t IDC_ARROW = 32512;
inline constexpr uintptr_t IDC_WAIT = 32514;
// The shared cursors IDC_ARROW and IDC_WAIT (instance is ignored).
HCURSOR LoadCursor(HINSTANCE instance, uintptr_t id);
// The pointer shape over every window of the program until the next call;
// IDC_ARROW gives each window its own shape back. Returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);

}  // namespace varnel
