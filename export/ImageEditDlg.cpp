#include "export/ImageEditDlg.h"

#include "platform/ui/MessageQueue.h"

namespace varnel {
namespace {

constexpr DialogTemplate kTemplate{WS_POPUP, u"", 200, 120, u"MS Sans Serif", 8, {}};

struct EditButton {
  std::u16string_view name;
  uint32_t id;
  uint32_t repeatMs;
  ImageEditCommand command;  // 0: none
};

// "EDIT LEFT" and "EDIT RIGHT" stay without a command: stepping to another
// picture would make the edits belong to a picture the user did not edit.
constexpr EditButton kButtons[] = {
    {u"EDIT UNDO", 266, 0, ImageEditCommand::Undo},
    {u"EDIT REDO", 265, 0, ImageEditCommand::Redo},
    {u"EDIT BIGHTNESS", 258, 300, ImageEditCommand::Brighter},
    {u"EDIT DARK", 259, 300, ImageEditCommand::Darker},
    {u"EDIT SHARPNESS", 264, 300, ImageEditCommand::Sharpen},
    {u"EDIT BLUR", 257, 300, ImageEditCommand::Blur},
    {u"EDIT LEFT", 262, 0, ImageEditCommand{0}},
    {u"EDIT RIGHT", 263, 0, ImageEditCommand{0}},
    {u"EDIT CONTRAST UP", 260, 300, ImageEditCommand::ContrastUp},
    {u"EDIT CONTRAST DOWN", 261, 300, ImageEditCommand::ContrastDown},
    {u"EDIT SAVE", 267, 0, ImageEditCommand::Save},
    {u"EDIT PRINT", 268, 0, ImageEditCommand::Print},
};

}  // namespace

ImageEditDlg::ImageEditDlg() : SkinnedDialog(skinid::kEditDialog, kTemplate) {}

int32_t ImageEditDlg::CommandOf(uint32_t id) {
  for (const EditButton& b : kButtons)
    if (b.id == id) return static_cast<int32_t>(b.command);
  return 0;
}

void ImageEditDlg::OnInit() {
  for (const EditButton& b : kButtons) AddButton(b.name, b.id, b.repeatMs);
}

void ImageEditDlg::OnButtonClick(uint32_t id) {
  if (const int32_t command = CommandOf(id)) PostMessage(Owner(), WM_IMAGE_EDIT_REQUEST, command, 0);
}

void ImageEditDlg::OnButtonRepeatEnd(uint32_t id) {
  // The last step of a held button, sent so that it is done when the press ends.
  if (const int32_t command = CommandOf(id)) SendMessage(Owner(), WM_IMAGE_EDIT_REQUEST, command, 0);
}

}  // namespace varnel
