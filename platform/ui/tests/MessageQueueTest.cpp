/*
 * Checks how posted and sent messages reach a window's handler. Posted messages wait in order
 * until the test runs the application loop, whereas a send from another thread holds its sender
 * until the handler has answered, the time is up or the window is gone. The tests read the shared
 * MessageLog, which they empty first, and the test's own thread must keep handling messages while
 * a sender waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RecordingWindow.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3;

TEST(MessageQueue, PostedInOrderAndDroppedForADestroyedWindow) {
  Application& app = test::TestApp();
  MessageLog::Get().Take();
  HWND kept = MakeRecordingWindow();
  HWND gone = MakeRecordingWindow();
  EXPECT_TRUE(PostMessage(kept, kA, 0, 0));
  EXPECT_TRUE(PostMessage(gone, kA, 0, 0));
  EXPECT_TRUE(PostMessage(kept, kB, 0, 0));
  EXPECT_TRUE(PostMessage(kept, kC, 0, 0));
  // One message for this window is still queued here; it must vanish without disturbing the three
  // for the other window.
  DestroyWindow(gone);
  EXPECT_FALSE(PostMessage(gone, kA, 0, 0));
  EXPECT_TRUE(app.RunUntil([&] { return MessageLog::Get().Of(kept).size() == 3; }, 5000));
  EXPECT_EQ(MessageLog::Get().Of(kept), (std::vector<UINT>{kA, kB, kC}));
  EXPECT_TRUE(MessageLog::Get().Of(gone).empty());
  DestroyWindow(kept);
}

TEST(MessageQueue, SendFromAnotherThreadWaitsForTheHandler) {
  Application& app = test::TestApp();
  MessageLog::Get().Take();
  HWND hwnd = MakeRecordingWindow();
  std::atomic<bool> returned{false};
  LRESULT result = 0;
  size_t handledBeforeReturn = 0;
  std::thread sender([&] {
    PostMessage(hwnd, kA, 0, 0);
    result = SendMessage(hwnd, WM_USER + 42, 5, 0);
    // Counted on the sending thread right after the send returns, so 1 proves that the handler ran
    // before the sender went on.
    handledBeforeReturn = MessageLog::Get().Count(hwnd, WM_USER + 42);
    returned = true;
  });
  // The loop must run before the join, since the sender is blocked until this thread handles its
  // message.
  EXPECT_TRUE(app.RunUntil([&] { return returned.load(); }, 5000));
  sender.join();
  EXPECT_EQ(result, 47);
  EXPECT_EQ(handledBeforeReturn, 1u);
  EXPECT_TRUE(app.RunUntil([&] { return MessageLog::Get().Count(hwnd, kA) == 1; }, 5000));
  DestroyWindow(hwnd);
}

TEST(MessageQueue, SendWhileTheUiThreadStopsTheSenderDoesNotDeadlock) {
  (void)test::TestApp();
  MessageLog::Get().Take();
  HWND hwnd = MakeRecordingWindow();
  auto wake = OpenNamedEvent("");
  std::atomic<int32_t> running{1};
  std::atomic<int> sends{0};
  Thread engine;
  ASSERT_TRUE(engine.Start("Data Load", [&]() -> uint32_t {
    while (running.load()) {
      SendMessage(hwnd, kB, 0, 0);  // a button redraw from the loading thread
      ++sends;
      wake->WaitFor(1);
    }
    SendMessage(hwnd, kC, 0, 0);  // one more on the way out
    return 0;
  }));
  PostMessage(hwnd, kA, 0, 0);
  // The engine may be inside SendMessage when it is told to stop, so the wait has to handle sent
  // messages or neither thread could go on.
  uint32_t code = StopThreadHandshake(running, *wake, engine, SleepHandlingSentMessages);
  EXPECT_EQ(code, 0u) << "the engine thread ended within the handshake";
  engine.Join();
  auto seen = MessageLog::Get().Of(hwnd);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), kC);
  EXPECT_EQ(MessageLog::Get().Count(hwnd, kA), 0u) << "posted messages wait for the loop";
  test::TestApp().RunUntil([&] { return MessageLog::Get().Count(hwnd, kA) == 1; }, 5000);
  EXPECT_EQ(MessageLog::Get().Count(hwnd, kA), 1u);
  DestroyWindow(hwnd);
}

TEST(MessageQueue, SendTimeoutAndSendToAWindowGoneBeforeDelivery) {
  Application& app = test::TestApp();
  MessageLog::Get().Take();
  HWND hwnd = MakeRecordingWindow();
  bool delivered = true;
  std::thread late([&] {
    LRESULT r = 0;
    delivered = SendMessageTimeout(hwnd, kA, 0, 0, 20, &r);
  });
  // Joining without running the loop leaves the send unhandled, so its 20 ms limit must expire.
  late.join();  // the user-interface thread did not pump meanwhile
  EXPECT_FALSE(delivered);
  app.ProcessPendingEvents();
  EXPECT_EQ(MessageLog::Get().Count(hwnd, kA), 0u) << "a timed-out send that never started is dropped";

  std::atomic<bool> queued{false}, done{false};
  LRESULT result = -1;
  std::thread sender([&] {
    queued = true;
    result = SendMessage(hwnd, WM_USER + 42, 1, 0);
    done = true;
  });
  while (!queued.load()) std::this_thread::yield();
  DestroyWindow(hwnd);
  EXPECT_TRUE(app.RunUntil([&] { return done.load(); }, 5000));
  sender.join();
  // The flag is set before the send, so the destroy may come first or second: a handled send
  // answers 42 + 1 = 43, a dropped one 0.
  EXPECT_TRUE(result == 0 || result == 43) << "either handled before the destroy or dropped";
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 42, 1, 0), 0);
}

}  // namespace
}  // namespace varnel
