#include <string_view>

#include "control/ControlPage.h"
#include "control/VarnelIds.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {

int FuzzPage(const uint8_t* data, size_t size) {
  const Result<EmbeddedObject> object =
      FindEmbeddedObject(std::string_view(reinterpret_cast<const char*>(data), size), CLSID_VarnelCtrl);
  // What the container does next with a found object: sizes and PARAMs.
  if (object) {
    size_t units = 0;
    for (const auto& [name, value] : object->params) units += name.size() + value.size();
    (void)units;
  }
  return 0;
}

}  // namespace varnel::fuzz
