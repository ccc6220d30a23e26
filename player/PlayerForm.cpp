/*
 * Describes the player's form as a dialog template: a table of labels, a check box, a skip list
 * and four channel buttons, copied with the caller's size and a font into the template returned.
 * The audio controls start disabled and must be enabled at run time.
 */
#include "player/PlayerForm.h"

#include <array>

namespace varnel {
namespace {

// Two digits keep the order right: the list has CBS_SORT and sorts as text, where "10" would come
// before "2" but comes after "02".
constexpr std::array<std::u16string_view, 11> kSkipEntries = {u"00", u"01", u"02", u"03", u"04", u"05",
                                                              u"06", u"07", u"08", u"09", u"10"};

constexpr uint32_t kCentredLabel = SS_CENTER | SS_CENTERIMAGE | WS_VISIBLE;
// Only CH 01 adds WS_GROUP, so the group runs from it to CH 04, the last item, and checking one
// button clears the other three. A control added after CH 04 needs its own WS_GROUP.
constexpr uint32_t kRadio = BS_AUTORADIOBUTTON | BS_NOTIFY | WS_DISABLED | WS_VISIBLE | WS_TABSTOP;

// Positions are placeholders: the layout step moves every control onto the skin.
// clang-format off
const DialogItemTemplate kItems[] = {
    {kStaticClass, u"delay", control::kDelayLabel, kCentredLabel, {0, 0, 52, 22}},
    {kStaticClass, u"speed", control::kSpeedLabel, kCentredLabel, {0, 0, 52, 22}},
    {kStaticClass, u"multilay", control::kMultilayerLabel, SS_CENTER | SS_CENTERIMAGE, {0, 0, 38, 20}},
    {kStaticClass, u"time", control::kClock, WS_VISIBLE, {0, 0, 84, 12}},
    {kButtonClass, u"Audio ON", control::kAudioOn, BS_AUTOCHECKBOX | BS_NOTIFY | WS_DISABLED | WS_VISIBLE | WS_TABSTOP,
     {0, 0, 88, 20}},
    {kStaticClass, u"Skip", control::kSkipLabel, kCentredLabel, {0, 0, 36, 20}},
    {kComboBoxClass, u"", control::kSkipList,
     CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_DISABLED | WS_VISIBLE | WS_TABSTOP, {0, 0, 60, 22}, kSkipEntries},
    {kButtonClass, u"CH 01", control::kChannel1, kRadio | WS_GROUP, {0, 0, 72, 20}},
    {kButtonClass, u"CH 02", control::kChannel1 + 1, kRadio, {0, 0, 72, 20}},
    {kButtonClass, u"CH 03", control::kChannel1 + 2, kRadio, {0, 0, 72, 20}},
    {kButtonClass, u"CH 04", control::kChannel4, kRadio, {0, 0, 72, 20}},
};
// clang-format on

}  // namespace

DialogTemplate PlayerFormTemplate(int32_t width, int32_t height) {
  DialogTemplate t;
  t.style = WS_CHILD | WS_BORDER;
  t.width = width;
  t.height = height;
  t.fontFace = u"Tahoma";
  t.fontPoints = 9;
  t.items = kItems;
  return t;
}

}  // namespace varnel
