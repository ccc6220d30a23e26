/*
 * Fixes the numbers that tie skin tables, button control ids and drawing code together, and
 * declares the lists of ids that a complete skin must have. A skin table names resources by these
 * numbers, so changing one makes existing tables describe the wrong resource. One number may name
 * a rectangle, a bitmap, a face and a checked face at once, because a skin keeps these in separate
 * maps.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace varnel {

// Names a rectangle, bitmap or button face of the skin. Panel buttons use
// their control id as their resource id.
using SkinResourceId = uint16_t;

namespace skinid {
// Required as a rectangle and a bitmap, whose sizes must agree.
inline constexpr SkinResourceId kPanel = 0;
// Ids 1 and 2 are toggles and need a checked face besides the normal one, as do 13..28 and 41..47.
inline constexpr SkinResourceId kAviSave = 1;
inline constexpr SkinResourceId kImageEdit = 2;
inline constexpr SkinResourceId kFileOpen = 3;
inline constexpr SkinResourceId kExit = 4;
inline constexpr SkinResourceId kFirstPosition = 5;
inline constexpr SkinResourceId kRewind = 6;
inline constexpr SkinResourceId kReversePlay = 7;
inline constexpr SkinResourceId kPause = 8;
inline constexpr SkinResourceId kPlay = 9;
inline constexpr SkinResourceId kFastForward = 11;
inline constexpr SkinResourceId kLastPosition = 12;
inline constexpr SkinResourceId kCamera01 = 13;  // camera n (1..16) is 12 + n
inline constexpr SkinResourceId kCamera16 = 28;
inline constexpr SkinResourceId kDivision01 = 29;
inline constexpr SkinResourceId kDivision04 = 30;
inline constexpr SkinResourceId kDivision09 = 31;
inline constexpr SkinResourceId kDivision16 = 32;
inline constexpr SkinResourceId kDelayUp = 33;
inline constexpr SkinResourceId kDelayDown = 34;
inline constexpr SkinResourceId kSpeedUp = 35;
inline constexpr SkinResourceId kSpeedDown = 36;
inline constexpr SkinResourceId kSlideThumb = 37;
// Only a rectangle is required for the track; 39 and 40 need a rectangle and a bitmap of the same
// size.
inline constexpr SkinResourceId kSliderTrack = 38;
inline constexpr SkinResourceId kSliderBackground = 39;
inline constexpr SkinResourceId kSliderFill = 40;
inline constexpr SkinResourceId kIconFirstPosition = 41;
inline constexpr SkinResourceId kIconRewind = 42;
inline constexpr SkinResourceId kIconReversePlay = 43;
inline constexpr SkinResourceId kIconPause = 44;
inline constexpr SkinResourceId kIconPlay = 45;
inline constexpr SkinResourceId kIconFastForward = 46;
inline constexpr SkinResourceId kIconLastPosition = 47;
// Needs no rectangle, but its picture must be at least 132x12.
inline constexpr SkinResourceId kClockGlyphs = 48;
inline constexpr SkinResourceId kClockHourTens = 49;  // cells 49..57 in clock image coordinates
inline constexpr SkinResourceId kClockMarker = 57;
// From here to 69 the ids are required as rectangles alone, with no picture.
inline constexpr SkinResourceId kClockWindow = 58;
inline constexpr SkinResourceId kVersionText = 59;
inline constexpr SkinResourceId kDisplay = 60;
inline constexpr SkinResourceId kDelayLabel = 61;
inline constexpr SkinResourceId kSpeedLabel = 62;
inline constexpr SkinResourceId kInfoArea = 63;
inline constexpr SkinResourceId kStartTimeLabel = 64;
inline constexpr SkinResourceId kStartDate = 65;
inline constexpr SkinResourceId kStartTime = 66;
inline constexpr SkinResourceId kEndTimeLabel = 67;
inline constexpr SkinResourceId kEndDate = 68;
inline constexpr SkinResourceId kEndTime = 69;
inline constexpr SkinResourceId kMultilayerUp = 70;
inline constexpr SkinResourceId kMultilayerDown = 71;
// Unlike the two buttons before it, this one needs a rectangle but no face.
inline constexpr SkinResourceId kMultilayerLabel = 72;
// The dialog itself needs a rectangle and a bitmap; 257..268 are its buttons, each with a
// rectangle and a normal face.
inline constexpr SkinResourceId kEditDialog = 256;
inline constexpr SkinResourceId kEditBlur = 257;
inline constexpr SkinResourceId kEditBrightness = 258;
inline constexpr SkinResourceId kEditDark = 259;
inline constexpr SkinResourceId kEditContrastUp = 260;
inline constexpr SkinResourceId kEditContrastDown = 261;
inline constexpr SkinResourceId kEditLeft = 262;
inline constexpr SkinResourceId kEditRight = 263;
inline constexpr SkinResourceId kEditSharpness = 264;
inline constexpr SkinResourceId kEditRedo = 265;
inline constexpr SkinResourceId kEditUndo = 266;
inline constexpr SkinResourceId kEditSave = 267;
inline constexpr SkinResourceId kEditPrint = 268;
inline constexpr SkinResourceId kAviDialog = 512;
inline constexpr SkinResourceId kAviStart = 513;
inline constexpr SkinResourceId kAviStop = 514;
// 515 is in none of the required lists; 516..525 need rectangles alone.
inline constexpr SkinResourceId kAviCameraList = 516;
inline constexpr SkinResourceId kAviNumberList = 517;
inline constexpr SkinResourceId kAviSizeList = 518;
inline constexpr SkinResourceId kAudioOnCheck = 519;
inline constexpr SkinResourceId kSkipLabel = 520;
inline constexpr SkinResourceId kSkipList = 521;
inline constexpr SkinResourceId kAudioChannel1 = 522;  // "CH 01" .. "CH 04" are 522..525
inline constexpr SkinResourceId kAudioChannel4 = 525;
}  // namespace skinid

// What every complete skin must carry.
struct SkinRequirements {
  std::vector<SkinResourceId> rects;
  std::vector<SkinResourceId> bitmaps;
  std::vector<SkinResourceId> faces;
  // Each of these ids is also in faces and rects, since a toggle shows its normal face while
  // unchecked.
  std::vector<SkinResourceId> checkedFaces;
};
const SkinRequirements& RequiredSkinResources();

}  // namespace varnel
