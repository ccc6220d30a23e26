#include "playback/LoadHandOver.h"

namespace varnel {

void LoadHandOver::HandOver(int slotIndex, int fileIndex, uint32_t offset) {
  if (observer_) observer_->OnHandOver(pipeline_.Slot(slotIndex), fileIndex, offset);
  pipeline_.MarkFilled(slotIndex);
  displayEvent_.Set();
}

}  // namespace varnel
