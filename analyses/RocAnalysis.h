// RocAnalysis: the ROC analysis of rating judgments. A trial is a signal trial when its criterion value
// exceeds the criterion threshold (as in the SDT analysis); the rating variable holds a confidence rating
// per trial. The output sheet "ROC  n" counts hits and false alarms at every rating level, strictest
// first, with their rates and normal deviates, and sums them up as the area under the empirical ROC with
// its standard error and the least-squares binormal line, all as live formulas; beside them stand the
// maximum-likelihood binormal fit as fixed values, and the ROC chart.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vello {

class Workbook;
class Worksheet;

struct RocAnalysis {
    std::optional<Variable> criterion;
    std::string criterionThreshold = "0";
    std::optional<Variable> rating;
    // Higher ratings speak for a signal unless this is set.
    bool lowerMeansSignal = false;
    // Optional: whose trial each row is; then the output is "ROC Participants  n" (RocParticipants.h).
    std::optional<Variable> participant;

    // The most rating levels the table holds: each level counts every trial, so the cost of the sheet
    // grows with trials times levels.
    static constexpr int kMaxLevels = 1000;

    // The first failed check's message (critical icon, title "Error"), or nothing.
    std::optional<Message> Validate() const;
    // Adds the sheet "ROC  n" with its chart to `dataBook` and returns it. Call only after Validate passed.
    std::shared_ptr<Worksheet> Build(const std::shared_ptr<Workbook>& dataBook) const;

private:
    std::vector<double> ratingValues() const;
};

} // namespace vello
