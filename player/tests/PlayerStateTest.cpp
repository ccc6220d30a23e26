// The player's state under ordinary sequences of clicks and keys: a refused
// file, a dialog shown while the engine and the keys go on, the editor's
// camera, the sound controls of the next recording. Through the real view,
// engine and display (offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TextUnits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/GdiObjects.h"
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
  // Both recordings are built at the first call, whichever is asked for, and are then shared by
  // the tests that follow, so a test must not change them. A count other than 16 gives the four
  // cameras without sound.
  static const SampleFixture sixteenWithSound(test::ViewRecording(16, true));
  static const SampleFixture four(test::ViewRecording(4, false));
  return cameras == 16 ? sixteenWithSound : four;
}

const SampleFixture& BlockStream() {
  static const SampleFixture f(test::ShortBlockStream(), "STREAM.rvd");
  return f;
}

bool Shown(HWND dialog) { return dialog && IsWindowVisible(dialog); }

// Three refusals run in turn against one open recording: a text file, a folder with a recording's
// extension and a path that does not exist. After each one the name, sound, survey and PLAY button
// must be as they were before the first.
TEST(PlayerState, ARefusedFileLeavesTheOpenRecordingAsItWas) {
  test::ScratchDir dir;
  const std::string notBackup = dir.Path("NOTES.ajp");
  std::ofstream(notBackup) << "not a recording, only text\n";
  std::filesystem::create_directory(dir.Path("FOLDER.ajp"));
  std::vector<std::u16string> told;
  // The messages are collected in a vector declared before the host, because the callback keeps a
  // reference to it for as long as the view lives.
  ViewHost host([&](PlayerScreenView::Options& o) { o.tell = [&](const std::u16string& t) { told.push_back(t); }; });
  const SampleFixture& recording = Recording(16);
  ASSERT_TRUE(host.Open(recording.Path()));
  // The survey has to be finished before the first refusal. Otherwise the check inside the loop
  // could fail just because the survey was still running, not because a refusal dropped it.
  ASSERT_TRUE(host.RunUntil([&] { return host.view->GoTo().SurveyReady(); }));
  ASSERT_TRUE(host.view->Audio().First().IsOpen());
  const std::string name = host.view->OpenFileName();
  for (const std::string& path : {notBackup, dir.Path("FOLDER.ajp"), dir.Path("MISSING.ajp")}) {
    SCOPED_TRACE(path);
    // The path is queued as the answer of the file dialog, so it has to be in place before FILE
    // OPEN is clicked.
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
  // The dialog's own button must stay both enabled and checked, while the other dialog's button,
  // FILE OPEN, EXIT, PLAY and two divisions are disabled. The sound control is a child window, so
  // it is asked directly through its handle.
  EXPECT_TRUE(host.Enabled(toggle) && host.Checked(toggle)) << "its own button closes it";
  for (uint32_t id : {other, button::kFileOpen, button::kExit, button::kPlay, button::kDivision01, button::kDivision04})
    EXPECT_FALSE(host.Enabled(id)) << id;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host.Window(), control::kAudioOn)));
}

