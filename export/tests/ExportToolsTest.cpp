// The view's export side end to end, with a stand-in for the view: the
// dialogs' requests become clips, stills, edits and their restoring.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "DisplayTestSupport.h"
#include "ExportTestSupport.h"
#include "export/AVISaveDlg.h"
#include "export/ExportTools.h"
#include "platform/TextUnits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "skin/SkinApi.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

// Stands in for the view: it answers with fixed times and keeps what the tools ask for, so that
// tests can compare it afterwards. Members that may be reached from a thread other than the test's
// are atomic or behind a lock.
class FakeView final : public ExportViewHost {
 public:
  void SetPlayMode(PlayMode mode) override { modes.push_back(mode); }
  int CurrentCamera() const override { return camera; }
  // Changes what CurrentCamera returns from here on, as the real choice of a single camera would.
  void ShowCameraAlone(int c) override { camera = c; }
  RecTime RecordingStart() const override { return {2008, 3, 0, 14, 9, 0, 0, 0}; }
  RecTime RecordingEnd() const override { return {2008, 3, 0, 14, 10, 30, 0, 0}; }
  std::u16string VersionText() const override { return u"Varnel 0.1.0"; }
  void DialogCloseRequested(bool avi) override { closeRequests.push_back(avi); }
  // The same moment that ShowPicture stores with the picture, 09:05:07, which is why the expected
  // file names end in 20080314_090507.
  RecTime CurrentFrameTime() const override { return {2008, 3, 0, 14, 9, 5, 7, 0}; }
  // Counted atomically because a pause can come from a loading thread, as the test with the loader
  // does.
  void PostAviStop() override { stopsPosted.fetch_add(1); }
  void Tell(const std::u16string& text) override { told.push_back(text); }
  void ShowExportNote(const std::u16string& text) override {
    std::lock_guard guard(notesLock);
    notes.push_back(text);
  }

  // Counted from 0, while file names and records count from 1: camera 0 gives CAM01. -1 means that
  // no camera is shown alone.
  int camera = 0;
  std::vector<std::u16string> told;
  std::mutex notesLock;
  std::vector<std::u16string> notes;
  std::vector<PlayMode> modes;
  std::vector<bool> closeRequests;
  std::atomic<int> stopsPosted{0};
};

class ExportToolsTest : public ::testing::Test {
 protected:
  // The skin is set before the dialogs are created, and the picture is stored last so that camera
  // 0 has something to export. A failed ASSERT here keeps the test body from running without
  // dialogs.
  void SetUp() override {
    (void)test::TestApp();
    UseBuiltInSkin();
    ASSERT_TRUE(tools.CreateDialogs(host.host));
    test::ShowPicture(host.display, 0, test::NoisePicture(352, 288, 1));
  }
  // Camera 0's stored picture. The buffer starts at the size of a whole slot, since the picture's
  // size is known only once GetPicture has filled info; it is then cut to that size, so two
  // results compare equal only if the pictures do. 352 x 288 at 32 bits leaves 405504 bytes.
  std::vector<uint8_t> Pixels() {
    BITMAPINFO info{};
    std::vector<uint8_t> pixels(kSlotBytes);
    host.display.Cameras().GetPicture(0, info, pixels.data(), pixels.size());
    pixels.resize(*PictureBytes(info));
    return pixels;
  }

  // The order of these members matters: tools is built from the three above it, so it must come
  // last, which also makes it the first to be destroyed.
  test::ScratchDir folder;
  test::DisplayHost host{704, 576, 1};
  FakeView view;
  // The fixture only names WEB_BACKUP and does not make it. Tests rely on this when they put a
  // plain file in its place.
  ExportTools tools{host.display, view, folder.Path("WEB_BACKUP")};
};

TEST_F(ExportToolsTest, AClipFromTheDialogsStartToItsStop) {
  tools.AviToggle(true);
  EXPECT_TRUE(IsWindowVisible(tools.AviDialog()->Window()));
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::SelectCamera), 0);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Start), 0);
  EXPECT_TRUE(tools.Recording().IsRecording());
  EXPECT_EQ(view.modes, std::vector<PlayMode>{PlayMode::Play});
  // The second frame of the clip: the start has already written the first one, as the test with
  // the loader shows by getting 1 frame without any capture.
  tools.Recording().CaptureFrame(true);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Stop), 0);
  EXPECT_FALSE(tools.Recording().IsRecording());
  auto probe = test::ProbeVideo(folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi"));
  EXPECT_EQ(probe["nb_read_frames"], "2");
  EXPECT_EQ(probe["r_frame_rate"], "10/1") << "the dialog starts from 10 pictures a second";
  // The panel says what was made.
  EXPECT_EQ(view.notes, std::vector<std::u16string>{u"CAM01_20080314_090507.avi: 2 frames"});
  tools.AviToggle(false);
  EXPECT_FALSE(IsWindowVisible(tools.AviDialog()->Window()));
}

