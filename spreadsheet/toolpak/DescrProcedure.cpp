// The descriptive statistics procedure: reads the groups of the input range, computes each group's
// statistics and writes the two-column blocks side by side.
#include "spreadsheet/toolpak/DescrProcedure.h"

#include "core/Workbook.h"
#include "spreadsheet/toolpak/DescriptiveStatistics.h"
#include "spreadsheet/toolpak/InputBlock.h"
#include "spreadsheet/toolpak/ProcedureArguments.h"
#include "spreadsheet/toolpak/ReportWriter.h"

#include <cctype>

namespace vello::toolpak {
namespace {

const char* const kTitle = "Descriptive Statistics";

struct Group {
    std::string heading;
    std::vector<double> numbers;
};

// Collects the numbers of one group's cells (the label cell already taken off); blanks are skipped.
void collectNumbers(const ProcedureArguments& args, const std::vector<CellValue>& cells, std::size_t from,
                    std::vector<double>& numbers) {
    numbers.reserve(cells.size() - std::min(from, cells.size()));
    for (std::size_t i = from; i < cells.size(); ++i) {
        const CellValue& c = cells[i];
        if (c.isEmpty()) continue;
        if (!c.isNumber() && !c.isDate()) args.refuse("Input range contains non-numeric data.");
        numbers.push_back(c.asNumber());
    }
}

} // namespace

void runDescr(Application&, const std::vector<RunArgument>& arguments) {
    const ProcedureArguments args(kTitle, arguments);
    const std::optional<Range> input = args.range(1);
    if (!input) args.refuse("Input range must be a range reference.");

    std::optional<Range> output = args.range(2);
    if (!output && !args.isMissing(2)) args.refuse("Output range must be a range reference.");

    bool byRows = false;
    if (!args.isMissing(3)) {
        const std::optional<std::string> grouped = args.text(3);
        if (!grouped || grouped->size() != 1 || (std::toupper(static_cast<unsigned char>((*grouped)[0])) != 'C' &&
                                                 std::toupper(static_cast<unsigned char>((*grouped)[0])) != 'R'))
            args.refuse("Grouped By must be \"C\" (columns) or \"R\" (rows).");
        byRows = std::toupper(static_cast<unsigned char>((*grouped)[0])) == 'R';
    }
    const bool labels = args.flag(4, false, "Labels in First Row");
    if (!args.flag(5, false, "Summary statistics")) args.refuse("Please choose at least one output option.");
    for (int position = 6; position <= 8; ++position)
        if (!args.isMissingOrFalse(position))
            args.refuse("Confidence Level, Kth Largest and Kth Smallest are not available.");

    const InputBlock block(*input);
    const int groupCount = byRows ? block.rowCount() : block.columnCount();
    std::vector<Group> groups(groupCount);
    bool anyNumber = false;
    for (int j = 1; j <= groupCount; ++j) {
        const std::vector<CellValue> cells = byRows ? block.row(j) : block.column(j);
        Group& g = groups[j - 1];
        g.heading = (byRows ? "Row" : "Column") + std::to_string(j);
        if (labels && !cells.empty() && !cells.front().isEmpty()) g.heading = cells.front().toDisplayText();
        collectNumbers(args, cells, labels ? 1 : 0, g.numbers);
        anyNumber = anyNumber || !g.numbers.empty();
    }
    if (!anyNumber) args.refuse("Input range contains no numeric data.");
    for (int j = 1; j <= groupCount; ++j)
        if (groups[j - 1].numbers.empty())
            args.refuse(std::string("Input range ") + (byRows ? "row " : "column ") + std::to_string(j) +
                        " contains no numeric data.");

    ReportWriter writer = ReportWriter::forOutput(output, *input, kTitle);
    writer.requireRoom(15, 2 * groupCount);
    const auto& rowLabels = descriptiveStatisticLabels();
    for (int j = 1; j <= groupCount; ++j) {
        const Group& g = groups[j - 1];
        const std::array<CellValue, 13> values = computeDescriptiveStatistics(g.numbers).inReportOrder();
        writer.set(1, 2 * j - 1, CellValue::text(g.heading));
        for (int i = 0; i < 13; ++i) {
            writer.set(3 + i, 2 * j - 1, CellValue::text(rowLabels[i]));
            writer.set(3 + i, 2 * j, values[i]);
        }
    }
    writer.flush();
}

} // namespace vello::toolpak
