// The two floating dialogs under a real window layer: what a click or a
// choice tells the player view, and that closing or destroying a window
// leaves nothing dangling.
#include <gtest/gtest.h>

#include <vector>

#include "export/AVISaveDlg.h"
#include "export/ImageEditDlg.h"
#include "platform/ui/MessageQueue.h"
#include "skin/SkinApi.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// The defaulted comparison lets a test check a whole list of requests in one expectation.
struct Request {
  UINT message;
  WPARAM command;
  LPARAM argument;
  friend bool operator==(const Request&, const Request&) = default;
};
// A window procedure is a plain function without access to the fixture, so it reaches the running
// test's list through this pointer. It is null outside SetUp and TearDown, and ViewProcedure then
// records nothing.
std::vector<Request>* requests = nullptr;

// Notes the two request messages and passes everything, these included, on to the default
// handling.
LRESULT ViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_AVI_SAVE_REQUEST || message == WM_IMAGE_EDIT_REQUEST) && requests)
    requests->push_back({message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ExportDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)test::TestApp();
    // The tests find buttons by skin rectangle number, so the skin must be in place before a
    // dialog is created or clicked.
    UseBuiltInSkin();
    WNDCLASS c;
    c.lpfnWndProc = ViewProcedure;
    c.lpszClassName = u"ExportDialogsTestView";
    RegisterClass(c);
    // The position (100, 50) is part of the expected dialog position in the first test; change
    // both together.
    view =
        CreateWindow(u"ExportDialogsTestView", u"", WS_POPUP, 100, 50, 1000, 700, nullptr, 0, kModuleInstance, nullptr);
    requests = &received;
  }
  void TearDown() override {
    DestroyWindow(view);
    // received goes away with the fixture, so the pointer must not outlive this call.
    requests = nullptr;
  }
  // A press and release in the middle of skin rectangle id, then the posts handled.
  void Click(const SkinnedDialog& dialog, uint32_t id) {
    RECT r{};
    // The rectangle's coordinates are used unchanged as positions in the dialog's window.
    SMAPI_GetResourceRect(static_cast<unsigned short>(id), &r);
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    InjectMouseMessage(dialog.Window(), WM_MOUSEMOVE, x, y, 0);
    InjectMouseMessage(dialog.Window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InjectMouseMessage(dialog.Window(), WM_LBUTTONUP, x, y, 0);
    test::TestApp().ProcessPendingEvents();
    // A second round for messages that were posted while the first was being handled.
    test::TestApp().ProcessPendingEvents();
  }
  HWND view;
  std::vector<Request> received;
};

TEST_F(ExportDialogsTest, TheAviDialogReportsItsChoicesAndButtons) {
  AVISaveDlg dialog;
  ASSERT_TRUE(dialog.Create(view));
  EXPECT_FALSE(IsWindowVisible(dialog.Window()));
  HWND cameras = GetDlgItem(dialog.Window(), AVISaveDlg::kCameraList);
  EXPECT_EQ(SendMessage(cameras, CB_GETCOUNT, 0, 0), 16);
  EXPECT_EQ(SendDlgItemMessage(dialog.Window(), AVISaveDlg::kNumberList, CB_GETCOUNT, 0, 0), 30);
  EXPECT_EQ(SendDlgItemMessage(dialog.Window(), AVISaveDlg::kSizeList, CB_GETCOUNT, 0, 0), 10);

  // Entry 24 stands for 25, since the numbers start at 1; entry 9 is the last of the ten sizes and
  // stands for 650 MB.
  SendDlgItemMessage(dialog.Window(), AVISaveDlg::kNumberList, CB_SETCURSEL, 24, 0);
  SendDlgItemMessage(dialog.Window(), AVISaveDlg::kSizeList, CB_SETCURSEL, 9, 0);
  EXPECT_EQ(dialog.GetChoices().number, 25);
  EXPECT_EQ(dialog.GetChoices().sizeMb, 650u);
  struct Format {
    int entry;
    bool keepsTime, mp4;
  };
  // Entry 0 is an AVI that keeps the recording's time, entry 1 an AVI that does not, entry 2 an
  // MP4 that does.
  for (const Format f : {Format{0, true, false}, Format{1, false, false}, Format{2, true, true}}) {
    SendDlgItemMessage(dialog.Window(), AVISaveDlg::kFormatList, CB_SETCURSEL, static_cast<WPARAM>(f.entry), 0);
    EXPECT_EQ(dialog.GetChoices().keepRecordingTime, f.keepsTime) << f.entry;
    EXPECT_EQ(dialog.GetChoices().mp4, f.mp4) << f.entry;
  }
  // Showing starts again from 10 pictures a second and 10 MB.
  dialog.ResetChoices(4);
  // The loop left the MP4 entry chosen and the lists stood at 25 and 650 MB, so every value
  // checked here, the format included, must have been put back by the reset.
  const AviChoices reset = dialog.GetChoices();
  EXPECT_EQ(reset.camera, 4);
  EXPECT_EQ(reset.number, 10);
  EXPECT_EQ(reset.sizeMb, 10u);
  EXPECT_FALSE(reset.mp4) << "an AVI in the recording's time, as the clips were";

  dialog.Show(true);
  RECT placed{}, skin{};
  GetWindowRect(dialog.Window(), &placed);
  SMAPI_GetResourceRect(skinid::kAviDialog, &skin);
  // The dialog sits 684 to the right of and 304 below the owner's corner at (100, 50), so at (784,
  // 354). Its width is that of its skin rectangle.
  EXPECT_EQ(placed.left, 100 + 684);
  EXPECT_EQ(placed.top, 50 + 304);
  EXPECT_EQ(RectWidth(placed), RectWidth(skin));

  Click(dialog, AVISaveDlg::kStartButton);
  // The command is in wParam: 1 starts, 2 stops, and 3 reports a new camera with its list index in
  // lParam.
  EXPECT_EQ(received, (std::vector<Request>{{WM_AVI_SAVE_REQUEST, 1, 0}}));
  EXPECT_FALSE(IsWindowEnabled(cameras)) << "the choices are fixed while recording";
  Click(dialog, AVISaveDlg::kStopButton);
  EXPECT_EQ(received.back(), (Request{WM_AVI_SAVE_REQUEST, 2, 0}));
  EXPECT_TRUE(IsWindowEnabled(cameras));

  // A new camera in the list is shown at once; the other lists say nothing.
  SendMessage(cameras, CB_SETCURSEL, 6, 0);
  // Setting a selection by message does not notify the parent, so the notification a user's choice
  // would cause is sent by hand.
  SendMessage(dialog.Window(), WM_COMMAND, MakeWParam(AVISaveDlg::kCameraList, CBN_SELCHANGE), cameras.Raw());
  SendMessage(dialog.Window(), WM_COMMAND, MakeWParam(AVISaveDlg::kSizeList, CBN_SELCHANGE), 0);
  EXPECT_EQ(received.back(), (Request{WM_AVI_SAVE_REQUEST, 3, 6}));
  // Start, stop and the camera change. A request from the size list would be a fourth.
  EXPECT_EQ(received.size(), 3u);
}

