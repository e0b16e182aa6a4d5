// vello-batch's file commands, on the spreadsheet through the host interface.
#include "app/batch/FileCommands.h"

#include "app/batch/BatchSession.h"
#include "core/CellArea.h"
#include "core/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

namespace vello::batch {

namespace {

using Use = OptionSyntax::Use;

const CommandSyntax kSheets{"sheets", {}, false};
const CommandSyntax kRecalc{"recalc", {}};
const CommandSyntax kValues{"values", {{"sheet", "NAME", Use::Optional}, {"range", "A1:L10", Use::Optional}}, false};
const CommandSyntax kFormulas{"formulas", kValues.options, false};

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string valueText(const CellValue& v) {
    switch (v.kind()) {
    case CellValue::Kind::Number: return shortestNumberText(v.asNumber());
    case CellValue::Kind::Empty: return {};
    default: return v.toDisplayText();
    }
}

// The area to print: --range, whose whole rows and columns stop at the last cell in use, or the used area.
std::optional<CellArea> printedArea(Worksheet& sheet, const std::optional<std::string>& range) {
    const std::optional<CellArea> used = sheet.usedArea();
    if (!range) return used;
    auto area = parseAreaAddress(*range);
    if (!area) throw UsageError("\"" + *range + "\" is not a range such as A1:L10.");
    if (used) {
        area->lastRow = std::min(area->lastRow, std::max(used->lastRow, area->firstRow));
        area->lastColumn = std::min(area->lastColumn, std::max(used->lastColumn, area->firstColumn));
    }
    return area;
}

int printSheet(const CommandSyntax& syntax, const std::vector<std::string>& words, bool formulas) {
    return runCommand(syntax, words, [formulas](const Arguments& a) {
        Session session(a.input);
        session.app().calculate();
        std::shared_ptr<Worksheet> sheet = session.worksheet(a.value("sheet"));
        const std::optional<CellArea> area = printedArea(*sheet, a.value("range"));
        if (!area) return kDone;
        std::string line;
        for (int r = area->firstRow; r <= area->lastRow; ++r) {
            std::vector<CellValue> values = sheet->values({r, area->firstColumn, r, area->lastColumn});
            line.clear();
            for (int c = area->firstColumn; c <= area->lastColumn; ++c) {
                if (c > area->firstColumn) line += ',';
                const CellValue& v = values[static_cast<size_t>(c - area->firstColumn)];
                line += csvField(formulas && sheet->hasFormula(r, c) ? sheet->formula(r, c) : valueText(v));
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
        return kDone;
    });
}

} // namespace

int runSheetsCommand(const std::vector<std::string>& words) {
    return runCommand(kSheets, words, [](const Arguments& a) {
        Session session(a.input);
        const Workbook& book = *session.book();
        for (int i = 1; i <= book.sheetCount(); ++i) std::cout << book.sheet(i)->name() << "\n";
        return kDone;
    });
}

int runRecalcCommand(const std::vector<std::string>& words) {
    return runCommand(kRecalc, words, [](const Arguments& a) {
        Session session(a.input);
        session.app().calculate();
        session.save(a.output);
        return kDone;
    });
}

int runValuesCommand(const std::vector<std::string>& words) { return printSheet(kValues, words, false); }

int runFormulasCommand(const std::vector<std::string>& words) { return printSheet(kFormulas, words, true); }

std::vector<Command> fileCommands() {
    return {{kSheets, runSheetsCommand},
            {kRecalc, runRecalcCommand},
            {kValues, runValuesCommand},
            {kFormulas, runFormulasCommand}};
}

} // namespace vello::batch
