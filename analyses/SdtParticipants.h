// SdtParticipants: the SDT analysis of many participants, the sheet "SDT Participants  n". One row per
// participant (with a condition: per condition and participant, condition by condition) counts the
// participant's signal and noise trials, hits, misses, false alarms and correct rejections with COUNTIFS
// over the data, and gives the rates, d', c and beta, and d' and c with the log-linear correction
// (Hautus 1995: 0.5 added to each count, 1 to each number of trials). Below the table the summary over
// participants (GroupSummary.h), per condition; with a condition of two levels also the paired
// differences of the corrected d' and c, tested against 0. Everything follows the data live.
#pragma once

#include "core/Message.h"

#include <memory>
#include <optional>

namespace vello {

struct SdtAnalysis;
class Workbook;
class Worksheet;

// The refusals of the participant and condition variables; nothing when they can be used. Called by
// SdtAnalysis::Validate after its own checks.
std::optional<Message> participantsProblem(const SdtAnalysis& analysis);

// Adds "SDT Participants  n" to `dataBook` and returns it. Call only after Validate passed.
std::shared_ptr<Worksheet> buildSdtParticipants(const SdtAnalysis& analysis, const std::shared_ptr<Workbook>& dataBook);

// The table's column headers without a condition, left to right.
extern const char* const kSdtParticipantHeaders[14];

} // namespace vello
