#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/AviRecording.h"
#include "export/SkinnedDialog.h"

namespace varnel {

// The size limits offered, as shown and in MB.
struct AviSizeEntry {
  std::u16string_view text;
  uint32_t megabytes;
};
inline constexpr std::array<AviSizeEntry, 10> kAviSizes{{{u" 10 MB", 10},
                                                         {u" 30 MB", 30},
                                                         {u" 50 MB", 50},
                                                         {u" 80 MB", 80},
                                                         {u"100 MB", 100},
                                                         {u"150 MB", 150},
                                                         {u"200 MB", 200},
                                                         {u"300 MB", 300},
                                                         {u"450 MB", 450},
                                                         {u"650 MB", 650}}};

// The AVI recording's dialog: the camera, the pictures per second and the
// size limit, and the start and stop buttons. It tells its owner (the player
// view) what the user chose with WM_AVI_SAVE_REQUEST, sent.
// User-interface thread.
class AVISaveDlg final : public SkinnedDialog {
 public:
  static constexpr uint32_t kCameraList = 204;
  static constexpr uint32_t kNumberList = 205;
  static constexpr uint32_t kSizeList = 206;
  // How the clip is made: AVI in the recording's time, AVI with every
  // picture once (at the number a second), or H.264 in MP4.
  static constexpr uint32_t kFormatList = 207;
  static constexpr RECT kFormatPlace{150, 148, 330, 168};
  static constexpr uint32_t kStartButton = 513;
  static constexpr uint32_t kStopButton = 514;

  AVISaveDlg();

  // camera selected, 10 pictures per second, 10 MB: what showing the dialog starts from.
  void ResetChoices(int camera);
  AviChoices GetChoices() const;
  void EnableChoices(bool enable);
  // The line under the buttons that says where the clips go.
  void ShowDestination(const std::string& folder);
  // The same line with another text (the last clip made).
  void ShowLine(std::u16string_view text) { DrawNote(kDestinationLine, text); }
  static constexpr RECT kDestinationLine{12, 226, 332, 239};

 private:
  void OnInit() override;
  void OnButtonClick(uint32_t id) override;
  bool OnCommand(uint32_t id, uint16_t code) override;
  int Selection(uint32_t list) const;

  ImageButton* startButton_ = nullptr;
  ImageButton* stopButton_ = nullptr;
};

}  // namespace varnel