// A click at the middle of a skin rectangle of a dialog, as the pointer gives it.
void ClickInDialog(HWND dialog, uint32_t id) {
  // Skin rectangles are in the dialog's client coordinates, so the middle can be given to the
  // mouse messages as it is: left 10 and right 30 click at x = 20.
  RECT r{};
  SMAPI_GetResourceRect(static_cast<unsigned short>(id), &r);
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  InjectMouseMessage(dialog, WM_MOUSEMOVE, x, y, 0);
  InjectMouseMessage(dialog, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  InjectMouseMessage(dialog, WM_LBUTTONUP, x, y, 0);
  test::TestApp().ProcessPendingEvents();
  test::TestApp().ProcessPendingEvents();
}

// The dialog's owner as the view is to it: its requests handed to the tools.
LRESULT ForwardingOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is stored only after CreateWindow returns. Messages sent during creation find
  // none, which does no harm because they go to DefWindowProc; the pointer is used for the two
  // requests alone.
  auto* tools = reinterpret_cast<ExportTools*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (message == WM_AVI_SAVE_REQUEST) tools->AviSaveRequest(wParam, lParam);
  else if (message == WM_IMAGE_EDIT_REQUEST) tools->ImageEditRequest(wParam, lParam);
  else return DefWindowProc(hwnd, message, wParam, lParam);
  return 0;
}

// The window keeps a bare pointer to tools, so tools must outlive it. The caller destroys the
// window, and first gives the dialog another owner so that no request goes to a window that is
// gone.
HWND MakeForwardingOwner(ExportTools& tools) {
  WNDCLASS c;
  c.lpfnWndProc = ForwardingOwner;
  c.lpszClassName = u"ExportToolsTestOwner";
  RegisterClass(c);
  const HWND owner =
      CreateWindow(u"ExportToolsTestOwner", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0, kModuleInstance, nullptr);
  SetWindowLongPtr(owner, GWLP_USERDATA, reinterpret_cast<intptr_t>(&tools));
  return owner;
}

// The user's move of a slider of the edit dialog to position.
void MoveSlider(HWND dialog, uint32_t id, int position) {
  // Setting the position does not tell the dialog anything, so the scroll message that a drag
  // would cause is sent as well, with the slider's handle to say which slider moved.
  const HWND slider = GetDlgItem(dialog, id);
  SendMessage(slider, TBM_SETPOS, 1, position);
  SendMessage(dialog, WM_HSCROLL, MakeWParam(TB_THUMBTRACK, 0), static_cast<LPARAM>(slider.Raw()));
}

// The grey levels of a JPEG's row, as a viewer decodes them.
std::vector<int> JpegRow(const std::string& path, int width, int row) {
  // One byte per pixel without a header, so pixel x of a row lies at row * width + x: row 200 of a
  // 352 wide picture starts at byte 70400. When ffmpeg gives too little the result is shorter than
  // width, so callers check its size first.
  const std::string grey = test::RunCommand("ffmpeg -v error -i " + test::Quote(path) + " -f rawvideo -pix_fmt gray -");
  std::vector<int> levels;
  for (int x = 0; x < width && size_t(row) * width + x < grey.size(); ++x)
    levels.push_back(static_cast<uint8_t>(grey[size_t(row) * width + x]));
  return levels;
}

TEST_F(ExportToolsTest, ARefusedStartSaysWhyAndGivesTheChoicesBack) {
  // The export folder's place is taken by a file: nothing can be made there.
  std::ofstream(folder.Path("WEB_BACKUP")) << "a file";
  // With this owner the click takes the whole path: the button, the dialog, its request to the
  // owner, and then AviSaveRequest, where the start is refused.
  const HWND owner = MakeForwardingOwner(tools);
  tools.AviToggle(true);
  tools.AviDialog()->SetOwner(owner);
  const HWND dialog = tools.AviDialog()->Window();
  ClickInDialog(dialog, AVISaveDlg::kStartButton);
  EXPECT_FALSE(tools.Recording().IsRecording());
  EXPECT_TRUE(view.modes.empty()) << "a refused start must not play";
  EXPECT_EQ(view.told, std::vector<std::u16string>{u"The clip cannot be started: " +
                                                   ToUtf16(folder.Path("WEB_BACKUP")) + u": Not a directory"});
  for (uint32_t list : {AVISaveDlg::kCameraList, AVISaveDlg::kNumberList, AVISaveDlg::kSizeList})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, list))) << list;
  // And START is taken again once the folder can be made.
  std::filesystem::remove(folder.Path("WEB_BACKUP"));
  // The same dialog and the same tools are used again, so this also shows that the refusal left no
  // half-started recording behind.
  ClickInDialog(dialog, AVISaveDlg::kStartButton);
  EXPECT_TRUE(tools.Recording().IsRecording());
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Stop), 0);
  // The dialog outlives the temporary owner, so it goes back to the fixture's window before that
  // owner is destroyed.
  tools.AviDialog()->SetOwner(host.host);
  DestroyWindow(owner);
}

