/*
 * Gathers the ids that a complete skin must carry, in separate lists for rectangles, bitmaps,
 * four-state faces and checked faces. The button ids are collected first and then go into both the
 * rectangles and the faces, so a new button id added there demands both from a skin. The lists are
 * built on the first call, and later calls return the same object.
 */
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

// Both ends are included: 257 to 268 appends twelve ids. A first above last appends nothing.
void AddRange(std::vector<SkinResourceId>& ids, int first, int last) {
  for (int id = first; id <= last; ++id) ids.push_back(static_cast<SkinResourceId>(id));
}

SkinRequirements Build() {
  SkinRequirements r;
  // Panel buttons (control id 10 is unused), their faces and the toggles' second face.
  std::vector<SkinResourceId> panelButtons;
  AddRange(panelButtons, 1, 9);
  AddRange(panelButtons, 11, 37);
  AddRange(panelButtons, 41, 47);
  AddRange(panelButtons, 70, 71);
  std::vector<SkinResourceId> dialogButtons;
  AddRange(dialogButtons, 257, 268);
  AddRange(dialogButtons, 513, 514);

  r.rects.push_back(skinid::kPanel);
  r.rects.insert(r.rects.end(), panelButtons.begin(), panelButtons.end());
  AddRange(r.rects, 38, 40);
  AddRange(r.rects, 49, 69);
  r.rects.push_back(skinid::kMultilayerLabel);
  r.rects.push_back(skinid::kEditDialog);
  r.rects.push_back(skinid::kAviDialog);
  r.rects.insert(r.rects.end(), dialogButtons.begin(), dialogButtons.end());
  AddRange(r.rects, 516, 525);

  r.bitmaps = {skinid::kPanel,       skinid::kSliderBackground, skinid::kSliderFill,
               skinid::kClockGlyphs, skinid::kEditDialog,       skinid::kAviDialog};

  r.faces = panelButtons;
  r.faces.insert(r.faces.end(), dialogButtons.begin(), dialogButtons.end());

  r.checkedFaces = {skinid::kAviSave, skinid::kImageEdit};
  AddRange(r.checkedFaces, skinid::kCamera01, skinid::kCamera16);
  AddRange(r.checkedFaces, skinid::kIconFirstPosition, skinid::kIconLastPosition);
  return r;
}

}  // namespace

const SkinRequirements& RequiredSkinResources() {
  static const SkinRequirements requirements = Build();
  return requirements;
}

}  // namespace varnel
