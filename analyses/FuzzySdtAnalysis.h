// FuzzySdtAnalysis: signal detection theory for membership values between 0 and 1. The output sheet
// copies the S (signal) and R (response) memberships, derives each trial's fuzzy hit, miss, false alarm
// and correct rejection, and sums them up as rates, sensitivity and bias, all as live formulas.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>

namespace vello {

class Workbook;
class Worksheet;

struct FuzzySdtAnalysis {
    std::optional<Variable> s; // signal membership
    std::optional<Variable> r; // response membership
    // Optional: whose trial each row is; then the output is "Fuzzy SDT Participants  n"
    // (FuzzySdtParticipants.h), and S and R must have the same size.
    std::optional<Variable> participant = std::nullopt;

    // The first failed check's message (critical icon, title "Error"), or nothing. The two variables may
    // be the same and may differ in size.
    std::optional<Message> Validate() const;
    // Adds the sheet "Fuzzy SDT  n" to `dataBook` and returns it. Call only after Validate passed.
    std::shared_ptr<Worksheet> Build(const std::shared_ptr<Workbook>& dataBook) const;
};

} // namespace vello
