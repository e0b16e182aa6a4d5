// RocParticipants: the ROC analysis of many participants, the sheet "ROC Participants  n". One row per
// participant: the signal and noise trials and the area under the participant's empirical ROC by
// trapezoids, live (COUNTIFS of the hits and false alarms at every rating level, in a block to the
// right), and the maximum-likelihood binormal fit of the participant's rating categories (Az, a, b) as
// fixed values, or why there is none. Below, the summary over participants (GroupSummary.h), the areas
// tested against 0.5.
#pragma once

#include "core/Message.h"

#include <memory>
#include <optional>

namespace vello {

struct RocAnalysis;
class Workbook;
class Worksheet;

// The refusals of the participant variable; nothing when it can be used. Called by RocAnalysis::Validate.
std::optional<Message> rocParticipantsProblem(const RocAnalysis& analysis);

// Adds "ROC Participants  n" to `dataBook` and returns it. Call only after Validate passed.
std::shared_ptr<Worksheet> buildRocParticipants(const RocAnalysis& analysis, const std::shared_ptr<Workbook>& dataBook);

} // namespace vello
