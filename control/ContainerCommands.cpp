#include "control/ContainerCommands.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "backup/RecordingProbe.h"
#include "control/CVarnelApp.h"
#include "control/ControlPage.h"
#include "control/ControlStart.h"
#include "control/ModuleExports.h"
#include "control/PageContainer.h"
#include "control/PlainContainer.h"
#include "control/PlayerControlView.h"
#include "control/PlayerViewFactory.h"
#include "control/RegisteredControlClass.h"
#include "control/VarnelIds.h"
#include "platform/DebugPrint.h"
#include "platform/File.h"
#include "platform/OpticalDrives.h"
#include "platform/TerminationSignals.h"
#include "platform/TextUnits.h"
#include "platform/com/AtomicFile.h"
#include "platform/com/Registry.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

namespace fs = std::filesystem;

bool IsPagePath(const fs::path& path) {
  // Only the last extension counts, so "INDEX.HTM" is a page and "index.html.bak" is not. The
  // lambda takes unsigned char because tolower is undefined for negative values.
  std::string extension = path.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".htm" || extension == ".html";
}

// The page's object, or the one-line reason it has none.
Result<EmbeddedObject> ReadPage(const std::string& path) {
  std::optional<File> file;
  if (Result<File> opened = File::Open(path, true, false)) file = std::move(*opened);
  else return opened.Failure().Prefixed("the page cannot be opened: ");
  if (file->Size().ValueOr(0) > kMaxPageBytes)
    return Error{ErrorKind::TooLarge, "the page is too large (" + std::to_string(*file->Size()) + " bytes, at most " +
                                          std::to_string(kMaxPageBytes) + ")"};
  file.reset();
  Result<std::string> html = ReadWholeFile(path, kMaxPageBytes);
  if (!html) return html.Failure().Prefixed("the page cannot be read: ");
  return FindEmbeddedObject(*html, CLSID_VarnelCtrl);
}

// Whether the control would start on the page's object, or why it would
// refuse it (a path outside the page's folder).
Result<void> CheckPageStart(const std::string& page, const EmbeddedObject& object) {
  ControlStart start;
  ComPtr<IPropertyBag> bag = ComPtr<IPropertyBag>::Adopt(ParamPropertyBag::Create(object.params));
  if (FAILED(LoadControlStart(start, bag.Get())))
    return Error{ErrorKind::Malformed, "the page's params cannot be read"};
  std::error_code error;
  return ResolveOnPage(start, fs::absolute(page, error).parent_path().string());
}

// The control's class from the module the registry names, as a container
// finds it; the program's own copy, after telling why, when it cannot be had.
ControlClassSource ControlClasses(CVarnelApp& ownCopy, const std::function<void(const Error&)>& tell) {
  Result<RegisteredControlClass> registered = LoadRegisteredControlClass(CLSID_VarnelCtrl, DefaultRegistryPath());
  if (!registered) {
    tell(registered.Failure());
    return ClassesOf(ownCopy);
  }
  return [get = registered->getClassObject](REFCLSID clsid, REFIID iid, void** object) {
    return get(&clsid, &iid, object);
  };
}

// A page in the root folder of an optical disc that embeds the control, in
// drive order and name order.
std::optional<std::string> FindDiscPage(const std::string& driveTable) {
  const OpticalDrives drives = driveTable.empty() ? OpticalDrives() : OpticalDrives(driveTable);
  for (const std::string& root : drives.MountPoints()) {
    std::error_code error;
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
      if (entry.is_regular_file(error) && IsPagePath(entry.path())) pages.push_back(entry.path());
    std::ranges::sort(pages);
    for (const fs::path& page : pages)
      if (ReadPage(page.string())) return page.string();
  }
  return std::nullopt;
}

}  // namespace

bool IsControlPagePath(const std::string& file) { return IsPagePath(file); }

std::string ControlModulePath(const std::string& programPath) {
  std::error_code error;
  // Links are resolved first, so a program started through a link is searched for beside its real
  // file. For /opt/v/bin/varnel the folders tried are /opt/v/bin, /opt/v/control and
  // /opt/v/lib/varnel, in that order.
  const fs::path program = fs::canonical(programPath, error);
  if (error) return {};
  const fs::path folder = program.parent_path();
  for (const fs::path& candidate : {folder / kControlModuleName, folder.parent_path() / "control" / kControlModuleName,
                                    folder.parent_path() / "lib" / "varnel" / kControlModuleName})
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  return {};
}

