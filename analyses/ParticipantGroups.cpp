// ParticipantGroups: the checks of an ID variable and the grouping of the rows.
#include "analyses/ParticipantGroups.h"

#include "core/CellArea.h"
#include "core/NumericText.h"
#include "core/Sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace vello {

namespace {

std::string fifteenDigits(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
}

// The key under which COUNTIFS's equality criterion "="&id finds the same cells: a number (or a text
// reading as one) by its value, other text upper-cased.
std::string keyOf(const CellValue& v) {
    if (v.isNumber() || v.isDate()) return "n" + fifteenDigits(v.asNumber());
    const std::string& text = v.asText();
    if (std::optional<double> x = parseNumericText(text)) return "n" + fifteenDigits(*x);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "t" + upper;
}

std::string where(const Variable& v, int row) {
    return quotedSheetName(v.GetSheet()->name()) + "!" + cellAddress(row, v.GetColumn(), false);
}

} // namespace

std::vector<CellValue> observationCells(const Variable& v) {
    if (v.GetDataSize() == 0) return {};
    return v.GetSheet()->values(CellArea{2, v.GetColumn(), v.GetDataSize() + 1, v.GetColumn()});
}

std::string listedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string idText(const CellValue& id) { return id.isNumber() ? fifteenDigits(id.asNumber()) : id.toDisplayText(); }

std::pair<std::size_t, std::size_t> ParticipantGrouping::levelGroups(std::size_t level) const {
    std::size_t first = 0;
    while (first < groups.size() && groups[first].levelIndex < level) ++first;
    std::size_t last = first;
    while (last < groups.size() && groups[last].levelIndex == level) ++last;
    return {first, last};
}

std::optional<std::string> idVariableProblem(const Variable& ids, const std::string& subject,
                                             const std::string& dataSubject, const Variable& data) {
    const std::string named = subject + " " + ids.GetName();
    if (ids.GetDataSize() != data.GetDataSize()) {
        const std::string sizes = named + " has " + std::to_string(ids.GetDataSize()) + " values and " + dataSubject +
                                  " " + data.GetName() + " " + std::to_string(data.GetDataSize());
        const std::string cell = where(ids, ids.GetDataSize() + (ids.GetDataSize() < data.GetDataSize() ? 2 : 1));
        if (ids.GetDataSize() < data.GetDataSize())
            return sizes + ": the first trial without an ID is at " + cell + ".";
        return sizes + ": its values run on past the data, to " + cell + ".";
    }
    const std::vector<CellValue> cells = observationCells(ids);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CellValue& c = cells[i];
        const std::string at = where(ids, static_cast<int>(i) + 2);
        if (c.isEmpty() || (c.isText() && c.asText().find_first_not_of(" \t") == std::string::npos))
            return named + " has a blank cell at " + at + "; every trial needs the ID it belongs to.";
        if (c.isBoolean() || c.isError())
            return named + " holds " + c.toDisplayText() + " at " + at + "; an ID must be a number or a text.";
        if (c.isText() && c.asText().find_first_of("*?~") != std::string::npos)
            return named + " holds the ID " + c.asText() + " at " + at +
                   "; an ID may not contain *, ? or ~, which the counting formulas read as patterns.";
        if (c.isText() && !c.asText().empty() && std::string("=<>").find(c.asText().front()) != std::string::npos)
            return named + " holds the ID " + c.asText() + " at " + at +
                   "; an ID may not start with =, < or >, which the counting formulas read as comparisons.";
        if ((c.isNumber() || c.isDate()) && std::stod(fifteenDigits(c.asNumber())) != c.asNumber())
            return named + " holds the number " + c.toDisplayText() + " at " + at +
                   ", which has more than 15 significant digits; the counting formulas would round it.";
    }
    return std::nullopt;
}

ParticipantGrouping groupParticipants(const Variable& participant, const Variable* condition) {
    ParticipantGrouping g;
    const std::vector<CellValue> ids = observationCells(participant);
    const std::vector<CellValue> levels = condition ? observationCells(*condition) : std::vector<CellValue>{};
    std::unordered_map<std::string, std::size_t> participantIndex, levelIndex;
    std::vector<std::size_t> whoOf(ids.size()), levelOf(ids.size(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto [p, newParticipant] = participantIndex.emplace(keyOf(ids[i]), g.participants.size());
        if (newParticipant) g.participants.push_back(ids[i]);
        whoOf[i] = p->second;
        if (condition) {
            auto [l, newLevel] = levelIndex.emplace(keyOf(levels[i]), g.levels.size());
            if (newLevel) g.levels.push_back(levels[i]);
            levelOf[i] = l->second;
        }
    }
    const std::size_t levelCount = std::max<std::size_t>(1, g.levels.size());
    std::vector<std::vector<int>> rows(levelCount * g.participants.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        rows[levelOf[i] * g.participants.size() + whoOf[i]].push_back(static_cast<int>(i));
    for (std::size_t l = 0; l < levelCount; ++l)
        for (std::size_t p = 0; p < g.participants.size(); ++p) {
            std::vector<int>& r = rows[l * g.participants.size() + p];
            if (r.empty()) continue;
            g.groups.push_back({g.participants[p], condition ? g.levels[l] : CellValue(), p, l, std::move(r)});
        }
    return g;
}

} // namespace vello