// A disk that fills before the first picture is written: as full as a file
// limit makes it (EFBIG where a full disk gives ENOSPC). The start is refused,
// with the reason, and leaves no file.
TEST_F(ExportToolsTest, AStartWhoseFirstPictureCannotBeWrittenIsRefused) {
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with EFBIG, which the code under test can report.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again
  // afterwards. 4096 bytes are too few for a picture of noise, which hardly compresses.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  tools.AviToggle(true);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Start), 0);
  // Restored before the first expectation, so that the limit does not touch the test's own output
  // or the tests that follow.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(tools.Recording().IsRecording());
  EXPECT_TRUE(view.modes.empty());
  ASSERT_EQ(view.told.size(), 1u);
  EXPECT_NE(ToUtf8(view.told[0]).find("CAM01_20080314_090507.avi: File too large"), std::string::npos)
      << ToUtf8(view.told[0]);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi")));
}

// The dialog as it is drawn: each list in its skin rectangle, no control over
// another, and the line that says where the clips go.
TEST_F(ExportToolsTest, TheAviDialogsControlsLieInTheirRectanglesAndSayWhereTheClipGoes) {
  tools.AviToggle(true);
  const HWND dialog = tools.AviDialog()->Window();
  test::TestApp().ProcessPendingEvents();
  std::vector<std::pair<uint32_t, RECT>> placed;
  for (const auto& [list, skin] : {std::pair{AVISaveDlg::kCameraList, skinid::kAviCameraList},
                                   std::pair{AVISaveDlg::kNumberList, skinid::kAviNumberList},
                                   std::pair{AVISaveDlg::kSizeList, skinid::kAviSizeList}}) {
    RECT want{}, got{};
    SMAPI_GetResourceRect(skin, &want);
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, list), &got));
    // GetWindowRect answers in screen coordinates, the skin in the dialog's own. Only the top left
    // corner is converted, and the size is added back to it: a list at (120, 80) in a dialog whose
    // client area starts at (100, 50) lands at (20, 30).
    POINT origin{got.left, got.top};
    ScreenToClient(dialog, &origin);
    got = {origin.x, origin.y, origin.x + RectWidth(got), origin.y + RectHeight(got)};
    EXPECT_EQ(got.left, want.left) << list;
    EXPECT_EQ(got.top, want.top) << list;
    EXPECT_EQ(got.right, want.right) << list;
    EXPECT_EQ(got.bottom, want.bottom) << list;
    placed.push_back({list, got});
  }
  for (uint32_t button : {AVISaveDlg::kStartButton, AVISaveDlg::kStopButton}) {
    RECT r{};
    // The buttons' ids are also their skin rectangles' ids, so their places are read from the skin
    // instead of from child windows.
    SMAPI_GetResourceRect(static_cast<unsigned short>(button), &r);
    placed.push_back({button, r});
  }
  // The line is no control and has no id; 0 stands for it in the failure message.
  placed.push_back({0, AVISaveDlg::kDestinationLine});
  // Starting b after a compares each pair once and nothing with itself: three lists, two buttons
  // and the line make 6 entries and 15 pairs.
  for (size_t a = 0; a < placed.size(); ++a)
    for (size_t b = a + 1; b < placed.size(); ++b) {
      EXPECT_TRUE(IsRectEmpty(IntersectRect(placed[a].second, placed[b].second)))
          << placed[a].first << " overlaps " << placed[b].first;
    }
  // The line is drawn over the skin's empty strip: its pixels differ from the skin's there.
  OwnedBitmap skin(SMAPI_GetResourceBitmapHandle(skinid::kAviDialog));
  WindowDc shown(dialog);
  MemoryDc original;
  // Declared after the bitmap and the DC, so it is destroyed before both of them.
  SelectedObject selected(original, skin.Get());
  int differing = 0;
  const RECT line = AVISaveDlg::kDestinationLine;
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < line.right; ++x) differing += GetPixel(shown, x, y) != GetPixel(original, x, y);
  // A number of changed pixels is enough: the exact ones depend on the text, and that on the
  // scratch folder's path.
  EXPECT_GT(differing, 50);
}

