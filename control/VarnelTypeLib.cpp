/*
 * Builds the control's type description on the first call and returns a reference to that same
 * object on later calls.
 */
#include "control/VarnelTypeLib.h"

#include "control/VarnelIds.h"

namespace varnel {

const TypeLibDescription& VarnelTypeLibrary() {
  // The class entry names its two interfaces by the strings they are listed under, so a renamed
  // interface must be changed in both places.
  static const TypeLibDescription library{
      .name = "VARNELLib",
      .libid = LIBID_VARNELLib,
      .majorVersion = kVarnelTypeLibMajor,
      .minorVersion = kVarnelTypeLibMinor,
      .helpString = "Varnel ActiveX Control module",
      .helpFile = "Varnel.hlp",
      .flags = LIBFLAG_FCONTROL,
      .dispInterfaces =
          {
              {"_DVarnel",
               DIID__DVarnel,
               "Dispatch interface for Varnel Control",
               {{"sAutoPlay", "BSTR", kDispIdAutoPlay}}},
              {"_DVarnelEvents", DIID__DVarnelEvents, "Event interface for Varnel Control", {}},
          },
      .coClasses = {{"Varnel", CLSID_VarnelCtrl, "Varnel Control", "_DVarnel", "_DVarnelEvents"}},
  };
  return library;
}

}  // namespace varnel
