/*
 * Serves the module's strings as views of literals, which stay valid while the module is loaded.
 */
#include "control/ModuleResources.h"

namespace varnel {

std::u16string_view LoadModuleString(uint32_t id) {
  switch (id) {
    case IDS_VARNEL: return u"WebVarnel Control";
    case IDS_VARNEL_PPG: return u"WebVarnel Property Page";
    case IDS_VARNEL_PPG_CAPTION: return u"General";
    default: return {};
  }
}

}  // namespace varnel