// The clip must be complete as soon as EngineStopsRecording returns on the loader's thread. What
// remains for the view's side is only posted, once, through PostAviStop. The one frame in the file
// is the one written by the start.
TEST_F(ExportToolsTest, APauseFromTheEngineCompletesTheClipAndPostsTheRest) {
  tools.AviToggle(true);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Start), 0);
  // The loading thread pauses at the end of the data.
  std::thread loader([&] { tools.EngineStopsRecording(); });
  loader.join();
  EXPECT_FALSE(tools.Recording().IsRecording());
  EXPECT_EQ(view.stopsPosted, 1);
  EXPECT_EQ(test::ProbeVideo(folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi"))["nb_read_frames"], "1");
}

// No Stop is sent here: Teardown itself has to finish the file, so that ffprobe can count both
// frames, and then let go of the dialogs.
TEST_F(ExportToolsTest, TeardownCompletesARunningClip) {
  tools.AviToggle(true);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Start), 0);
  tools.Recording().CaptureFrame(true);
  tools.Teardown();
  EXPECT_FALSE(tools.Recording().IsRecording());
  EXPECT_EQ(test::ProbeVideo(folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi"))["nb_read_frames"], "2");
  EXPECT_FALSE(tools.AviDialog());
}

TEST_F(ExportToolsTest, EditsAreSavedWithTheStillAndUndoneAtTheEnd) {
  const auto original = Pixels();
  tools.ImageEditToggle(true);
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Blur));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Brighter));
  const auto edited = Pixels();
  EXPECT_NE(edited, original);
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  // The first Save has taken the plain name, so the second one gets the suffix _2 instead of
  // overwriting it.
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507.jpg")));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507_2.jpg")));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Undo));
  // Undo takes back only the brightening; the blur stays until the toggle goes off, which brings
  // back the picture from before the first edit.
  EXPECT_NE(Pixels(), edited);
  tools.ImageEditToggle(false);
  EXPECT_EQ(Pixels(), original);

  // Without a camera shown alone nothing is edited or saved.
  view.camera = -1;
  tools.ImageEditToggle(true);
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Darker));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  tools.ImageEditToggle(false);
  EXPECT_EQ(Pixels(), original);
  // _3 is the name a third still would have got, since the plain name and _2 are taken.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507_3.jpg")));
}

TEST_F(ExportToolsTest, TheSlidersEditTheSavedStillAndItsRecordNamesThem) {
  // A dark half and a bright half: gamma 2 makes 64 mid-grey (128) and 192
  // 221; the sharpening then overshoots on both sides of the edge.
  test::Picture picture = test::GreyPicture(352, 288, 64);
  // Column 176 is the first bright one, so the edge lies between 175 and 176. Only three of the
  // four bytes are set, as the fourth carries no colour.
  for (int y = 0; y < 288; ++y)
    for (int x = 176; x < 352; ++x)
      for (int c = 0; c < 3; ++c) picture.pixels[(size_t(y) * 352 + x) * 4 + c] = 192;
  test::ShowPicture(host.display, 0, picture);
  const HWND owner = MakeForwardingOwner(tools);
  tools.ImageEditToggle(true);
  tools.EditDialog()->SetOwner(owner);
  const HWND dialog = tools.EditDialog()->Window();
  // Gamma is given in hundredths, 150 being 1.5. The second move replaces the first instead of
  // adding to it, so the still must show gamma 2 and the record must name only 2.00.
  MoveSlider(dialog, ImageEditDlg::kGammaSlider, ImageEditDlg::GammaPositionOf(150));
  MoveSlider(dialog, ImageEditDlg::kGammaSlider, ImageEditDlg::GammaPositionOf(200));
  // This slider's position is the percentage itself, so unlike gamma it needs no conversion.
  MoveSlider(dialog, ImageEditDlg::kSharpenSlider, 150);
  EXPECT_EQ(tools.Editing().Steps(), 2u) << "the gamma slider's two moves are one step";
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  tools.EditDialog()->SetOwner(host.host);
  DestroyWindow(owner);

  const std::string still = folder.Path("WEB_BACKUP/CAM01_20080314_090507.jpg");
  const std::vector<int> row = JpegRow(still, 352, 200);
  ASSERT_EQ(row.size(), 352u);
  // Columns 60 and 300 lie far from the edge, where sharpening a flat area changes nothing and
  // gamma alone shows. The tolerance of 2 leaves room for JPEG's losses.
  EXPECT_NEAR(row[60], 128, 2) << "gamma 2 maps 64 to 128";
  EXPECT_NEAR(row[300], 221, 2);
  EXPECT_LT(row[175], row[60] - 20) << "darker than its side just before the edge";
  EXPECT_GT(row[176], row[300] + 20) << "brighter than its side just after the edge";

  // The record may still be on its way when Save returns, so the test waits until one is written
  // and none is pending. The deadline turns a record that does not come into a failure instead of
  // an endless loop.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tools.Records().Pending() > 0 || tools.Records().Written().empty())
    ASSERT_LT(std::chrono::steady_clock::now(), end);
  std::ifstream in(still + ".json");
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(record.find("\"edits\": [\"levels 0-255 gamma 2.00\", \"sharpen 150%\"]"), std::string::npos) << record;
  // The dialog's labels say what is applied.
  EXPECT_EQ(GetDlgItemText(dialog, ImageEditDlg::kSharpenLabel), u"Sharpen 150%");
}

