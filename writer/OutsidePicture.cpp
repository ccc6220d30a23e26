/*
 * Loads a picture encoded elsewhere from its numbered file, checks it against the size the
 * recording expects and hands back its bytes with an even length.
 */
#include "writer/OutsidePicture.h"

#include <cstdio>
#include <string>

#include "platform/File.h"
#include "platform/codec/J2KSizeMarker.h"
#include "writer/CodestreamPadding.h"

namespace varnel {

std::string PictureFilePath(const std::string& folder, int64_t index) {
  char name[32];
  // Five digits are a minimum: index 7 gives "/00007.j2k", and 100000 simply takes six.
  std::snprintf(name, sizeof name, "/%05lld.j2k", static_cast<long long>(index));
  return folder + name;
}

Result<std::vector<uint8_t>> ReadOutsidePicture(const std::string& folder, int64_t index, int width, int height) {
  const std::string path = PictureFilePath(folder, index);
  // No record holds more than 64 KB; a larger file cannot be one of its pictures.
  auto text = ReadWholeFile(path, 1 << 20);
  if (!text) return text.Failure().Prefixed(path + ": ");
  std::vector<uint8_t> codestream(text->begin(), text->end());
  J2KDeclaredSize size;
  // The declared size is read first, and padding runs only if that worked, so size is filled in
  // before it is compared below.
  if (!ReadJ2KDeclaredSize(codestream.data(), codestream.size(), size) || !MakeCodestreamLengthEven(codestream))
    return Error{ErrorKind::Malformed, path + ": not a JPEG 2000 codestream"};
  if (size.width != static_cast<uint64_t>(width) || size.height != static_cast<uint64_t>(height))
    return Error{ErrorKind::Invalid, path + ": " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                         " where the recording's picture is " + std::to_string(width) + " x " +
                                         std::to_string(height)};
  return codestream;
}

}  // namespace varnel
