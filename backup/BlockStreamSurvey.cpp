/*
 * Walks a block-stream file header by header and lists each block's offset, time and channels.
 * Each channel with data in a block also adds that block's time to a CoverageBuilder, whose rows
 * are taken once the walk ends. FirstBlockAtOrAfter then searches the collected list from its
 * start.
 */
#include "backup/BlockStreamSurvey.h"

#include "platform/File.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

BlockStreamSurvey SurveyBlockStream(const std::string& path, uint32_t first, uint32_t last,
                                    const std::atomic<bool>* stop, const SurveyProgress& progress) {
  BlockStreamSurvey survey;
  Result<File> file = File::Open(path, true, false);
  if (!file) return survey;
  CoverageBuilder coverage;
  const uint64_t size = file->Size().ValueOr(0);
  uint64_t at = first / 512 * 512;
  uint8_t block[512];
  for (uint32_t seen = 0; at <= last && at + 512 <= size; ++seen) {
    // A stopped survey keeps the blocks met so far but has no coverage rows.
    if (stop && stop->load()) return survey;
    if (progress && seen % 256 == 0) progress(at - first, last >= first ? uint64_t{last} - first + 1 : 1);
    if (file->ReadAt(at, block, sizeof block) != static_cast<long>(sizeof block)) break;
    if (!IsRvdeMagic(block)) {
      at += 512;
      continue;
    }
    const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(block);
    SurveyedBlock found;
    found.offset = static_cast<uint32_t>(at);
    found.time = CalendarSeconds(RecTimeOf(header));
    uint64_t data = 0;
    for (int c = 0; c < kRvdeChannels; ++c) {
      data += header.channelBlockCount[c];
      if (header.channelBlockCount[c] == 0) continue;
      found.channels |= static_cast<uint8_t>(1u << c);
      coverage.AddPicture(c, found.time);
    }
    survey.blocks.push_back(found);
    // Counts of 3 and 2 on two channels make 5 data blocks, so the next header is looked for 3072
    // bytes on.
    at += 512 + data * 512;
  }
  survey.coverage = coverage.Rows();
  survey.complete = true;
  if (progress) progress(1, 1);
  return survey;
}

const SurveyedBlock* FirstBlockAtOrAfter(const BlockStreamSurvey& survey, int64_t wanted, uint32_t cameras) {
  // The list is in file order, so after a clock set back the first match need not be the earliest
  // time.
  for (const SurveyedBlock& b : survey.blocks)
    if (b.time >= wanted && (b.channels & cameras) != 0) return &b;
  return nullptr;
}

}  // namespace varnel
