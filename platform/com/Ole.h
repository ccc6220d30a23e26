#pragma once
#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// {00000118-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleClientSite{0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000011B-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleContainer{0x0000011B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000112-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleObject{0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000114-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleWindow{0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {B196B28B-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_ISpecifyPropertyPages{
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// Verbs of IOleObject::DoVerb.
inline constexpr int32_t OLEIVERB_PRIMARY = 0;
inline constexpr int32_t OLEIVERB_SHOW = -1;
inline constexpr int32_t OLEIVERB_UIACTIVATE = -4;
inline constexpr int32_t OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr int32_t OLEIVERB_PROPERTIES = -7;

// Miscellaneous status bits a control declares at registration.
inline constexpr uint32_t OLEMISC_RECOMPOSEONRESIZE = 0x1;
inline constexpr uint32_t OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr uint32_t OLEMISC_INSIDEOUT = 0x80;
inline constexpr uint32_t OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
inline constexpr uint32_t OLEMISC_SETCLIENTSITEFIRST = 0x20000;

inline constexpr uint32_t DVASPECT_CONTENT = 1;

// The container's object that holds the embedded objects (a page).
struct IOleContainer : IUnknown {
 protected:
  ~IOleContainer() = default;
};

// The place a container gives one embedded object.
struct IOleClientSite : IUnknown {
  // E_NOINTERFACE when the site belongs to no container.
  virtual HRESULT GetContainer(IOleContainer** container) = 0;

 protected:
  ~IOleClientSite() = default;
};

// An object that owns a window.
struct IOleWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;

 protected:
  ~IOleWindow() = default;
};

// An embedded object as its container drives it.
struct IOleObject : IUnknown {
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  // OLEIVERB_INPLACEACTIVATE and OLEIVERB_UIACTIVATE make the object's window
  // as a child of parent at position; OLEIVERB_PROPERTIES shows its pages.
  virtual HRESULT DoVerb(int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) = 0;
  // Destroys the object's window; the object stays until released.
  virtual HRESULT Close(uint32_t saveOption) = 0;
  virtual HRESULT GetMiscStatus(uint32_t aspect, uint32_t* status) = 0;

 protected:
  ~IOleObject() = default;
};

struct CAUUID {
  uint32_t cElems = 0;
  const GUID* pElems = nullptr;  // static storage of the object's class
};

// The property pages an object offers.
struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

}  // namespace varnel
