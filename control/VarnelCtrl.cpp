/*
 * Puts a player view into a container as an in-place control and answers the COM interfaces the
 * container drives it by. The container sets a site and loads the properties, then a show verb
 * creates the window; WM_CREATE does the real start-up: it looks for a browser, checks the start
 * paths, makes the view and opens or searches. Site and properties must therefore be in place
 * before activation. Later messages pass through ControlWindowProc to HandleMessage, and the
 * teardown is split between WM_DESTROY and WM_NCDESTROY, because the view object must outlive its
 * child window.
 */
#include "control/VarnelCtrl.h"

#include <filesystem>

#include "control/ContainerAmbients.h"
#include "control/ControlMessages.h"
#include "control/VarnelIds.h"
#include "control/VarnelPropPage.h"
#include "platform/DebugPrint.h"
#include "platform/TextUnits.h"
#include "platform/com/ServiceProvider.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {

namespace {

// The view's control id, as the framework gives the one view of a frame.
constexpr uint32_t kViewControlId = 0xE900;
constexpr std::u16string_view kAutoPlayName = u"sAutoPlay";
constexpr std::u16string_view kAuto = u"AUTO";

// Screen pixels to the extent's 0.01 mm, at the platform's 96 per inch.
int32_t PixelsToHimetric(int32_t pixels) { return static_cast<int32_t>(int64_t{pixels} * 2540 / 96); }

// Folds only A to Z, so "SAUTOPLAY" matches "sAutoPlay" while letters outside ASCII must be
// identical.
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

HRESULT VarnelCtrl::CreateInstance(ModuleLockCount& module, ControlViewFactory viewFactory, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  auto* control = new VarnelCtrl(module, std::move(viewFactory));
  HRESULT hr = control->QueryInterface(iid, object);
  // Drops the creator's own reference. After a successful query the caller's is the only one left;
  // after a failed one the count reaches zero and the control is deleted.
  control->Release();
  return hr;
}

VarnelCtrl::VarnelCtrl(ModuleLockCount& module, ControlViewFactory viewFactory)
    : module_(module), moduleHold_(module), viewFactory_(std::move(viewFactory)) {}

VarnelCtrl::~VarnelCtrl() {
  // A container that releases the control without closing it first.
  destroying_ = true;
  // DestroyWindow sends the window's last messages before it returns. With destroying_ already set
  // they are handled without a reference; taking and releasing one here would bring the count to
  // zero again and delete the control twice.
  if (window_) DestroyWindow(window_);
  hostBrowser.Reset();
  playerView = nullptr;
  browserWindow = nullptr;
  presenceEvent.Close();
}

HRESULT VarnelCtrl::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  void* found = nullptr;
  // Several bases derive from IUnknown, so a plain IUnknown query is given the same IOleObject
  // pointer each time: COM compares that pointer to tell whether two interfaces belong to one
  // object.
  if (iid == IID_IUnknown || iid == IID_IOleObject) found = static_cast<IOleObject*>(this);
  else if (iid == IID_IOleWindow) found = static_cast<IOleWindow*>(this);
  else if (iid == IID_IDispatch || iid == DIID__DVarnel) found = static_cast<IDispatch*>(this);
  else if (iid == IID_IPersistPropertyBag) found = static_cast<IPersistPropertyBag*>(this);
  else if (iid == IID_IPersistStreamInit) found = static_cast<IPersistStreamInit*>(this);
  else if (iid == IID_ISpecifyPropertyPages) found = static_cast<ISpecifyPropertyPages*>(this);
  else if (iid == IID_IObjectSafety) found = static_cast<IObjectSafety*>(&objSafe_);
  *object = found;
  // By now *object holds null, so a caller that ignores the result does not keep a stale pointer.
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

uint32_t VarnelCtrl::Release() {
  // The count is copied to a local because refs_ is gone after the delete.
  uint32_t left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

// ---- IOleObject -------------------------------------------------------------

HRESULT VarnelCtrl::SetClientSite(IOleClientSite* site) {
  clientSite_ = ComPtr<IOleClientSite>::Share(site);
  return S_OK;
}

HRESULT VarnelCtrl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = ComPtr<IOleClientSite>(clientSite_).Detach();
  // The reference of the temporary copy now belongs to the caller, who must release it;
  // clientSite_ keeps its own. Without a site the caller gets null and still S_OK.
  return S_OK;
}

HRESULT VarnelCtrl::DoVerb(int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: {
      // A site passed with the verb is taken only when none was set. It has to be stored before
      // the window is made, since OnCreate asks it for the browser and the ambient choices.
      if (site && !clientSite_) SetClientSite(site);
      HRESULT hr = CreateControlWindow(parent, position);
      if (SUCCEEDED(hr) && verb == OLEIVERB_UIACTIVATE) ActivateInPlaceWithUi();
      return hr;
    }
    case OLEIVERB_PROPERTIES: ShowPropertyPage(); return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT VarnelCtrl::Close(uint32_t) {
  // Destroying the window runs OnDestroy and the WM_NCDESTROY handling, which clears window_, so a
  // second Close does nothing. The site and the properties stay.
  if (window_) DestroyWindow(window_);
  return S_OK;
}

HRESULT VarnelCtrl::GetMiscStatus(uint32_t, uint32_t* status) {
  if (!status) return E_POINTER;
  *status = kVarnelCtrlMiscStatus;
  return S_OK;
}

HRESULT VarnelCtrl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

// ---- IDispatch --------------------------------------------------------------

HRESULT VarnelCtrl::GetIDsOfNames(const std::u16string_view* names, uint32_t count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (uint32_t i = 0; i < count; ++i) {
    // Only the member itself has a name; arguments (i > 0) have none.
    ids[i] = i == 0 && SameNameIgnoringCase(names[i], kAutoPlayName) ? kDispIdAutoPlay : DISPID_UNKNOWN;
    // The loop goes on after an unknown name so that every entry of ids is filled: "sAutoPlay"
    // followed by an argument name gives {1, DISPID_UNKNOWN} and DISP_E_UNKNOWNNAME.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT VarnelCtrl::Invoke(DISPID member, uint16_t flags, const VARIANT* args, uint32_t argCount, VARIANT* result) {
  if (member != kDispIdAutoPlay) return DISP_E_MEMBERNOTFOUND;
  // The put is tested first, so a call that carries both flags stores the value and does not read
  // it.
  if (flags & DISPATCH_PROPERTYPUT) {
    if (argCount != 1 || !args) return DISP_E_BADPARAMCOUNT;
    if (args[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    // The limit counts UTF-16 units, and a text of exactly that length is still accepted. The old
    // value stays when the new one is refused.
    if (args[0].bstrVal.size() > kMaxPropertyTextUnits) return E_INVALIDARG;
    // Kept without a change notice: a value set after the window exists
    // matters only at the next window creation.
    properties_.sAutoPlay = args[0].bstrVal;
    DebugPrint("sAutoPlay set to \"%s\"\r\n", ToUtf8(properties_.sAutoPlay).c_str());
    return S_OK;
  }
  if (flags & DISPATCH_PROPERTYGET) {
    if (argCount != 0) return DISP_E_BADPARAMCOUNT;
    if (!result) return E_POINTER;
    *result = VARIANT::String(properties_.sAutoPlay);
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- Persistence ------------------------------------------------------------

HRESULT VarnelCtrl::InitNew() {
  // Resets the start as well, so a file or choice from an earlier property bag does not reach the
  // next window.
  properties_ = {};
  start_ = {};
  dirty_ = false;
  return S_OK;
}

HRESULT VarnelCtrl::Load(IPropertyBag* bag) {
  // Both parts are read into copies and stored only once both have succeeded; a bag that fails
  // halfway leaves the control as it was.
  ControlProperties properties = properties_;
  ControlStart start = start_;
  HRESULT hr = LoadProperties(properties, bag);
  if (SUCCEEDED(hr)) hr = LoadControlStart(start, bag);
  if (FAILED(hr)) return hr;
  properties_ = std::move(properties);
  start_ = std::move(start);
  dirty_ = false;
  return hr;
}

HRESULT VarnelCtrl::Save(IPropertyBag* bag, bool clearDirty, bool) {
  HRESULT hr = SaveProperties(properties_, bag);
  // The flag is cleared only after a successful write, and only if the container asks: one that
  // saves a copy passes false.
  if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
  return hr;
}

HRESULT VarnelCtrl::Load(IStream* stream) {
  // The stream carries only the properties; start_ is left alone.
  HRESULT hr = LoadProperties(properties_, stream);
  if (SUCCEEDED(hr)) dirty_ = false;
  return hr;
}

HRESULT VarnelCtrl::Save(IStream* stream, bool clearDirty) {
  HRESULT hr = SaveProperties(properties_, stream);
  if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
  return hr;
}

HRESULT VarnelCtrl::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT VarnelCtrl::GetSizeMax(uint64_t* bytes) {
  if (!bytes) return E_POINTER;
  *bytes = StreamBytes(properties_);
  return S_OK;
}

HRESULT VarnelCtrl::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // Static because the caller gets a pointer straight into this array, which must remain valid
  // after the call. It is not the caller's to free.
  static constexpr CLSID kPages[] = {CLSID_VarnelPropPage};
  *pages = {1, kPages};
  return S_OK;
}

// ---- IObjectSafety ----------------------------------------------------------

namespace {
constexpr uint32_t kSafeOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// Asks only whether the control has the interface; the reference gained is dropped when found goes
// out of scope.
HRESULT QueryAndRelease(VarnelCtrl& control, REFIID iid) {
  ComPtr<IUnknown> found;
  return control.QueryInterface(iid, found.PutVoid());
}
}  // namespace

HRESULT VarnelCtrl::XObjSafe::GetInterfaceSafetyOptions(REFIID iid, uint32_t* supported, uint32_t* enabled) {
  if (!supported || !enabled) return E_POINTER;
  HRESULT hr = QueryAndRelease(owner_, iid);
  // Reported also for an interface the control has not: callers read them
  // before they look at the result.
  *supported = kSafeOptions;
  *enabled = kSafeOptions;
  return hr;
}

HRESULT VarnelCtrl::XObjSafe::SetInterfaceSafetyOptions(REFIID iid, uint32_t mask, uint32_t enabled) {
  if (FAILED(QueryAndRelease(owner_, iid))) return E_NOINTERFACE;
  // The mask names the options to change and enabled gives their new values. With caller = 1 and
  // data = 2, a mask of 4 fails here; mask 3 with enabled 1 fails the next test, since 3 & 1 is
  // not 3. Mask 1 with enabled 3 passes, because bits outside the mask are ignored.
  if (mask & ~kSafeOptions) return E_FAIL;
  // The control is always safe: it cannot be asked to switch a promise off.
  if ((mask & enabled) != mask) return E_FAIL;
  return S_OK;
}

// ---- The control window -----------------------------------------------------

const char16_t* VarnelCtrl::WindowClassName() { return u"VarnelCtrl"; }

HRESULT VarnelCtrl::CreateControlWindow(HWND parent, const RECT* position) {
  // A control has at most one window. Activating it again only moves that window, or leaves it in
  // place when no position is given, and parent is not looked at.
  if (window_) {
    if (position)
      MoveWindow(window_, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, true);
    return S_OK;
  }
  if (!position || !IsWindow(parent)) return E_INVALIDARG;
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = &ControlWindowProc;
  windowClass.hbrBackground = GetStockBrush(StockBrush::White);
  windowClass.lpszClassName = WindowClassName();
  RegisterClass(windowClass);  // false once registered: the class stays in use
  const int32_t width = position->right - position->left;
  const int32_t height = position->bottom - position->top;
  // The extent follows the size at creation, rounded down: 96 pixels give 2540, 250 give 6614. The
  // product is formed in 64 bits because it could overflow 32 for a very large size.
  properties_.extentX = PixelsToHimetric(width);
  properties_.extentY = PixelsToHimetric(height);
  // The last argument carries the control to WM_CREATE, which runs inside this call. When OnCreate
  // returns -1 no window comes back, and the container sees E_FAIL.
  HWND made = CreateWindowEx(0, WindowClassName(), u"", WS_CHILD | WS_VISIBLE, position->left, position->top, width,
                             height, parent, 0, kModuleInstance, this);
  return made ? S_OK : E_FAIL;
}

LRESULT VarnelCtrl::ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    auto* control = static_cast<VarnelCtrl*>(create->lpCreateParams);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(control));
    // Set here and not from the result of CreateWindowEx, because OnCreate already needs the
    // handle while that call is still running.
    control->window_ = hwnd;
    return control->OnCreate(*create);
  }
  auto* control = reinterpret_cast<VarnelCtrl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no control in the window's
  // data.
  if (!control) return DefWindowProc(hwnd, message, wParam, lParam);
  if (control->destroying_) return control->HandleMessage(message, wParam, lParam);
  // A container may let the control go from inside one of its messages (its
  // "EXIT" closing the container): the control outlives the handling.
  ComPtr<IOleObject> alive = ComPtr<IOleObject>::Share(control);
  return control->HandleMessage(message, wParam, lParam);
}

LRESULT VarnelCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept in a local because WM_NCDESTROY clears window_ and still has to pass the handle on.
  const HWND hwnd = window_;
  switch (message) {
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY:
      // The view's window, a child, is gone by now: its object can go too.
      ownedView_.reset();
      // The link is cut in both directions, so a late message cannot reach a control that may have
      // been deleted.
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (hostBrowser) ActivateInPlaceWithUi();
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PLAYER_EXIT: return OnPlayerExit();
    case WM_PLAYER_OPENED: return OnPlayerOpened(lParam);
    case WM_PAINT: OnDraw(); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void VarnelCtrl::OnDraw() {
  PAINTSTRUCT paint;
  // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(window_, &paint);
  RECT bounds;
  GetClientRect(window_, &bounds);
  FillRect(dc, bounds, GetStockBrush(StockBrush::White));
  EndPaint(window_, &paint);
}

// Goes from the site to its container, on to the container's service provider and from there to
// the browser. A missing link at any step gives an empty pointer, which the rest of the control
// takes to mean that it is not on a page.
ComPtr<IWebBrowser2> VarnelCtrl::FindBrowser() {
  ComPtr<IWebBrowser2> browser;
  if (!clientSite_) return browser;
  ComPtr<IOleContainer> container;
  if (FAILED(clientSite_->GetContainer(container.Put())) || !container) return browser;
  ComPtr<IServiceProvider> services = container.As<IServiceProvider>(IID_IServiceProvider);
  if (!services) return browser;
  if (FAILED(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.PutVoid()))) browser.Reset();
  return browser;
}

int VarnelCtrl::OnCreate(const CREATESTRUCT&) {
  hostBrowser = FindBrowser();
  HWND browserTop;
  // A browser whose window cannot be had still counts as a page: hostBrowser stays set for the
  // path check below, but the parent window is watched instead, as in a plain container.
  if (hostBrowser && SUCCEEDED(hostBrowser->get_HWND(&browserTop)) && IsWindow(browserTop)) {
    browserWindow = browserTop;
    watch_ = std::make_unique<ContainerWatch>(browserWindow, [this] { NotifyContainerMoved(); });
    SendMessage(browserWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  } else {
    watch_ = std::make_unique<ContainerWatch>(GetParent(window_), [this] { NotifyContainerMoved(); });
  }
  if (hostBrowser) {
    hostBrowser->put_AddressBar(false);
    hostBrowser->put_MenuBar(false);
    hostBrowser->put_ToolBar(0);
  }
  // A page's paths are checked only now, when the control knows for sure
  // whether it is on one.
  if (const Result<void> resolved = ResolveOnPage(start_, PageFolder()); !resolved) {
    DebugPrint("the control refuses to start: %s\r\n", resolved.Failure().text.c_str());
    // Refusing here, ahead of the presence event and the view, means that no player has been
    // announced or built yet.
    return -1;
  }
  // Held only so that others can see a player is running.
  presenceEvent = PresenceEvent(kPresenceEventName);

  // The container's choices are the person's and win over the page's.
  const ViewChoices choices = Overlay(start_.choices, ReadAmbients(clientSite_.Get()));
  ownedView_ = viewFactory_ ? viewFactory_(choices) : nullptr;
  // An empty factory and a factory that returns null both end the creation.
  if (!ownedView_) return -1;
  playerView = ownedView_.get();
  const SIZE size = playerView->InitialSize();
  // The view takes its own initial size, not that of the rectangle the container gave the control.
  if (!playerView->CreateViewWindow(window_, RECT{0, 0, size.cx, size.cy}, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                    kViewControlId)) {
    ownedView_.reset();
    // playerView only points at what ownedView_ owns, so both are cleared together; the watch is
    // already running and would otherwise call into a deleted view.
    playerView = nullptr;
    return -1;
  }
  if (hostBrowser) ActivateInPlaceWithUi();
  playerView->SetControlWindow(window_);
  playerView->OnInitialUpdate();
  // Exactly "AUTO": a page's "auto" or "AUTO " is not the recorder's setting.
  if (properties_.sAutoPlay == kAuto) playerView->AutoSearch(1);
  // Opening comes last, once the view is fully set up. A file that cannot be opened is only
  // logged, and the control still starts.
  if (!start_.file.empty() && !(start_.play ? playerView->OpenAndPlay(start_.file) : playerView->OpenFile(start_.file)))
    DebugPrint("the control cannot open %s\r\n", start_.file.c_str());
  return 0;
}

std::optional<std::string> VarnelCtrl::PageFolder() const {
  // There are three answers: nothing when off a page, an empty string on a page whose location is
  // not an absolute path, such as an http address, and otherwise the folder, so
  // "/media/disc/index.html" gives "/media/disc".
  if (!hostBrowser) return std::nullopt;
  std::u16string location;
  if (FAILED(hostBrowser->get_LocationURL(&location)) || location.empty() || location[0] != u'/') return std::string{};
  return std::filesystem::path(ToUtf8(location)).parent_path().string();
}

void VarnelCtrl::NotifyContainerMoved() {
  // The watch starts before the view exists, so a move can arrive while there is no view or no
  // view window yet.
  if (playerView && IsWindow(playerView->Window())) SendMessage(playerView->Window(), WM_CONTAINER_MOVED, 0, 0);
}

void VarnelCtrl::OnDestroy() {
  watch_.reset();  // the watched window has its previous procedure again
  // Stops further calls to the view, but its object stays in ownedView_ until WM_NCDESTROY, since
  // its child window still exists at this point.
  playerView = nullptr;
  hostBrowser.Reset();
}

LRESULT VarnelCtrl::OnPlayerExit() {
  // The close is posted, so the browser begins to shut down only after this handler has returned.
  // A plain container is told directly and may release the control during the call, which the
  // reference held by ControlWindowProc allows for.
  if (browserWindow) PostMessage(browserWindow, WM_CLOSE, 0, 0);
  else SendMessage(GetParent(window_), WM_PLAYER_EXIT, 0, 0);
  return 0;
}

LRESULT VarnelCtrl::OnPlayerOpened(LPARAM path) {
  // A browser's title is the page's business; the control keeps it empty.
  if (!browserWindow) SendMessage(GetParent(window_), WM_PLAYER_OPENED, 0, path);
  return 0;
}

// The cast picks one base, because a direct conversion to IUnknown would be ambiguous. Before
// activation window_ is null and the frame has no owner.
void VarnelCtrl::ShowPropertyPage() { ShowPropertyFrame(module_, window_, static_cast<IDispatch*>(this)); }

}  // namespace varnel