TEST_F(ExportToolsTest, APrintedPageIsRecordedAsItsPdfWithTheOpeningsSources) {
  const std::string source = folder.Path("REC.ajp");
  { std::ofstream(source, std::ios::binary) << "recording bytes"; }
  // The opened recording is what the record must later list as its source. It lies in the same
  // folder as the PDF, which fits the bare relative name REC.ajp expected below.
  tools.RecordingOpened({{source, 15, view.RecordingStart(), {}}});
  const std::string pdf = folder.Path("page.pdf");
  // Printing to a PDF file keeps the test independent of any printer and gives the record a file
  // to lie beside.
  tools.Library().SetPrintTarget({PrintDestination::PdfFile, pdf});
  tools.ImageEditToggle(true);
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Darker));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Print));
  tools.ImageEditToggle(false);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tools.Records().Pending() > 0 || tools.Records().Written().empty())
    ASSERT_LT(std::chrono::steady_clock::now(), end);
  const auto written = tools.Records().Written();
  ASSERT_EQ(written.size(), 1u);
  // A record that failed has no value and turns into an empty string here, so it shows up as a
  // mismatch with the expected path.
  ASSERT_EQ(written[0].ValueOr(""), pdf + ".json");
  std::ifstream in(pdf + ".json");
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  // Looked for piece by piece, so the order of the fields does not matter. The source's part stops
  // where the hash begins: only its presence is checked, not its value.
  for (const std::string& part : std::vector<std::string>{
           "\"camera\": 1,", "\"from\": \"2008-03-14 09:05:07\"", "\"format\": \"printed page\"",
           "\"edits\": [\"darker\"]", "{\"path\": \"" + source + "\", \"relative\": \"REC.ajp\", \"sha256\": \""})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
}

// The editor's Save where the folder takes no file (a file of its name is
// there) says so; with no picture to save there is nothing to tell.
TEST_F(ExportToolsTest, AStillTheFolderCannotTakeIsTold) {
  { std::ofstream(folder.Path("WEB_BACKUP")) << "not a folder"; }
  // Save is sent without switching editing on first: a still needs only a camera shown alone.
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  ASSERT_EQ(view.told.size(), 1u);
  EXPECT_EQ(view.told[0], u"The still cannot be saved in " + ToUtf16(folder.Path("WEB_BACKUP")));
  view.camera = -1;
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  // Still the one message from before, so the second Save stayed silent.
  EXPECT_EQ(view.told.size(), 1u);
}

TEST_F(ExportToolsTest, ClosingADialogIsLikeUncheckingItsToggle) {
  tools.ImageEditToggle(true);
  SendMessage(tools.EditDialog()->Window(), WM_CLOSE, 0, 0);
  // The clip dialog was not switched on in this test. Its window exists since CreateDialogs and
  // reports the close all the same, as true, where the edit dialog reports false.
  SendMessage(tools.AviDialog()->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(view.closeRequests, (std::vector<bool>{false, true}));
  // A dialog window destroyed under the view is made again when needed.
  DestroyWindow(tools.AviDialog()->Window());
  tools.AviToggle(true);
  // Checked with ASSERT because the next line needs a window to ask about.
  ASSERT_TRUE(tools.AviDialog()->Window());
  EXPECT_TRUE(IsWindowVisible(tools.AviDialog()->Window()));
}

}  // namespace
}  // namespace varnel
