/*
 * Turns the panel's audio check box, channel buttons and skip list into playback settings, and
 * keeps the rest of the panel in step with sound mode. CheckFileAudio or ShowSoundless decides
 * fileHasAudio_, which Enable then obeys; OnCommand handles the user's clicks; Reset and Teardown
 * switch sound off. on_ and the audioOn setting are stored separately, so code that changes one
 * has to consider the other.
 */
#include "player/SoundControls.h"

#include <cstring>
#include <optional>

#include "platform/File.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "player/PlayerForm.h"
#include "records/FrameHeader.h"

namespace varnel {
namespace {

constexpr uint32_t kAudioControls[] = {control::kAudioOn,      control::kSkipList,     control::kChannel1,
                                       control::kChannel1 + 1, control::kChannel1 + 2, control::kChannel4};

}  // namespace

void SoundControls::Create() { engine_.Settings().audioSkipIndex.store(0); }

void SoundControls::OnCommand(uint32_t id, uint16_t code) {
  const HWND window = panel_.Window();
  PlaybackSettings& settings = engine_.Settings();
  if (id == control::kAudioOn && code == BN_CLICKED) {
    const auto state = SendDlgItemMessage(window, control::kAudioOn, BM_GETCHECK, 0, 0);
    if (state == BST_CHECKED) {
      on_ = true;
      // Set by Reset: the first switch-on after it picks channel 1 in the button, the field and
      // the setting together.
      if (channelUnset_) {
        channelUnset_ = false;
        CheckDlgButton(window, control::kChannel1, BST_CHECKED);
        channel_ = 0;
        settings.audioChannel.store(0);
      }
      // The pane, the panel and the default delay and speed are dealt with before audioOn is
      // stored, as the loading thread may act on that setting at once.
      showCameraAlone_();
      SetSoundMode(true);
      settings.audioOn.store(1);
    } else if (state == BST_UNCHECKED) {
      on_ = false;
      settings.audioOn.store(0);
      for (uint32_t c = control::kChannel1; c <= control::kChannel4; ++c) panel_.SetEnabled(c, false);
      SetSoundMode(false);
      showCameraAlone_();
    }
    return;
  }
  if (id >= control::kChannel1 && id <= control::kChannel4) {
    // Channels count from 0: the button kChannel1 + 2 stores 2.
    channel_ = static_cast<int32_t>(id - control::kChannel1);
    settings.audioChannel.store(channel_);
    return;
  }
  if (id == control::kSkipList && code == CBN_SELCHANGE) {
    const auto selected = SendDlgItemMessage(window, control::kSkipList, CB_GETCURSEL, 0, 0);
    // No selection falls back to the first entry.
    settings.audioSkipIndex.store(selected == CB_ERR ? 0 : static_cast<int32_t>(selected));
  }
}

void SoundControls::SetSoundMode(bool on) {
  // Sound plays forward at normal speed in one pane, with no export over it.
  panel_.SetEnabled({button::kDivision01, button::kDivision04, button::kDivision09, button::kDivision16,
                     button::kAviSave, button::kImageEdit, button::kRewind, button::kReversePlay, button::kFastForward,
                     button::kDelayUp, button::kDelayDown, button::kSpeedUp, button::kSpeedDown},
                    !on);
  for (uint32_t id :
       {control::kSkipList, control::kChannel1, control::kChannel1 + 1, control::kChannel1 + 2, control::kChannel4})
    panel_.SetEnabled(id, on);
  // Switching off does not bring back the delay and speed from before sound mode.
  if (on) steps_.ResetDelayAndSpeed();
}

void SoundControls::Reset() {
  on_ = false;
  engine_.Settings().audioOn.store(0);
  channelUnset_ = true;
  const HWND window = panel_.Window();
  CheckDlgButton(window, control::kAudioOn, BST_UNCHECKED);
  for (uint32_t c = control::kChannel1; c <= control::kChannel4; ++c) {
    panel_.SetEnabled(c, false);
    CheckDlgButton(window, c, BST_UNCHECKED);
  }
  showCameraAlone_();
}

void SoundControls::Enable(bool enabled) {
  // Without sound in the recording neither enabling nor disabling does anything, so the controls
  // stay as ShowSoundless left them.
  if (!fileHasAudio_) return;
  for (uint32_t id : kAudioControls) panel_.SetEnabled(id, enabled);
}

void SoundControls::CheckFileAudio() {
  // The first record's header, where the opened set starts.
  const PlaybackState& s = engine_.State();
  // Zeroed, so the copy below has defined bytes even when nothing could be read; a short read
  // counts as a failure and ends in ShowSoundless.
  uint8_t header[sizeof(FrameHeader)] = {};
  bool read = false;
  if (s.set.fileCount > 0) {
    Result<File> file = File::Open(s.set.files[0].path, true, false);
    read = file && file->Seek(s.currentFirst, SeekOrigin::Begin) &&
           file->Read(header, sizeof header) == static_cast<long>(sizeof header);
  }
  uint32_t audioInfo = 0;
  std::memcpy(&audioInfo, header + offsetof(FrameHeader, audioInfo), sizeof audioInfo);
  // Only the low byte counts: 0x0102 means sound, 0x0100 does not. The controls are not enabled
  // here; that takes a later Enable(true).
  if (read && (audioInfo & 0xFF) != 0) {
    fileHasAudio_ = true;
    return;
  }
  ShowSoundless();
}

void SoundControls::ShowSoundless() {
  // Whatever the recording before had: no sound mode to be switched on.
  fileHasAudio_ = false;
  on_ = false;
  engine_.Settings().audioOn.store(0);
  CheckDlgButton(panel_.Window(), control::kAudioOn, BST_UNCHECKED);
  for (uint32_t id : kAudioControls) panel_.SetEnabled(id, false);
}

void SoundControls::RecordingTimesShown() {
  on_ = false;
  channel_ = 0;
}

void SoundControls::Teardown() {
  on_ = false;
  channel_ = 0;
  engine_.Settings().audioOn.store(0);
}

}  // namespace varnel
