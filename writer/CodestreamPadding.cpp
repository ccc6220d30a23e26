/*
 * Steps through the main header segment by segment and inserts a seven-byte comment segment before
 * the first tile-part, which turns an odd length even without touching picture data.
 */
#include "writer/CodestreamPadding.h"

#include <cstddef>

namespace varnel {

bool MakeCodestreamLengthEven(std::vector<uint8_t>& cs) {
  if (cs.size() < 4 || cs[0] != 0xFF || cs[1] != 0x4F) return false;
  if (cs[cs.size() - 2] != 0xFF || cs[cs.size() - 1] != 0xD9) return false;
  if (cs.size() % 2 == 0) return true;
  size_t pos = 2;
  while (pos + 4 <= cs.size()) {
    if (cs[pos] != 0xFF) return false;
    if (cs[pos + 1] == 0x90) {  // first tile-part: the main header ends here
      static constexpr uint8_t kComment[] = {0xFF, 0x64, 0x00, 0x05, 0x00, 0x01, ' '};
      cs.insert(cs.begin() + static_cast<std::ptrdiff_t>(pos), std::begin(kComment), std::end(kComment));
      return true;
    }
    const size_t length = (size_t{cs[pos + 2]} << 8) | cs[pos + 3];
    if (length < 2) return false;
    // The length field counts its own two bytes but not the marker, so length 5 moves on by 7.
    pos += 2 + length;
  }
  return false;
}

}  // namespace varnel