int RegisterControlModule(bool registering, const std::string& programPath) {
  const char* what = registering ? "register" : "unregister";
  const std::string path = ControlModulePath(programPath);
  if (path.empty()) {
    std::fprintf(stderr, "varnel: cannot %s: %s is not beside the program\n", what, kControlModuleName);
    return 1;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "varnel: cannot %s: %s\n", what, dlerror());
    return 1;
  }
  const char* entry = registering ? "DllRegisterServer" : "DllUnregisterServer";
  auto call = reinterpret_cast<DllRegisterServerFunction>(dlsym(module, entry));
  const int32_t hr = call ? call() : E_FAIL;
  dlclose(module);
  if (hr >= 0) {
    std::printf("varnel: %s %sed\n", path.c_str(), what);
    return 0;
  }
  // The classes fail when the registry file cannot be used: say what is wrong with it, and where.
  if (const std::string registry = DefaultRegistryPath(); hr == SELFREG_E_CLASS && !registry.empty()) {
    if (const std::string problem = RegistryFile(registry).Problem(); !problem.empty()) {
      std::fprintf(stderr, "varnel: cannot %s %s: the registry %s: %s; it was left as it is\n", what, path.c_str(),
                   registry.c_str(), problem.c_str());
      return 1;
    }
  }
  const char* reason = hr == SELFREG_E_TYPELIB ? "the type library" : hr == SELFREG_E_CLASS ? "the classes" : entry;
  std::fprintf(stderr, "varnel: cannot %s %s: %s failed (0x%08X)\n", what, path.c_str(), reason,
               static_cast<uint32_t>(hr));
  return 1;
}

int RunInContainer(Application& app, const std::string& file, bool autoPlay, const ContainerOptions& options) {
  // SIGINT or SIGTERM: the container closes; the control completes a running
  // clip on its own (its termination hook), whichever module it came from.
  std::atomic<int> signalled{0};
  auto watchFor = [&](HWND window) {
    return std::make_unique<TerminationWatch>([&signalled, window](int signal) {
      signalled.store(signal);
      PostMessage(window, WM_CLOSE, 0, 0);
    });
  };
  auto exitCode = [&](int code) { return signalled.load() ? 128 + signalled.load() : code; };
  CVarnelApp ownCopy(UserPlayerViewFactory(), {});
  std::string page = IsPagePath(file) ? file : std::string{};
  if (file.empty() && autoPlay) page = FindDiscPage(options.choices.driveTable).value_or("");
  const auto quit = [] { PostQuitMessage(0); };

  if (!page.empty()) {
    const Result<EmbeddedObject> object = ReadPage(page);
    if (!object) {
      std::fprintf(stderr, "varnel: %s: %s\n", page.c_str(), object.Failure().text.c_str());
      return 1;
    }
    // The control refuses such a page as well; the person is told why here.
    if (const Result<void> starts = CheckPageStart(page, *object); !starts) {
      std::fprintf(stderr, "varnel: %s: %s\n", page.c_str(), starts.Failure().text.c_str());
      return 1;
    }
    // Without a registered control the disc still plays, with the program's own copy.
    ControlClassSource classes = ControlClasses(ownCopy, [&](const Error& unloaded) {
      std::fprintf(stderr,
                   "varnel: %s: the page's control cannot be loaded: %s; playing it with the program's own copy "
                   "(varnel --register registers the control)\n",
                   page.c_str(), unloaded.text.c_str());
    });
    PageContainer browser(std::move(classes), options.choices);
    if (!browser.Open(page, *object, PlayerControlView::PanelSize(), quit)) {
      std::fprintf(stderr, "varnel: %s: the player cannot be made\n", page.c_str());
      return 1;
    }
    auto watch = watchFor(browser.Window());
    return exitCode(app.Run());
  }

  // An unregistered class is the ordinary case of a program run from where it was built or
  // unpacked; a registration that gives no control is a broken installation.
  ControlClassSource classes = ControlClasses(ownCopy, [](const Error& unloaded) {
    if (unloaded.kind != ErrorKind::NotFound)
      std::fprintf(stderr, "varnel: the registered control cannot be loaded: %s; playing with the program's own copy\n",
                   unloaded.text.c_str());
    else DebugPrint("the control is not registered (%s); the program's own copy plays\r\n", unloaded.text.c_str());
  });
  PlainContainer container(std::move(classes), options.choices);
  ParamPropertyBag::Params params;
  if (autoPlay) params.emplace_back(u"sAutoPlay", u"AUTO");
  if (!file.empty()) {
    // The window says why a file does not open, as the file dialog's choice would; the
    // terminal that started the program is told too.
    if (const Result<int> probe = ProbeRecording(file); !probe)
      std::fprintf(stderr, "varnel: %s: %s\n", file.c_str(), probe.Failure().text.c_str());
    params.emplace_back(u"sFile", ToUtf16(file));
    if (options.playFile) params.emplace_back(u"nPlay", u"1");
  }
  if (!container.Open(u"Varnel", PlayerControlView::PanelSize(), std::move(params), quit)) {
    std::fputs("varnel: the player cannot be made\n", stderr);
    return 1;
  }
  auto watch = watchFor(container.Window());
  return exitCode(app.Run());
}

}  // namespace varnel