TEST_F(ExportDialogsTest, TheEditDialogTurnsButtonsIntoCommands) {
  struct Case {
    uint32_t id;
    int32_t command;
  };
  // Skin rectangle numbers and the commands they send; 0 marks a rectangle that sends none.
  const Case cases[] = {{258, 1}, {259, 2}, {264, 3}, {257, 4},  {260, 5}, {261, 6},
                        {267, 7}, {268, 8}, {266, 9}, {265, 10}, {262, 0}, {263, 0}};
  for (const Case& c : cases) EXPECT_EQ(ImageEditDlg::CommandOf(c.id), c.command) << c.id;

  ImageEditDlg dialog;
  ASSERT_TRUE(dialog.Create(view));
  dialog.Show(true);
  Click(dialog, 258);
  Click(dialog, 262);  // "EDIT LEFT": no command
  Click(dialog, 267);
  // The click on 262 between the other two leaves no entry, not even one with command 0.
  EXPECT_EQ(received, (std::vector<Request>{{WM_IMAGE_EDIT_REQUEST, 1, 0}, {WM_IMAGE_EDIT_REQUEST, 7, 0}}));
}

TEST_F(ExportDialogsTest, AHeldEditButtonRepeatsItsCommandUntilReleased) {
  ImageEditDlg dialog;
  ASSERT_TRUE(dialog.Create(view));
  dialog.Show(true);
  RECT r{};
  SMAPI_GetResourceRect(258, &r);  // EDIT BIGHTNESS, repeating every 300 ms
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  InjectMouseMessage(dialog.Window(), WM_MOUSEMOVE, x, y, 0);
  // The button is pressed once and not yet released, so a second request can only come from the
  // repetition. The wait for it gives up after 10 seconds.
  InjectMouseMessage(dialog.Window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  // The repetition runs on the dialog window's own timer.
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return received.size() >= 2; }, 10000));
  InjectMouseMessage(dialog.Window(), WM_LBUTTONUP, x, y, 0);
  test::TestApp().ProcessPendingEvents();
  // Repeats must be identical to the first request, however many arrived before the release.
  for (const Request& request : received) EXPECT_EQ(request, (Request{WM_IMAGE_EDIT_REQUEST, 1, 0}));
}

TEST_F(ExportDialogsTest, ClosingAsksTheOwnerAndADestroyedWindowIsForgotten) {
  // Held by pointer so that the test can delete the dialog object after its window has already
  // gone.
  auto dialog = std::make_unique<ImageEditDlg>();
  ASSERT_TRUE(dialog->Create(view));
  int closeRequests = 0;
  dialog->onCloseRequest = [&] { ++closeRequests; };
  SendMessage(dialog->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(IsWindow(dialog->Window())) << "the owner decides what closing means";
  // The owner's teardown (or the program's end) destroys the window first.
  const HWND window = dialog->Window();
  DestroyWindow(window);
  EXPECT_FALSE(dialog->Window());
  // With the window gone these calls must do nothing, and deleting the object below must not
  // destroy a window a second time.
  dialog->Show(true);
  dialog->PlaceBesideOwner();
  dialog.reset();
  EXPECT_FALSE(IsWindow(window));

  AVISaveDlg avi;
  ASSERT_TRUE(avi.Create(view));
  const HWND aviWindow = avi.Window();
  {
    // Leaving the block destroys this dialog's window; the other dialog of the same class must
    // keep its own.
    AVISaveDlg gone;
    ASSERT_TRUE(gone.Create(view));
  }
  EXPECT_TRUE(IsWindow(aviWindow));
}

}  // namespace
}  // namespace varnel
