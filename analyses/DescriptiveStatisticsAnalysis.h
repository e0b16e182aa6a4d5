// DescriptiveStatisticsAnalysis: the descriptive statistics report of the analysis add-in for any number
// of variables. The variables are gathered side by side on a temporary sheet, the add-in's "Descr"
// writes its table to a new sheet, which gets the name "DescriptiveStatistics n", the variables' names
// over their blocks and a line after each block; the temporary sheet is removed.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>
#include <vector>

namespace vello {

class Workbook;
class Worksheet;

struct DescriptiveStatisticsAnalysis {
    // The selected variables in list order.
    std::vector<Variable> variables;

    // Nothing is ever refused with a message: an empty selection simply builds nothing.
    std::optional<Message> Validate() const { return std::nullopt; }
    // Returns the report sheet, or null (and changes nothing) when no variable is selected. When a step
    // fails, the temporary sheet is removed before the error goes on to the caller.
    std::shared_ptr<Worksheet> Build(const std::shared_ptr<Workbook>& dataBook) const;
};

} // namespace vello
