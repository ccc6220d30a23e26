// The player's state under ordinary sequences of clicks and keys: a refused
// file, a dialog shown while the engine and the keys go on, the editor's
// camera, the sound controls of the next recording. Through the real view,
// engine and display (offscreen).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TextUnits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragDrop.h"
#include "player/PlayerForm.h"
#include "player/tests/ViewHost.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::ClickInDialog;
using test::SampleFixture;
using test::ScratchHome;
using test::ShowCamera1Alone;
using test::ViewHost;

// The sixteen cameras with sound, or four without.
const SampleFixture& Recording(int cameras) {
  static const SampleFixture sixteenWithSound(test::ViewRecording(16, true));
  static const SampleFixture four(test::ViewRecording(4, false));
  return cameras == 16 ? sixteenWithSound : four;
}

const SampleFixture& BlockStream() {
  static const SampleFixture f(test::ShortBlockStream(), "STREAM.rvd");
  return f;
}

bool Shown(HWND dialog) { return dialog && IsWindowVisible(dialog); }

TEST(PlayerState, ARefusedFileLeavesTheOpenRecordingAsItWas) {
  test::ScratchDir dir;
  const std::string notBackup = dir.Path("NOTES.ajp");
  std::ofstream(notBackup) << "not a recording, only text\n";
  std::filesystem::create_directory(dir.Path("FOLDER.ajp"));
  std::vector<std::u16string> told;
  ViewHost host([&](PlayerScreenView::Options& o) { o.tell = [&](const std::u16string& t) { told.push_back(t); }; });
  const SampleFixture& recording = Recording(16);
  ASSERT_TRUE(host.Open(recording.Path()));
  ASSERT_TRUE(host.RunUntil([&] { return host.view->GoTo().SurveyReady(); }));
  ASSERT_TRUE(host.view->Audio().First().IsOpen());
  const std::string name = host.view->OpenFileName();
  for (const std::string& path : {notBackup, dir.Path("FOLDER.ajp"), dir.Path("MISSING.ajp")}) {
    SCOPED_TRACE(path);
    host.answers.push_back(path);
    host.Click(button::kFileOpen);
    ASSERT_TRUE(host.RunUntil([&] { return !host.view->IsOpening(); }));
    EXPECT_EQ(host.view->OpenFileName(), name);
    EXPECT_TRUE(host.view->Audio().First().IsOpen()) << "the sound outputs of the open recording stay";
    EXPECT_TRUE(host.view->GoTo().SurveyReady()) << "and its survey";
    EXPECT_TRUE(host.Enabled(button::kPlay));
  }
  host.Key('G', MK_CONTROL);
  EXPECT_TRUE(host.view->GoTo().Dialog().IsShown()) << "going to a time still works";
  // Each refusal was told, and nothing else.
  ASSERT_EQ(told.size(), 3u);
  EXPECT_NE(ToUtf8(told[0]).find("NOTES.ajp: not a backup file"), std::string::npos) << ToUtf8(told[0]);
  host.view->GoTo().Dialog().Hide();
}

// Everything a dialog shown holds on the panel.
void ExpectHeld(const ViewHost& host, uint32_t toggle, uint32_t other) {
  EXPECT_TRUE(host.Enabled(toggle) && host.Checked(toggle)) << "its own button closes it";
  for (uint32_t id : {other, button::kFileOpen, button::kExit, button::kPlay, button::kDivision01, button::kDivision04})
    EXPECT_FALSE(host.Enabled(id)) << id;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host.Window(), control::kAudioOn)));
}

