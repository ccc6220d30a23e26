/*
 * Forwards the player's two entry points to one function-local decoder, built on first use, with
 * the destination capacity fixed at kJ2KDestinationBytes.
 */
#include "platform/codec/J2KDecode.h"

namespace varnel {
namespace {

J2KDecoder& SharedDecoder() {
  static J2KDecoder decoder;
  return decoder;
}

}  // namespace

int J2K_Initialize() {
  SharedDecoder();
  return 1;
}

int J2K_DecodeBuf(unsigned char* source, int length, unsigned char* destination, int& width, int& height,
                  BITMAPINFO* info) {
  return SharedDecoder().DecodeBuf(source, length, destination, width, height, info, kJ2KDestinationBytes);
}

}  // namespace varnel
