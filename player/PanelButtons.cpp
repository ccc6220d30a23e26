/*
 * Builds the panel's buttons from one fixed table and finds them again by id. Create walks the
 * table in order, puts the first entries in listed_ and the rest in indicators_, and takes each
 * button's place and faces from the skin. Button searches both lists, so callers need not know
 * which one holds an id.
 */
#include "player/PanelButtons.h"

#include "platform/ui/Color.h"
#include "skin/SkinApi.h"
#include "skin/SkinButtonFace.h"

namespace varnel {
namespace {

// Push buttons have one face; Toggle and Indicator also get a checked face, which Create takes
// from the skin.
enum class Kind { Push, Toggle, Indicator };

// Fields are in the order of the table's rows, which are filled by position: a field added or
// moved here means changing the rows too. visible and enabled are the state at creation; FILE OPEN
// and EXIT start both visible and enabled, while the two MULTILAYER buttons start enabled but
// hidden.
struct ButtonSpec {
  const char16_t* name;
  uint32_t id;
  Kind kind;
  bool visible;
  bool enabled;
  uint32_t repeatInterval;  // 0: no auto-repeat
  bool thumb;               // the slider thumb: keyed transparent, reports its press
};

// Indexed from 0 while the names count from 1: CAMERA(0) is CAMERA 01 with id kCamera01, and
// CAMERA(15) is CAMERA 16 with kCamera01 + 15, so the camera ids must be consecutive. A name takes
// 9 characters and its zero, which fits in the 11.
constexpr char16_t kCameraNames[16][11] = {
    u"CAMERA 01", u"CAMERA 02", u"CAMERA 03", u"CAMERA 04", u"CAMERA 05", u"CAMERA 06", u"CAMERA 07", u"CAMERA 08",
    u"CAMERA 09", u"CAMERA 10", u"CAMERA 11", u"CAMERA 12", u"CAMERA 13", u"CAMERA 14", u"CAMERA 15", u"CAMERA 16"};

// The panel in creation order; the first kListedButtonCount are the list.
// clang-format off
constexpr ButtonSpec kButtons[kPanelButtonCount] = {
    {u"AVI SAVE", button::kAviSave, Kind::Toggle, true, false, 0, false},
    {u"IMAGE EDIT", button::kImageEdit, Kind::Toggle, true, false, 0, false},
    {u"FILE OPEN", button::kFileOpen, Kind::Push, true, true, 0, false},
    {u"EXIT", button::kExit, Kind::Push, true, true, 0, false},
    {u"FIRST POSITION", button::kFirstPosition, Kind::Push, true, false, 0, false},
    {u"REWIND", button::kRewind, Kind::Push, true, false, 0, false},
    {u"REVERSE PLAY", button::kReversePlay, Kind::Push, true, false, 0, false},
    {u"PAUSE", button::kPause, Kind::Push, true, false, 0, false},
    {u"PLAY", button::kPlay, Kind::Push, true, false, 0, false},
    {u"FAST FORWARD", button::kFastForward, Kind::Push, true, false, 0, false},
    {u"LAST POSITION", button::kLastPosition, Kind::Push, true, false, 0, false},
#define CAMERA(n) {kCameraNames[n], button::kCamera01 + (n), Kind::Toggle, true, false, 0, false}
    CAMERA(0), CAMERA(1), CAMERA(2), CAMERA(3), CAMERA(4), CAMERA(5), CAMERA(6), CAMERA(7),
    CAMERA(8), CAMERA(9), CAMERA(10), CAMERA(11), CAMERA(12), CAMERA(13), CAMERA(14), CAMERA(15),
#undef CAMERA
    {u"DIVISION 01", button::kDivision01, Kind::Push, true, false, 0, false},
    {u"DIVISION 04", button::kDivision04, Kind::Push, true, false, 0, false},
    {u"DIVISION 09", button::kDivision09, Kind::Push, true, false, 0, false},
    {u"DIVISION 16", button::kDivision16, Kind::Push, true, false, 0, false},
    {u"DELAY UP", button::kDelayUp, Kind::Push, true, false, 500, false},
    {u"DELAY DOWN", button::kDelayDown, Kind::Push, true, false, 500, false},
    {u"SPEED UP", button::kSpeedUp, Kind::Push, true, false, 500, false},
    {u"SPEED DOWN", button::kSpeedDown, Kind::Push, true, false, 500, false},
    {u"MULTILAYER UP", button::kMultilayerUp, Kind::Push, false, true, 500, false},
    {u"MULTILAYER DOWN", button::kMultilayerDown, Kind::Push, false, true, 500, false},
    {u"SLIDE THUM", button::kSlideThumb, Kind::Push, true, false, 0, true},
    {u"ICON FIRST POSITION", button::kIconFirstPosition, Kind::Indicator, true, false, 0, false},
    {u"ICON REWIND", button::kIconRewind, Kind::Indicator, true, false, 0, false},
    {u"ICON REVERSE PLAY", button::kIconReversePlay, Kind::Indicator, true, false, 0, false},
    {u"ICON PAUSE", button::kIconPause, Kind::Indicator, true, false, 0, false},
    {u"ICON PLAY", button::kIconPlay, Kind::Indicator, true, false, 0, false},
    {u"ICON FAST FORWARD", button::kIconFastForward, Kind::Indicator, true, false, 0, false},
    {u"ICON LAST POSITION", button::kIconLastPosition, Kind::Indicator, true, false, 0, false},
};
// clang-format on

}  // namespace

void PanelButtons::Create(HWND owner) {
  // Empties both lists first, so a second Create does not leave the buttons of the first beside
  // the new ones. Pointers got from Button before this should be fetched again.
  DestroyAll();
  for (int i = 0; i < kPanelButtonCount; ++i) {
    const ButtonSpec& spec = kButtons[i];
    const bool twoFaces = spec.kind != Kind::Push;
    // The position in the table alone decides the list, so moving a row across the
    // kListedButtonCount boundary moves the button to the other list.
    ImageButton& b = (i < kListedButtonCount ? listed_ : indicators_)
                         .Create(spec.name, spec.id, spec.visible, spec.enabled, twoFaces);
    // The button's id is also its skin resource id, so one number gives the place and the faces;
    // it has to fit in 16 bits to survive the cast.
    const auto skin = static_cast<unsigned short>(spec.id);
    RECT rect{};
    SMAPI_GetResourceRect(skin, &rect);
    b.SetRect(rect);
    b.SetFace(SkinButtonFace(skin));
    if (twoFaces) b.SetCheckedFace(SkinButtonCheckedFace(skin));
    // An interval of 0 skips this call, leaving auto-repeat as the button was created.
    if (spec.repeatInterval) b.SetAutoRepeat(true, spec.repeatInterval);
    if (spec.thumb) {
      // Pure red is the key colour, so red of exactly this value in the thumb's face is not drawn.
      b.SetTransparent(RGB(255, 0, 0));
      b.SetNotifyOnPress(true);
    }
    b.SetOwner(owner);
  }
}

void PanelButtons::DestroyAll() {
  listed_.Clear();
  indicators_.Clear();
}

// listed_ is asked first, so it would win if an id were in both; an id found in neither gives what
// indicators_ answers for a missing one, and callers should check for null.
ImageButton* PanelButtons::Button(uint32_t id) const {
  if (ImageButton* b = listed_.Find(id)) return b;
  return indicators_.Find(id);
}

}  // namespace varnel
