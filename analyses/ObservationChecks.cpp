// ObservationChecks: the first misread cell of a variable, read in blocks, and the message naming it.
#include "analyses/ObservationChecks.h"

#include "core/CellArea.h"
#include "core/NumericText.h"
#include "core/Sheet.h"

#include <algorithm>

namespace vello {

namespace {

constexpr std::int32_t kBlockRows = 65536;
// Long texts are cut in the message, so that one cell cannot make the message box fill the screen.
constexpr std::size_t kShownTextLength = 40;

std::string shownText(const std::string& text) {
    if (text.size() <= kShownTextLength) return text;
    std::size_t cut = kShownTextLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // keep UTF-8 whole
    return text.substr(0, cut) + "...";
}

std::string whatCellHolds(const CellValue& v) {
    switch (v.kind()) {
    case CellValue::Kind::Boolean: return std::string("the Boolean value ") + (v.asBoolean() ? "TRUE" : "FALSE");
    case CellValue::Kind::Text:
        if (parseNumericText(v.asText())) return "the text \"" + shownText(v.asText()) + "\" (a number stored as text)";
        return "the text \"" + shownText(v.asText()) + "\"";
    case CellValue::Kind::Error: return "the error value " + v.toDisplayText();
    case CellValue::Kind::Date: return "a date";
    case CellValue::Kind::Empty:
    case CellValue::Kind::Number: break;
    }
    return "a value";
}

bool accepted(const CellValue& v, AlsoAccepted also) {
    return v.isNumber() || v.isEmpty() || (v.isDate() && also == AlsoAccepted::Dates);
}

} // namespace

std::optional<std::string> noObservationsProblem(const Variable& variable, const std::string& subject) {
    if (variable.GetDataSize() > 0) return std::nullopt;
    return subject + " " + variable.GetName() + " has no observations: nothing stands below its name in cell " +
           cellAddress(1, variable.GetColumn(), false) + ".";
}

std::optional<std::string> nonNumberProblem(const Variable& variable, const std::string& subject, AlsoAccepted also,
                                            const std::string& need) {
    const std::int32_t lastRow = variable.GetDataSize() + 1;
    const int column = variable.GetColumn();
    for (std::int32_t first = 2; first <= lastRow; first += kBlockRows) {
        const std::int32_t last = std::min<std::int64_t>(static_cast<std::int64_t>(first) + kBlockRows - 1, lastRow);
        const std::vector<CellValue> cells = variable.GetSheet()->values(CellArea{first, column, last, column});
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (accepted(cells[i], also)) continue;
            const int row = first + static_cast<int>(i);
            return subject + " " + variable.GetName() + " holds " + whatCellHolds(cells[i]) + " in cell " +
                   cellAddress(row, column, false) + ", " + need + ".";
        }
    }
    return std::nullopt;
}

std::optional<std::string> gapProblem(const Variable& variable, const std::string& subject) {
    const std::int64_t blank = static_cast<std::int64_t>(variable.GetDataSize()) + 2;
    if (blank >= kMaxRows) return std::nullopt;
    const int column = variable.GetColumn();
    const Worksheet& sheet = *variable.GetSheet();
    if (!sheet.value(static_cast<int>(blank), column).isEmpty()) return std::nullopt;
    // Ctrl+Down from a blank cell stops at the next filled one, or at the sheet's last row.
    const CellRef next = sheet.end({static_cast<int>(blank), column}, xl::Down);
    if (next.row == kMaxRows && sheet.value(next.row, column).isEmpty()) return std::nullopt;
    return subject + " " + variable.GetName() + " has a blank cell in " + cellAddress(static_cast<int>(blank), column, false) +
           " and more data below it, from cell " + cellAddress(next.row, column, false) +
           ": its observations end at the first blank cell, so fill that cell or remove the gap.";
}

std::optional<std::string> observationsProblem(const Variable& variable, const std::string& subject,
                                               AlsoAccepted also) {
    if (auto m = noObservationsProblem(variable, subject)) return m;
    return nonNumberProblem(variable, subject, also);
}

} // namespace vello
