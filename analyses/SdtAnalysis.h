// SdtAnalysis: the signal detection theory analysis. A trial is a signal trial when its criterion value
// exceeds the criterion threshold and a YES judgment when its judgment value stands in the chosen
// relation to the judgment threshold; the output sheet classifies every trial (hit, miss, correct
// rejection, false alarm) and sums them up as rates, sensitivity and bias, all as live formulas; beside
// the summary it repeats the rates, d' and c corrected for rates of 0 and 1. With a participant
// variable the run writes one row per participant (and condition) instead, with the group's summary.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>
#include <string>

namespace vello {

class Workbook;
class Worksheet;

struct SdtAnalysis {
    std::optional<Variable> criterion;
    std::string criterionThreshold = "0";
    std::optional<Variable> judgment;
    // One of "=", "<=", ">=", "<", ">", "<>".
    std::string relation = "=";
    std::string judgmentThreshold = "1";
    // Optional: whose trial each row is, and in which condition (only with a participant). With a
    // participant the output is the sheet "SDT Participants  n" (SdtParticipants.h).
    std::optional<Variable> participant;
    std::optional<Variable> condition;

    // The first failed check's message (critical icon, title "Error"), or nothing.
    std::optional<Message> Validate() const;
    // Adds the sheet "SDT  n" (with a participant: "SDT Participants  n") to `dataBook` (through ExcelApp, whose active workbook it becomes), writes
    // the trial columns and the summary, and returns the sheet. Call only after Validate passed.
    std::shared_ptr<Worksheet> Build(const std::shared_ptr<Workbook>& dataBook) const;

    // The relations a YES judgment may use, in the order the dialog lists them.
    static const char* const kRelations[6];
};

} // namespace vello