TEST(PlayerState, ADialogShownHoldsThePanelWhateverTheEngineAndTheKeysDo) {
  ScratchHome home;
  ViewHost host;
  const SampleFixture& recording = Recording(4);
  ASSERT_TRUE(host.Open(recording.Path()));
  host.Click(button::kDivision01);
  struct Case {
    uint32_t toggle, other;
  };
  for (const Case c : {Case{button::kAviSave, button::kImageEdit}, Case{button::kImageEdit, button::kAviSave}}) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(host.Enabled(c.toggle));
    host.Click(c.toggle);
    const bool avi = c.toggle == button::kAviSave;
    const HWND dialog = avi ? host.view->Export().AviDialog()->Window() : host.view->Export().EditDialog()->Window();
    const HWND otherDialog = avi ? host.view->Export().EditDialog()->Window() : host.view->Export().AviDialog()->Window();
    ASSERT_TRUE(Shown(dialog));
    ExpectHeld(host, c.toggle, c.other);
    const int fileDialogs = host.dialogs;
    if (avi) {
      // START then STOP: the engine plays and pauses, and its pause asks for FILE OPEN.
      ClickInDialog(dialog, AVISaveDlg::kStartButton);
      ClickInDialog(dialog, AVISaveDlg::kStopButton);
      ASSERT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; }));
      host.Settle();
    }
    // The divisions by key and by click, the other dialog, a dropped file.
    for (WPARAM key : {WPARAM{'4'}, WPARAM{'9'}, WPARAM{'0'}, VK_F1 + 1, VK_F1 + 3, VK_SPACE}) host.Key(key);
    for (uint32_t id : {button::kDivision04, c.other, button::kFileOpen, button::kExit}) host.Click(id);
    ASSERT_TRUE(InjectDroppedFiles(host.Window(), {ToUtf16(Recording(16).Path())}));
    host.Settle();
    EXPECT_FALSE(host.view->IsOpening());
    EXPECT_EQ(host.view->Panes().DivisionIndex(), 0);
    EXPECT_TRUE(Shown(dialog));
    EXPECT_FALSE(Shown(otherDialog));
    EXPECT_EQ(host.Exits(), 0);
    EXPECT_EQ(host.dialogs, fileDialogs);
    ExpectHeld(host, c.toggle, c.other);

    host.Click(c.toggle);  // closes it: the panel as it would be without it
    EXPECT_FALSE(Shown(dialog));
    EXPECT_FALSE(host.Checked(c.toggle));
    ASSERT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause && host.Enabled(button::kFileOpen); }));
    for (uint32_t id : {c.toggle, c.other, button::kExit, button::kPlay, button::kDivision01, button::kDivision04})
      EXPECT_TRUE(host.Enabled(id)) << id;
    EXPECT_FALSE(host.Enabled(button::kDivision09)) << "four cameras fill no nine panes";
  }
}

TEST(PlayerState, TheEditorKeepsItsCameraAndSavesWhatIsShown) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(4).Path()));
  ShowCamera1Alone(host);
  auto pixels = [&](int camera) {
    BITMAPINFO info{};
    std::vector<uint8_t> p(kSlotBytes);
    host.view->Display().Cameras().GetPicture(camera, info, p.data(), p.size());
    p.resize(PictureBytes(info).value_or(0));
    return p;
  };
  const auto before = pixels(0);
  ASSERT_FALSE(before.empty());
  host.Click(button::kImageEdit);
  const HWND dialog = host.view->Export().EditDialog()->Window();
  ASSERT_TRUE(Shown(dialog));
  // A camera click would show another camera while the edits go to the first.
  for (uint32_t id = button::kCamera01; id <= button::kCamera01 + 3; ++id) EXPECT_FALSE(host.Enabled(id)) << id;
  host.Click(button::kCamera01 + 1);
  EXPECT_EQ(host.view->Panes().CurrentCamera(), 0);
  EXPECT_EQ(host.view->Panes().SlotCamera(0), 0);
  ClickInDialog(dialog, 258);  // "EDIT BIGHTNESS"
  ASSERT_TRUE(host.RunUntil([&] { return pixels(0) != before; })) << "the edit is seen";
  ClickInDialog(dialog, 267);  // "EDIT SAVE"
  std::vector<std::string> stills;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path("WEB_BACKUP")))
    if (entry.path().extension() == ".jpg") stills.push_back(entry.path().filename().string());
  ASSERT_EQ(stills.size(), 1u);
  EXPECT_EQ(stills[0].substr(0, 6), "CAM01_") << "the still names its camera, as a clip does";

  host.Click(button::kImageEdit);
  EXPECT_EQ(pixels(0), before);
  EXPECT_FALSE(host.Enabled(button::kCamera01)) << "shown";
  for (uint32_t id = button::kCamera01 + 1; id <= button::kCamera01 + 3; ++id) EXPECT_TRUE(host.Enabled(id)) << id;
}

TEST(PlayerState, TheSoundControlsFollowTheOpenRecording) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(16).Path()));
  const HWND audio = GetDlgItem(host.Window(), control::kAudioOn);
  ASSERT_TRUE(host.RunUntil([&] { return IsWindowEnabled(audio); }));
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  ASSERT_TRUE(host.view->Sound().On());
  ASSERT_TRUE(BlockStream().Written());
  ASSERT_TRUE(host.Open(BlockStream().Path()));
  host.Settle();
  EXPECT_FALSE(IsWindowEnabled(audio)) << "a block stream carries no sound";
  EXPECT_EQ(SendMessage(audio, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_FALSE(host.view->Sound().On());
  EXPECT_TRUE(host.Enabled(button::kDivision04)) << "no sound mode holds the divisions";
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  EXPECT_FALSE(host.view->Sound().On());
  EXPECT_EQ(host.view->Engine().Settings().audioOn.load(), 0);
}

}  // namespace
}  // namespace varnel
