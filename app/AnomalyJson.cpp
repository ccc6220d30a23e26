/*
 * Runs one finder over all the records of the set, then writes what it collected as a JSON array
 * in the order found, each entry with the members its kind has.
 */
#include "app/AnomalyJson.h"

#include "backup/RecordAnomalies.h"
#include "export/ExportRecord.h"
#include "records/RecTimeText.h"

namespace varnel {

std::string AnomaliesJson(const EngineState& engine) {
  AnomalyFinder finder;
  WalkSetRecords(engine.set, engine.cameraCount, finder);
  std::string out = "[";
  for (const Anomaly& a : finder.Found()) {
    if (out.size() > 1) out += ", ";
    out += "{\"kind\": \"" + std::string(AnomalyKindName(a.kind)) + "\"";
    // Path and reason are free text and go through JsonQuoted; this entry has no file or offset,
    // so it closes its own brace.
    if (a.kind == AnomalyKind::NotOpened) {
      out += ", \"path\": " + JsonQuoted(a.path) + ", \"reason\": " + JsonQuoted(a.reason) + "}";
      continue;
    }
    out += ", \"file\": " + std::to_string(a.file) + ", \"offset\": " + std::to_string(a.offset);
    if (a.kind == AnomalyKind::CutShort) {
      out += ", \"bytes\": " + std::to_string(a.bytes) + ", \"held\": " + std::to_string(a.held);
    } else if (a.kind == AnomalyKind::Damaged) {
      out += ", \"bytes\": " + std::to_string(a.bytes);
    } else {
      // Cameras count from 0 inside and from 1 in the output: camera 2 prints as 3.
      if (a.camera >= 0) out += ", \"camera\": " + std::to_string(a.camera + 1);
      out += ", \"before\": \"" + FormatRecTime(a.before) + "\", \"at\": \"" + FormatRecTime(a.at) +
             "\", \"deltaMs\": " + std::to_string(a.deltaMs);
    }
    out += "}";
  }
  return out + "]";
}

}  // namespace varnel
