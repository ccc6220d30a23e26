// The view's export side end to end, with a stand-in for the view: the
// dialogs' requests become clips, stills, edits and their restoring.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "DisplayTestSupport.h"
#include "ExportTestSupport.h"
#include "export/ExportTools.h"
#include "platform/ui/MessageQueue.h"
#include "skin/SkinApi.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

class FakeView final : public ExportViewHost {
 public:
  void SetPlayMode(PlayMode mode) override { modes.push_back(mode); }
  int CurrentCamera() const override { return camera; }
  void ShowCameraAlone(int c) override { camera = c; }
  RecTime RecordingStart() const override { return {2008, 3, 0, 14, 9, 0, 0, 0}; }
  RecTime RecordingEnd() const override { return {2008, 3, 0, 14, 10, 30, 0, 0}; }
  std::u16string VersionText() const override { return u"Varnel 0.1.0"; }
  void DialogCloseRequested(bool avi) override { closeRequests.push_back(avi); }
  RecTime CurrentFrameTime() const override { return {2008, 3, 0, 14, 9, 5, 7, 0}; }
  void PostAviStop() override { stopsPosted.fetch_add(1); }

  int camera = 0;
  std::vector<PlayMode> modes;
  std::vector<bool> closeRequests;
  std::atomic<int> stopsPosted{0};
};

class ExportToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)test::TestApp();
    UseBuiltInSkin();
    ASSERT_TRUE(tools.CreateDialogs(host.host));
    test::ShowPicture(host.display, 0, test::NoisePicture(352, 288, 1));
  }
  std::vector<uint8_t> Pixels() {
    BITMAPINFO info{};
    std::vector<uint8_t> pixels(kSlotBytes);
    host.display.GetCameraPicture(0, info, pixels.data(), pixels.size());
    pixels.resize(*PictureBytes(info));
    return pixels;
  }

  test::ScratchDir folder;
  test::DisplayHost host{704, 576, 1};
  FakeView view;
  ExportTools tools{host.display, view, folder.Path("WEB_BACKUP")};
};

TEST_F(ExportToolsTest, AClipFromTheDialogsStartToItsStop) {
  tools.AviToggle(true);
  EXPECT_TRUE(IsWindowVisible(tools.AviDialog()->Window()));
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::SelectCamera), 0);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Start), 0);
  EXPECT_TRUE(tools.Recording().IsRecording());
  EXPECT_EQ(view.modes, std::vector<PlayMode>{PlayMode::Play});
  tools.Recording().CaptureFrame(true);
  tools.AviSaveRequest(static_cast<WPARAM>(AviCommand::Stop), 0);
  EXPECT_FALSE(tools.Recording().IsRecording());
  auto probe = test::ProbeVideo(folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi"));
  EXPECT_EQ(probe["nb_read_frames"], "2");
  EXPECT_EQ(probe["r_frame_rate"], "10/1") << "the dialog starts from 10 pictures a second";
  tools.AviToggle(false);
  EXPECT_FALSE(IsWindowVisible(tools.AviDialog()->Window()));
}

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
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Save));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507.jpg")));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507_2.jpg")));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Undo));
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
  EXPECT_FALSE(std::filesystem::exists(folder.Path("WEB_BACKUP/CAM01_20080314_090507_3.jpg")));
}

TEST_F(ExportToolsTest, APrintedPageIsRecordedAsItsPdfWithTheOpeningsSources) {
  const std::string source = folder.Path("REC.ajp");
  { std::ofstream(source, std::ios::binary) << "recording bytes"; }
  tools.RecordingOpened({{source, 15, view.RecordingStart(), {}}});
  const std::string pdf = folder.Path("page.pdf");
  tools.Library().SetPrintTarget({PrintDestination::PdfFile, pdf});
  tools.ImageEditToggle(true);
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Darker));
  tools.ImageEditRequest(static_cast<WPARAM>(ImageEditCommand::Print));
  tools.ImageEditToggle(false);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tools.Records().Pending() > 0 || tools.Records().Written().empty())
    ASSERT_LT(std::chrono::steady_clock::now(), end);
  ASSERT_EQ(tools.Records().Written(), std::vector<std::string>{pdf + ".json"});
  std::ifstream in(pdf + ".json");
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  for (const std::string& part : std::vector<std::string>{"\"camera\": 1,", "\"from\": \"2008-03-14 09:05:07\"", "\"format\": \"printed page\"",
                                 "\"edits\": [\"darker\"]", "{\"path\": \"" + source + "\", \"sha256\": \""})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
}

TEST_F(ExportToolsTest, ClosingADialogIsLikeUncheckingItsToggle) {
  tools.ImageEditToggle(true);
  SendMessage(tools.EditDialog()->Window(), WM_CLOSE, 0, 0);
  SendMessage(tools.AviDialog()->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(view.closeRequests, (std::vector<bool>{false, true}));
  // A dialog window destroyed under the view is made again when needed.
  DestroyWindow(tools.AviDialog()->Window());
  tools.AviToggle(true);
  ASSERT_TRUE(tools.AviDialog()->Window());
  EXPECT_TRUE(IsWindowVisible(tools.AviDialog()->Window()));
}

}  // namespace
}  // namespace varnel
