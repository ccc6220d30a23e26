#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/SetRecordWalk.h"
#include "records/RecTime.h"

namespace varnel {

// What an examiner is warned of: the recorder's clock is evidence too.
enum class AnomalyKind {
  ClockBack,     // a camera's picture stamped earlier than its picture before
  PartJump,      // a part that does not start where the previous one ended
  FieldCounter,  // the field counter and the stamped time disagree
  Damaged,       // blocks passed over: no valid record starts there
  NotOpened,     // a file of the recording's name that is not in the set
  CutShort,      // the file ends inside a record after its last one
};
const char* AnomalyKindName(AnomalyKind kind);

struct Anomaly {
  AnomalyKind kind = AnomalyKind::Damaged;
  int file = 0;
  uint32_t offset = 0;  // of the record it was seen at, or of the damaged run
  int camera = -1;      // 0-based, ClockBack only
  // The times on each side; of a damaged run, the pictures before and after
  // it (zero where it begins or ends the set).
  RecTime before{}, at{};
  int64_t deltaMs = 0;       // stamped minus counted (FieldCounter), stamped step (others)
  uint32_t bytes = 0;        // Damaged: the run's length; CutShort: the record's
  uint32_t held = 0;         // CutShort: the bytes of the record the file holds
  std::string path, reason;  // NotOpened (file is -1)
};

// One line of words for an examiner: kind, where, and what was seen.
std::string DescribeAnomaly(const Anomaly& anomaly);

// Collects the anomalies of one walk over a set, in recording order.
class AnomalyFinder : public SetRecordVisitor {
 public:
  // The stamps are whole seconds, so counter and clock may differ by almost
  // a second without fault; more than this beyond that is reported.
  static constexpr int64_t kFieldToleranceMs = 1000;

  bool OnRecord(const SetRecord& record) override;
  void OnDamaged(int file, uint32_t offset, uint32_t bytes) override;
  void OnLeftOut(const LeftOutFile& file) override;
  void OnCutShort(int file, uint32_t offset, uint32_t bytes, uint32_t held) override;
  const std::vector<Anomaly>& Found() const { return found_; }

 private:
  struct CameraClock {
    bool seen = false;
    RecTime last{};
  };
  std::vector<Anomaly> found_;
  CameraClock cameras_[32];
  int file_ = -1;
  bool havePicture_ = false;
  // Damaged runs found since the last picture, which gives them their end.
  size_t openDamage_ = 0;
  RecTime lastTime_{};
  uint32_t lastCounter_ = 0;
  // Where counting restarted: its stamped time and the milliseconds counted since.
  int64_t anchorValue_ = 0;
  int64_t countedMs_ = 0;
};

}  // namespace varnel
