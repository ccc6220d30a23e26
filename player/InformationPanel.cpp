/*
 * Draws the texts of the information panel with GDI into a device context the caller supplies.
 * Numbers are formatted as narrow text, widened to 16-bit characters and drawn in the rectangle
 * the skin gives for each cell. The context's text colour stays changed afterwards, so later
 * drawing must set its own.
 */
#include "player/InformationPanel.h"

#include <cstdio>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "player/SkinRects.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

std::u16string Widen(const char* text) {
  std::u16string out;
  // The step through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (; *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

std::u16string DateText(const RecTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "DATE : %04d/%02d/%02d", t.year, t.month, t.day);
  return Widen(text);
}

std::u16string TimeText(const RecTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "TIME : %02d:%02d:%02d", t.hour, t.minute, t.second);
  return Widen(text);
}

}  // namespace

void DrawTimePanel(HDC dc, const RecTime& start, const RecTime& end) {
  // A negative height asks for character height, here 9 points: at 96 dpi MulDiv(9, 96, 72) gives
  // 12 pixels.
  OwnedFont font(CreateFont(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Fixedsys"));
  // Declared after font, so it is destroyed first, while the font still exists.
  SelectedObject<HFONT> selected(dc, font.Get());
  SetBkColor(dc, RGB(0, 0, 0));
  struct Cell {
    SkinResourceId id;
    std::u16string text;
    COLORREF colour;
  };
  const COLORREF grey = RGB(211, 211, 211);
  const Cell cells[] = {
      {skinid::kStartTimeLabel, u"START TIME", RGB(0, 252, 255)},
      {skinid::kStartDate, DateText(start), grey},
      {skinid::kStartTime, TimeText(start), grey},
      {skinid::kEndTimeLabel, u"END TIME", RGB(0, 252, 36)},
      {skinid::kEndDate, DateText(end), grey},
      {skinid::kEndTime, TimeText(end), grey},
  };
  for (const Cell& cell : cells) {
    RECT r = SkinRectOf(cell.id);
    SetTextColor(dc, cell.colour);
    DrawText(dc, cell.text, &r, DT_VCENTER);
  }
}

std::u16string VersionTextOf(const FixedFileVersion* version) {
  if (!version) return u"Ver Unknown ";
  char text[64];
  // Each 32-bit half holds two 16-bit numbers, the upper first: 0x00020005 prints as 2. 5.
  std::snprintf(text, sizeof text, "Ver %u. %u. %u. %u", version->fileVersionMS >> 16, version->fileVersionMS & 0xFFFF,
                version->fileVersionLS >> 16, version->fileVersionLS & 0xFFFF);
  return Widen(text);
}

void DrawVersionText(HDC dc, std::u16string_view text) {
  const RECT cell = SkinRectOf(skinid::kVersionText);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  constexpr POINT kOutline[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
  // The black copies, each one pixel off, go down first so that the white text drawn last covers
  // all but their edges.
  for (POINT d : kOutline) {
    RECT r = OffsetRect(cell, d.x, d.y);
    DrawText(dc, text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SetTextColor(dc, RGB(255, 255, 255));
  RECT r = cell;
  DrawText(dc, text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(dc, previousMode);
}

}  // namespace varnel
