#pragma once
#include <cstdint>

#include "export/ExportMessages.h"
#include "export/SkinnedDialog.h"

namespace varnel {

// The image editor's dialog: twelve buttons whose clicks become
// WM_IMAGE_EDIT_REQUEST commands for the owner (posted; sent at the end of a
// held button's repetition). User-interface thread.
class ImageEditDlg final : public SkinnedDialog {
 public:
  ImageEditDlg();
  // The command of a button id; 0 for a button without one.
  static int32_t CommandOf(uint32_t id);

 private:
  void OnInit() override;
  void OnButtonClick(uint32_t id) override;
  void OnButtonRepeatEnd(uint32_t id) override;
};

}  // namespace varnel
