/*
 * Builds a dialog of four drop-down lists and two buttons and reports the user's actions to the
 * owner window as WM_AVI_SAVE_REQUEST messages. OnInit fills and places the lists, and GetChoices
 * later turns their selected positions back into a camera, a rate, a size and a format. The
 * controls themselves hold the choices, with no second copy in the class, so nothing can be read
 * or reset without a window. The start request carries no choices: its last argument is 0.
 */
#include "export/AVISaveDlg.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "export/ExportMessages.h"
#include "platform/TextUnits.h"
#include "platform/ui/MessageQueue.h"
#include "skin/SkinApi.h"

namespace varnel {
namespace {

// There is no CBS_SORT here: items must stay in the order they were added, because selections are
// read back by position.
constexpr uint32_t kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;

// Placed by the skin at set-up; the template gives only their kind.
constexpr DialogItemTemplate kItems[] = {
    {kComboBoxClass, u"", AVISaveDlg::kCameraList, kListStyle, {0, 0, 40, 100}},
    {kComboBoxClass, u"", AVISaveDlg::kNumberList, kListStyle, {0, 0, 40, 100}},
    {kComboBoxClass, u"", AVISaveDlg::kSizeList, kListStyle, {0, 0, 60, 100}},
    {kComboBoxClass, u"", AVISaveDlg::kFormatList, kListStyle, {0, 0, 90, 100}},
};

// GetChoices tests for positions 1 and 2 of this array, so reordering it or inserting before them
// means changing those tests too.
constexpr std::u16string_view kFormats[] = {u"AVI, recording's time", u"AVI, each picture once", u"MP4 (H.264)"};

constexpr DialogTemplate kTemplate{WS_POPUP, u"", 200, 120, u"MS Sans Serif", 8, kItems};

void AddNumbers(HWND list, int last) {
  for (int i = 1; i <= last; ++i) {
    char text[12];  // any int fits, as the compiler's truncation check asks; two digits are shown
    std::snprintf(text, sizeof text, "%02d", i);
    // Copies exactly two digits, so last must stay below 100: the number 100 would show as "10".
    const std::u16string item(text, text + 2);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

}  // namespace

AVISaveDlg::AVISaveDlg() : SkinnedDialog(skinid::kAviDialog, kTemplate) {}

void AVISaveDlg::OnInit() {
  startButton_ = AddButton(u"OPTION START", kStartButton);
  stopButton_ = AddButton(u"OPTION STOP", kStopButton);
  AddNumbers(GetDlgItem(Window(), kCameraList), 16);
  AddNumbers(GetDlgItem(Window(), kNumberList), 30);
  for (const AviSizeEntry& size : kAviSizes) {
    // CB_ADDSTRING needs a zero-terminated text, which a string_view does not promise; hence the
    // copy.
    const std::u16string item(size.text);
    SendDlgItemMessage(Window(), kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  for (std::u16string_view format : kFormats) {
    const std::u16string item(format);
    SendDlgItemMessage(Window(), kFormatList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendDlgItemMessage(Window(), kFormatList, CB_SETCURSEL, 0, 0);
  MoveWindow(GetDlgItem(Window(), kFormatList), kFormatPlace.left, kFormatPlace.top, RectWidth(kFormatPlace),
             RectHeight(kFormatPlace), false);
  // Paired by index with lists below; a list added to one needs its partner in the other and a
  // higher loop count.
  const SkinResourceId places[] = {skinid::kAviCameraList, skinid::kAviNumberList, skinid::kAviSizeList};
  const uint32_t lists[] = {kCameraList, kNumberList, kSizeList};
  for (int i = 0; i < 3; ++i) {
    SendDlgItemMessage(Window(), lists[i], CB_SETCURSEL, 0, 0);
    RECT place{};
    SMAPI_GetResourceRect(places[i], &place);
    // The toolkit's list opens its drop-down part itself: the box is the skin's rectangle.
    MoveWindow(GetDlgItem(Window(), lists[i]), place.left, place.top, RectWidth(place), RectHeight(place), false);
  }
}

void AVISaveDlg::ResetChoices(int camera) {
  if (!Window()) return;
  SendDlgItemMessage(Window(), kCameraList, CB_SETCURSEL, static_cast<WPARAM>(camera), 0);
  // Position 9 is the number 10, since position 0 holds "01".
  SendDlgItemMessage(Window(), kNumberList, CB_SETCURSEL, 9, 0);
  SendDlgItemMessage(Window(), kSizeList, CB_SETCURSEL, 0, 0);
  SendDlgItemMessage(Window(), kFormatList, CB_SETCURSEL, 0, 0);
}

int AVISaveDlg::Selection(uint32_t list) const {
  return Window() ? static_cast<int>(SendDlgItemMessage(Window(), list, CB_GETCURSEL, 0, 0)) : -1;
}

// With no window every Selection is -1, which gives camera -1, number 0 and size 0;
// AviRecording::Start refuses these as out of range. The file name, overlay and current-picture
// choices keep their defaults.
AviChoices AVISaveDlg::GetChoices() const {
  AviChoices choices;
  choices.camera = Selection(kCameraList);
  choices.number = Selection(kNumberList) + 1;
  const int size = Selection(kSizeList);
  choices.sizeMb = size >= 0 && size < static_cast<int>(kAviSizes.size()) ? kAviSizes[size].megabytes : 0;
  const int format = Selection(kFormatList);
  // Only position 1 gives up the recording's time; MP4, position 2, keeps it.
  choices.keepRecordingTime = format != 1;
  choices.mp4 = format == 2;
  return choices;
}

// The stop button is left out, so it stays usable while the choices are locked during a recording.
void AVISaveDlg::EnableChoices(bool enable) {
  if (!Window()) return;
  if (startButton_) startButton_->SetEnabled(enable, enable ? ButtonState::Normal : ButtonState::Disabled);
  for (uint32_t list : {kCameraList, kNumberList, kSizeList, kFormatList})
    EnableWindow(GetDlgItem(Window(), list), enable);
}

void AVISaveDlg::ShowDestination(const std::string& folder) {
  DrawNote(kDestinationLine, folder.empty() ? u"No export folder (HOME is not set)" : u"Saved in " + ToUtf16(folder));
}

void AVISaveDlg::OnButtonClick(uint32_t id) {
  if (id == kStartButton) {
    // Before the request: a start that is refused gives them back.
    EnableChoices(false);
    SendMessage(Owner(), WM_AVI_SAVE_REQUEST, static_cast<WPARAM>(AviCommand::Start), 0);
  } else if (id == kStopButton) {
    SendMessage(Owner(), WM_AVI_SAVE_REQUEST, static_cast<WPARAM>(AviCommand::Stop), 0);
    EnableChoices(true);
  }
}

// Only a camera change is passed on at once; changes in the other three lists are claimed as
// handled and wait for GetChoices.
bool AVISaveDlg::OnCommand(uint32_t id, uint16_t code) {
  if (code != CBN_SELCHANGE) return false;
  if (id == kCameraList) {
    const int camera = Selection(kCameraList);
    if (camera >= 0) SendMessage(Owner(), WM_AVI_SAVE_REQUEST, static_cast<WPARAM>(AviCommand::SelectCamera), camera);
  }
  return id == kCameraList || id == kNumberList || id == kSizeList || id == kFormatList;
}

}  // namespace varnel
