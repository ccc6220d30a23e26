/*
 * Stamps a filled slot with its record's origin before the display can see it.
 */
#include "playback/LoadHandOver.h"

#include <utility>

namespace varnel {

void LoadHandOver::HandOver(int slotIndex, int fileIndex, uint32_t offset) {
  FrameSlot& slot = pipeline_.Slot(slotIndex);
  slot.fileIndex = fileIndex;
  slot.offset = offset;
  slot.fillPanesAfter = std::exchange(fillPanesAtNext_, false);
  // Told before publishing, while the display cannot yet take or reset the slot.
  if (observer_) observer_->OnHandOver(slot, fileIndex, offset);
  pipeline_.MarkFilled(slotIndex);
  displayEvent_.Set();
}

}  // namespace varnel
