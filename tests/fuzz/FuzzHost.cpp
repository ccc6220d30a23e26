/*
 * Routes the engine's pictures and blocks to the export capture while one exists, and to the
 * display's renderer otherwise. The player's renderer factory puts a CurrentCapture between engine
 * and display, so Renew and Drop switch the path without rebuilding the player. SharedHost builds
 * that player on its first call.
 */
#include "tests/fuzz/FuzzHost.h"

#include <algorithm>

#include "platform/Sleep.h"

namespace varnel::fuzz {

MultiCameraCapture& CurrentCapture::Renew() {
  // The new capture is built before the old one is destroyed; references from an earlier Renew
  // dangle afterwards.
  capture_ = std::make_unique<MultiCameraCapture>(display_);
  return *capture_;
}

bool CurrentCapture::ShowRecorderPicture(const uint8_t* record, int32_t size) {
  return capture_ ? capture_->ShowRecorderPicture(record, size)
                  : ForwardingFrameRenderer::ShowRecorderPicture(record, size);
}

bool CurrentCapture::ShowBlockStreamBlock(const uint8_t* block, int32_t size) {
  return capture_ ? capture_->ShowBlockStreamBlock(block, size)
                  : ForwardingFrameRenderer::ShowBlockStreamBlock(block, size);
}

FuzzHost::FuzzHost()
    : player({.renderer = [](DisplayFrameRenderer& display) -> std::unique_ptr<FrameRenderer> {
                return std::make_unique<CurrentCapture>(display);
              },
              // The thread handshakes poll at 1 ms instead of 50.
              .sleep = [](uint32_t ms) { Sleep(std::min<uint32_t>(ms, 1)); },
              .decodeWorkers = 0}) {
  player.Create(704, 480, kDefaultLayout, true);
}

FuzzHost& SharedHost() {
  static FuzzHost* host = new FuzzHost;  // lives as long as the process
  return *host;
}

}  // namespace varnel::fuzz