TEST(PlayerState, ADialogShownHoldsThePanelWhateverTheEngineAndTheKeysDo) {
  // Declared before the host and so destroyed after it: the home folder outlasts the view that may
  // write there.
  ScratchHome home;
  ViewHost host;
  const SampleFixture& recording = Recording(4);
  ASSERT_TRUE(host.Open(recording.Path()));
  // Starts from a single pane, division index 0. The keys and clicks sent later ask for other
  // divisions, so an index still at 0 shows that none of them got through.
  host.Click(button::kDivision01);
  struct Case {
    uint32_t toggle, other;
  };
  // Each dialog takes its turn as the one shown, with the other as the one that must stay closed.
  // The second turn also relies on the first having released the panel.
  for (const Case c : {Case{button::kAviSave, button::kImageEdit}, Case{button::kImageEdit, button::kAviSave}}) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(host.Enabled(c.toggle));
    host.Click(c.toggle);
    const bool avi = c.toggle == button::kAviSave;
    const HWND dialog = avi ? host.view->Export().AviDialog()->Window() : host.view->Export().EditDialog()->Window();
    const HWND otherDialog =
        avi ? host.view->Export().EditDialog()->Window() : host.view->Export().AviDialog()->Window();
    ASSERT_TRUE(Shown(dialog));
    ExpectHeld(host, c.toggle, c.other);
    // Counted before any input is sent and compared afterwards, so a file dialog opened by START,
    // STOP or the FILE OPEN click would show as a higher number.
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
    // The dropped recording is a valid one with sixteen cameras, so it is the shown dialog that
    // keeps it from opening, not a fault in the file.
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
    // The release may need the engine to come to rest first, so the test waits for the pause and
    // for FILE OPEN before it checks the remaining buttons once each.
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
  // Copies a camera's picture out of its slot. The buffer has room for the largest slot and is
  // then cut to the size the returned header gives; a header without a valid size gives an empty
  // vector, which the assertion on the first copy catches.
  auto pixels = [&](int camera) {
    BITMAPINFO info{};
    std::vector<uint8_t> p(kSlotBytes);
    host.view->Display().Cameras().GetPicture(camera, info, p.data(), p.size());
    p.resize(PictureBytes(info).value_or(0));
    return p;
  };
  // This untouched copy serves twice: the edit must make the picture differ from it, and closing
  // the editor must bring back exactly these bytes.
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
  // Iterating the folder throws if it does not exist, so a save that created nothing fails here
  // too. The count is asserted before the first name is read.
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

// Sixteen cameras, a picture of one, two or four of them every 2/3 s: each
// camera's next picture is seconds away, and the first record shows two.
const SampleFixture& SeldomCameras() {
  static const SampleFixture f([] {
    SampleOptions o;
    o.cameras = 16;
    o.recorderType = 4;
    o.seconds = 24;
    o.picturesPerSecond = 1.5;
    o.seed = 5;
    return o;
  }());
  return f;
}

// The panes of the sixteen whose cell shows no picture: its camera's slot
// holds none, or the middle of the cell is all one grey.
std::vector<int> BlankPanes(ViewHost& host) {
  // Works on a copy of the back buffer and returns pane numbers from 0. It expects the
  // sixteen-pane division: a pane beyond the layout's cells counts as blank, so with one pane
  // shown the panes 1 to 15 would be listed whatever their cameras hold.
  const DisplayManager& display = host.view->Display();
  OwnedBitmap back = display.Surface().CopyBackBuffer();
  const std::vector<uint32_t> pixels = GetBitmapPixels(back.Get());
  const int32_t width = GetBitmapSize(back.Get()).cx;
  const CellLayout cells = display.Layout();
  const LayoutDescriptor layout = cells.Of(cells.Code());
  std::vector<int> blank;
  for (int k = 0; k < 16; ++k) {
    const int camera = host.view->Panes().SlotCamera(k);
    bool varied = false;
    if (k < static_cast<int>(layout.cells.size()) && display.Cameras().HoldsPicture(camera)) {
      const LayoutCell& cell = layout.cells[k];
      // Leaving out a quarter on each side keeps the borders of the cell out of the comparison.
      // For a cell 160 wide starting at 0, x runs from 40 to 119.
      const int32_t w = cell.right - cell.left, h = cell.bottom - cell.top;
      uint32_t first = 0;
      for (int32_t y = cell.top + h / 4; y < cell.bottom - h / 4 && !varied; ++y)
        for (int32_t x = cell.left + w / 4; x < cell.right - w / 4 && !varied; ++x) {
          // Pixels lie row after row without padding, so the index is y * width + x. The check
          // against the size ends a row that would run past the buffer.
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
          if (i >= pixels.size()) break;
          // The first sampled pixel is the reference; the first one that differs from it ends both
          // loops, so a pane with a picture is usually settled after few pixels.
          if (y == cell.top + h / 4 && x == cell.left + w / 4) first = pixels[i];
          varied = pixels[i] != first;
        }
    }
    if (!varied) blank.push_back(k);
  }
  return blank;
}

// Numbers the panes from 1 for the failure text: {0, 4} becomes " 1 5", and an empty list gives an
// empty string.
std::string Listed(const std::vector<int>& panes) {
  std::string text;
  for (int p : panes) text += " " + std::to_string(p + 1);
  return text;
}

TEST(PlayerState, EveryPaneShowsItsCameraAfterOpeningTheEndsAndADivisionChange) {
  const SampleFixture& recording = SeldomCameras();
  ASSERT_TRUE(recording.Written());
  // Finds the offsets of the first and last picture records, passing over other record types. The
  // start values are the extremes, so the first picture found replaces both.
  uint32_t first = UINT32_MAX, last = 0;
  for (const SampleRecord& r : recording.Manifest().records)
    if (r.type == SampleRecordType::Picture) first = std::min(first, r.offset), last = std::max(last, r.offset);
  ViewHost host;
  ASSERT_TRUE(host.Open(recording.Path()));
  ASSERT_EQ(host.view->Panes().DivisionIndex(), 3);
  // A minute is far more than a fill takes and far less than the walk takes
  // to come by every camera at the slowest delay.
  constexpr uint32_t kFillMs = 60000;
  // Waits until mode, position and all sixteen panes agree. An offset of 0 leaves the position
  // out, as needed after a division change where no particular record is expected. The pane check
  // copies the whole back buffer, so it comes last and is skipped while the cheaper conditions
  // fail.
  const auto allShownAt = [&](uint32_t offset, PlayMode mode) {
    return host.RunUntil(
        [&] {
          return host.Mode() == mode && (offset == 0 || host.view->Engine().State().curRecord.load() == offset) &&
                 BlankPanes(host).empty();
        },
        kFillMs);
  };
  EXPECT_TRUE(allShownAt(first, PlayMode::Pause)) << "after opening, blank:" << Listed(BlankPanes(host));
  host.Key(VK_END);
  EXPECT_TRUE(allShownAt(last, PlayMode::Pause)) << "at the last position, blank:" << Listed(BlankPanes(host));
  host.Key(VK_HOME);
  EXPECT_TRUE(allShownAt(first, PlayMode::Pause)) << "at the first position, blank:" << Listed(BlankPanes(host));

  struct Change {
    const char* name;
    bool playing;
  };
  // The paused case goes first because the playing one changes the delay and leaves the engine
  // running.
  for (const Change c : {Change{"paused", false}, Change{"playing", true}}) {
    SCOPED_TRACE(c.name);
    if (c.playing) {
      // At the slowest delay the next record is tens of seconds away.
      for (int i = 0; i < 5; ++i) host.Click(button::kDelayUp);
      ASSERT_EQ(host.view->Steps().DelayIndex(), 5);
      host.Click(button::kPlay);
      ASSERT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Play; }));
    }
    const PlayMode mode = c.playing ? PlayMode::Play : PlayMode::Pause;
    // Going to one pane and back makes the other fifteen cameras need their pictures again. With
    // one pane the slot of camera 0 is checked directly, since the pane check expects sixteen
    // cells.
    host.Click(button::kDivision01);
    EXPECT_TRUE(
        host.RunUntil([&] { return host.Mode() == mode && host.view->Display().Cameras().HoldsPicture(0); }, kFillMs))
        << "one pane";
    host.Click(button::kDivision16);
    EXPECT_TRUE(allShownAt(0, mode)) << "sixteen panes, blank:" << Listed(BlankPanes(host));
  }
}

// Sound is switched on in a recording that has it, then a recording without it is opened in the
// same view. The control, the sound state and the engine's setting must all be off afterwards.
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
  // A click on the disabled control must change nothing, neither in the view nor in the setting
  // the engine reads.
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  EXPECT_FALSE(host.view->Sound().On());
  EXPECT_EQ(host.view->Engine().Settings().audioOn.load(), 0);
}

}  // namespace
}  // namespace varnel
