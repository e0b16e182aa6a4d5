// FuzzySdtParticipants: the fuzzy SDT analysis of many participants, the sheet "Fuzzy SDT Participants
// n". To the right, the trials' fuzzy hit, miss, false alarm and correct rejection as on the fuzzy SDT
// sheet; on the left one row per participant with the sums of the memberships (SUMIFS over the trials)
// and the rates, sensitivity and bias of the fuzzy SDT sheet, then the summary over participants
// (GroupSummary.h). Everything follows the data live.
#pragma once

#include "core/Message.h"

#include <memory>
#include <optional>

namespace vello {

struct FuzzySdtAnalysis;
class Workbook;
class Worksheet;

// The refusals of the participant variable; nothing when it can be used. Called by FuzzySdtAnalysis::Validate.
std::optional<Message> fuzzyParticipantsProblem(const FuzzySdtAnalysis& analysis);

// Adds "Fuzzy SDT Participants  n" to `dataBook` and returns it. Call only after Validate passed.
std::shared_ptr<Worksheet> buildFuzzySdtParticipants(const FuzzySdtAnalysis& analysis,
                                                     const std::shared_ptr<Workbook>& dataBook);

} // namespace vello
