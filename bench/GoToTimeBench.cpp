// From a go-to-time request to its picture on the display, in the player
// view (offscreen, the real engine, display and window layer) over the 4 GB
// LargeSet, once the view's background survey is complete; and the survey
// itself. Its own program: the view needs the process's one Application.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/LargeSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "player/PlayerScreenView.h"

namespace varnel {
namespace {

using Clock = std::chrono::steady_clock;

LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The view in a host window, opened on the set with its survey complete.
struct OpenView {
  std::unique_ptr<Application> app;
  HWND host;
  std::unique_ptr<PlayerScreenView> view;
  double surveyMs = 0;
  bool ready = false;

  OpenView() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<Application>();
    WNDCLASS c;
    c.lpfnWndProc = HostProcedure;
    c.lpszClassName = u"GoToBenchHost";
    RegisterClass(c);
    const SIZE panel = PlayerScreenView::PanelSize();
    host =
        CreateWindow(u"GoToBenchHost", u"", WS_POPUP, 0, 0, panel.cx, panel.cy, nullptr, 0, kModuleInstance, nullptr);
    PlayerScreenView::Options options;
    options.tell = [](const std::u16string&) {};
    view = std::make_unique<PlayerScreenView>(options);
    view->Create(host, 0, 0);
    view->SetControlWindow(host);
    view->OnInitialUpdate();
    ShowWindow(host, SW_SHOW);
    const std::string& path = LargeSet::Shared().first;
    if (!view->OpenFile(path)) return;
    if (!app->RunUntil([&] { return !view->IsOpening() && !view->OpenFileName().empty(); }, 120000)) return;
    const Clock::time_point surveyFrom = Clock::now();
    if (!app->RunUntil([&] { return view->GoTo().SurveyReady(); }, 120000)) return;
    surveyMs = std::chrono::duration<double, std::milli>(Clock::now() - surveyFrom).count();
    ready = app->RunUntil([&] { return view->Engine().GetPlayMode() == PlayMode::Pause; }, 10000);
  }
  ~OpenView() {
    view.reset();
    DestroyWindow(host);
  }
};

OpenView& View() {
  static OpenView view;
  return view;
}

// Seconds whose pictures are real: a few entries before each part's last,
// in the round that keeps its pictures.
std::vector<RecTime> TimesWithPictures(const BackgroundIndex::Survey& survey) {
  std::vector<RecTime> times;
  const std::vector<TimeIndex::Entry>& entries = survey.survey.index.Entries();
  for (int f = 0; f < survey.set.fileCount; ++f) {
    std::vector<const TimeIndex::Entry*> ofFile;
    for (const TimeIndex::Entry& e : entries)
      if (e.file == f) ofFile.push_back(&e);
    if (ofFile.size() > 3) times.push_back(RecTimeOfCalendarSeconds(ofFile[ofFile.size() - 3]->time + 1));
  }
  return times;
}

void BM_GoToTimeToPicture(benchmark::State& state) {
  OpenView& v = View();
  if (!v.ready) return state.SkipWithError("the set did not open and survey in time");
  PlayerGoTo& goTo = v.view->GoTo();
  const std::vector<RecTime> times = TimesWithPictures(*goTo.Survey());
  if (times.empty()) return state.SkipWithError("no times with pictures");
  const DisplayStatistics& statistics = v.view->Engine().Statistics();
  size_t k = 0, late = 0;
  for (auto _ : state) {
    const uint32_t shown = statistics.shown.load();
    const Clock::time_point from = Clock::now();
    if (!goTo.GoTo(times[k++ % times.size()])) return state.SkipWithError("a time was refused");
    const bool drawn = v.app->RunUntil([&] { return statistics.shown.load() > shown; }, 10000);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    state.SetIterationTime(seconds);
    if (!drawn) return state.SkipWithError("no picture within 10 s");
    late += seconds > 0.1;
    // Untimed: the step rounds off and pauses before the next request.
    v.app->RunUntil([&] { return !goTo.Busy() && v.view->Engine().GetPlayMode() == PlayMode::Pause; }, 10000);
  }
  state.counters["over100ms"] = static_cast<double>(late);
  state.counters["surveyMs"] = v.surveyMs;
  state.counters["GB"] = [] {
    uint64_t bytes = 0;
    const BackupSet& set = View().view->GoTo().Survey()->set;
    for (int i = 0; i < set.fileCount; ++i) bytes += set.files[i].fileSize;
    return static_cast<double>(bytes) / 1e9;
  }();
}
BENCHMARK(BM_GoToTimeToPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace varnel
