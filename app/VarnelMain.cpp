// varnel: the player in a window of its own.
#include <time.h>
#include <atomic>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/NoSoundNotice.h"
#include "backup/RecordingProbe.h"
#include "control/ContainerCommands.h"
#include "control/PlayerSettings.h"
#include "platform/ModuleVersion.h"
#include "platform/TerminationSignals.h"
#include "platform/TextUnits.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "player/PlayerScreenView.h"
#include "skin/SkinApi.h"

namespace {

using namespace varnel;

constexpr const char* kHelp =
    "usage: varnel [--skin DIR] [--decode-workers N] [--play] [FILE | PAGE.html | --auto]\n"
    "       varnel --register | --unregister\n"
    "       varnel --version\n"
    "\n"
    "Plays recorder backups (.ajp with its parts .aj0 .. .aj9) and block-stream\n"
    "files in a window. FILE is opened as if chosen with FILE OPEN. A PAGE that\n"
    "embeds the player control opens in a small browser, as a backup disc's page.\n"
    "\n"
    "  --skin DIR   the panel's pictures and rectangles from DIR (skin.table)\n"
    "  --play       FILE plays once it is open (else it waits at its first picture)\n"
    "  --auto       search the optical discs for backups and play them (a disc's\n"
    "               page that embeds the control is opened instead when there is one)\n"
    "  --drive-table FILE  the mount table the search reads (default /proc/self/mountinfo)\n"
    "  --register, --unregister  register the control module libvarnel.so, or remove it\n"
    "  --decode-workers N  threads that decode pictures beside the display thread,\n"
    "               0..64 (0: the display thread decodes); default: decodeWorkers=N in\n"
    "               $XDG_CONFIG_HOME/varnel/player.conf, else 4\n"
    "  --report-first-picture  print \"first-picture NS\" (the monotonic clock) when the\n"
    "               first picture is on screen, then end (for benchmarks)\n"
    "\n"
    "Keys: space play/pause, Left/Right a step while paused, Home/End first/last\n"
    "picture, Ctrl+O open, 1 4 9 0 (or F1..F4) one, four, nine, sixteen panes,\n"
    "Ctrl+G go to a time, Ctrl+T the coverage timeline, Ctrl+I the recording's\n"
    "information (files, times, hashes, anomalies), Ctrl+S the display as a PNG,\n"
    "Ctrl+Shift+S each shown camera as a PNG, Ctrl+R the case report of the open\n"
    "recording into the export folder (by varnel-tool report, beside the program).\n";

constexpr char16_t kMainClass[] = u"VarnelMain";
// With --report-first-picture: looks for the first picture shown.
constexpr uintptr_t kFirstPictureTimer = 1;

// Joins seconds and nanoseconds in 64-bit arithmetic: 12 s and 345 ns give 12000000345.
uint64_t MonotonicNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

// The window that holds the view: "EXIT" and closing it end the program.
LRESULT MainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Both go through DestroyWindow, whose WM_DESTROY posts the quit message; that ends app.Run in
    // main with code 0.
    case WM_PLAYER_EXIT:
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_TIMER: {
      // main stores the view in the window's user data before it starts the timer; the null check
      // below covers a window without one.
      auto* view = reinterpret_cast<PlayerScreenView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
      if (wParam == kFirstPictureTimer && view && view->Engine().Statistics().shown.load() > 0) {
        // The monotonic clock is the machine's: whoever started us subtracts its own start.
        std::printf("first-picture %llu\n", static_cast<unsigned long long>(MonotonicNanoseconds()));
        // Standard output is buffered when it is a pipe, so the line is pushed out at once for the
        // program that reads it.
        std::fflush(stdout);
        // Stops the timer before the window goes, so a further tick cannot print a second line.
        KillTimer(hwnd, kFirstPictureTimer);
        DestroyWindow(hwnd);
      }
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// Options are read first, then the skin is chosen, and then the run splits: normally
// RunInContainer takes over and its result is the exit status. Only --report-first-picture goes on
// to the window, view and message loop built below.
int main(int argc, char** argv) {
  SayNoSoundOnStandardError();
  std::string skin, file;
  bool reportFirstPicture = false;
  bool autoPlay = false;
  // -1 stands for not given, since 0 is a valid count that leaves decoding to the display thread.
  int decodeWorkers = -1;
  ContainerOptions control;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("varnel %s\n", ProgramVersionText());
      return 0;
    } else if (arg == "--register" || arg == "--unregister") {
      // Ends the run here: options before it have no effect and arguments after it are not looked
      // at.
      return RegisterControlModule(arg == "--register", "/proc/self/exe");
    } else if (arg == "--auto") {
      autoPlay = true;
    } else if (arg == "--play") {
      control.playFile = true;
    } else if (arg == "--drive-table" && i + 1 < argc) {
      control.choices.driveTable = argv[++i];
    } else if (arg == "--decode-workers" && i + 1 < argc) {
      decodeWorkers = PlayerSettings::ParseDecodeWorkers(argv[++i]);
      if (decodeWorkers < 0) {
        std::fprintf(stderr, "varnel: --decode-workers must lie between 0 and 64\n");
        return 2;
      }
    } else if (arg == "--report-first-picture") {
      reportFirstPicture = true;
    } else if (arg == "--skin" && i + 1 < argc) {
      skin = argv[++i];
    } else if (file.empty() && (arg.empty() || arg[0] != '-')) {
      // An empty argument also lands here and leaves file empty, so a later name is still
      // accepted; a second name is refused.
      file = arg;
    } else {
      // An option that lacks its value gets here too, since its branch asks for i + 1 < argc.
      std::fprintf(stderr, "varnel: bad argument '%s' (see --help)\n", argv[i]);
      return 2;
    }
  }

