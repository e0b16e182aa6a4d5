// SkillScoreAnalysis: rates a judgment against a criterion by comparing the judgment's mean squared error
// with that of a reference that always predicts the criterion's mean. The output sheet "Skill Score  n"
// copies both variables as live references, squares the errors row by row (SEy, SEr) and sums them up as
// MSEy, MSEr and SS = 1 - MSEy/MSEr.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>

namespace vello {

class Workbook;
class Worksheet;

struct SkillScoreAnalysis {
    std::optional<Variable> judgment;
    std::optional<Variable> criterion;

    // The first failed check's message (critical icon, title "Error"), or nothing.
    std::optional<Message> Validate() const;
    // Adds the sheet and returns it. Call only after Validate passed.
    std::shared_ptr<Worksheet> Build(const std::shared_ptr<Workbook>& dataBook) const;
};

} // namespace vello