  // Made only after the arguments are read, so --help, --version and a bad argument end without
  // starting the user interface.
  Application app(argc, argv);
  // A bad skin is reported here, once, and the control gets the built-in one.
  // The program's own skin sizes the containers' windows.
  bool skinned = false;
  if (!skin.empty()) {
    const Result<void> used = UseSkinFolder(skin);
    if (!used) std::fprintf(stderr, "%s; using the built-in skin\n", used.Failure().text.c_str());
    skinned = used.Ok();
  }
  // The player is the control in its containers: a plain window, or a
  // disc's page in the small browser (the benchmark's report keeps the view's own window).
  // The control itself reads the settings file for what the command line does not say.
  if (!reportFirstPicture) {
    // An absolute path means the same folder whatever the working directory becomes. A skin that
    // failed to load is not passed on.
    if (skinned) control.choices.skinFolder = std::filesystem::absolute(skin).string();
    control.choices.decodeWorkers = decodeWorkers;
    return RunInContainer(app, file, autoPlay, control);
  }
  // No control reads the settings on this path, so they are asked here, with kPlayerDecodeWorkers
  // as the fallback.
  if (decodeWorkers < 0) decodeWorkers = PlayerSettings::DecodeWorkers(kPlayerDecodeWorkers);

  WNDCLASS mainClass;
  mainClass.lpfnWndProc = MainProcedure;
  mainClass.lpszClassName = kMainClass;
  RegisterClass(mainClass);
  const SIZE panel = PlayerScreenView::PanelSize();
  HWND main = CreateWindow(kMainClass, u"Varnel", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 80, 60, panel.cx, panel.cy,
                           nullptr, 0, kModuleInstance, nullptr);
  if (!main) {
    std::fputs("varnel: the window cannot be made\n", stderr);
    return 1;
  }

  PlayerScreenView::Options options;
  options.decodeThreads = decodeWorkers;
  options.loadLastFolder = &PlayerSettings::LastFolder;
  options.saveLastFolder = &PlayerSettings::SetLastFolder;
  // Holds the window handle by value. The title shows only the last part of the path, so
  // /media/disc/a.ajp gives "Varnel - a.ajp".
  options.onOpened = [main](const std::string& path) {
    SetWindowText(main, u"Varnel - " + ToUtf16(std::filesystem::path(path).filename().string()));
  };
  // The window's user data and the signal callback point at this object, so it has to live until
  // app.Run has returned.
  PlayerScreenView view(options);
  if (!view.Create(main, 0, 0)) {
    std::fputs("varnel: the player cannot be made\n", stderr);
    return 1;
  }
  view.SetControlWindow(main);
  SetWindowLongPtr(main, GWLP_USERDATA, reinterpret_cast<intptr_t>(&view));
  if (reportFirstPicture) SetTimer(main, kFirstPictureTimer, 2, nullptr);
  view.OnInitialUpdate();
  ShowWindow(main, SW_SHOW);

  if (!file.empty()) {
    // The probe only supplies a line on standard error; the view is given the file either way.
    if (const Result<int> probe = ProbeRecording(file); !probe)
      std::fprintf(stderr, "varnel: %s: %s\n", file.c_str(), probe.Failure().text.c_str());
    view.OpenFile(file);
  }
  // SIGINT or SIGTERM: a running clip is completed at once, whatever the
  // interface thread is doing, then the program ends as by closing its window.
  std::atomic<int> signalled{0};
  // signalled is stored before the message is posted, so it is set by the time that message ends
  // the loop. Posting, unlike a direct DestroyWindow, leaves the window to the thread that owns
  // it. watch is declared after everything its callback uses and so is destroyed first.
  TerminationWatch watch([&view, &signalled, main](int signal) {
    view.Export().Recording().Close();
    signalled.store(signal);
    PostMessage(main, WM_CLOSE, 0, 0);
  });
  const int code = app.Run();
  // A signal is reported as shells do, 128 plus its number: SIGINT (2) gives 130, SIGTERM (15)
  // gives 143.
  return signalled.load() ? 128 + signalled.load() : code;
}
