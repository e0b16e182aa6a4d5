// Resolving and reading chart series references.
#include "core/ChartValuesReader.h"

#include "core/NumberFormat.h"
#include "core/Sheet.h"
#include "core/Workbook.h"

namespace vello {

std::optional<SheetReference> parseSheetReference(std::string_view text) {
    std::size_t bang = std::string_view::npos;
    std::string name;
    if (!text.empty() && text.front() == '\'') {
        std::size_t i = 1;
        for (; i < text.size(); ++i) {
            if (text[i] != '\'') {
                name += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == '\'') {
                name += '\'';
                ++i;
            } else {
                break;
            }
        }
        if (i >= text.size() || i + 1 >= text.size() || text[i + 1] != '!') return std::nullopt;
        bang = i + 1;
    } else {
        bang = text.find('!');
        if (bang == std::string_view::npos || bang == 0) return std::nullopt;
        name = std::string(text.substr(0, bang));
    }
    std::optional<CellArea> area = parseAreaAddress(text.substr(bang + 1));
    if (!area || name.empty()) return std::nullopt;
    // A series is one row or one column; a whole column of a million cells is no series either.
    if (area->rowCount() > 1 && area->columnCount() > 1) return std::nullopt;
    if (area->cellCount() > kMaxRows / 16) return std::nullopt;
    return SheetReference{std::move(name), *area};
}

namespace {

std::optional<std::vector<CellValue>> cellsOf(const Workbook& book, const std::string& reference) {
    std::optional<SheetReference> ref = parseSheetReference(reference);
    if (!ref) return std::nullopt;
    std::shared_ptr<Worksheet> sheet = book.worksheet(ref->sheetName);
    if (!sheet) return std::nullopt;
    return sheet->values(ref->area);
}

} // namespace

std::vector<std::optional<double>> readChartValues(const Workbook& book, const std::string& reference) {
    std::vector<std::optional<double>> out;
    if (std::optional<std::vector<CellValue>> cells = cellsOf(book, reference)) {
        out.reserve(cells->size());
        for (const CellValue& c : *cells) out.push_back(c.isNumber() || c.isDate() ? std::optional<double>(c.asNumber()) : std::nullopt);
    }
    return out;
}

std::vector<std::string> readChartLabels(const Workbook& book, const std::string& reference) {
    std::vector<std::string> out;
    std::optional<SheetReference> ref = parseSheetReference(reference);
    if (!ref) return out;
    std::shared_ptr<Worksheet> sheet = book.worksheet(ref->sheetName);
    if (!sheet) return out;
    const std::vector<CellValue> cells = sheet->values(ref->area);
    out.reserve(cells.size());
    // A number shows as its cell's format shows it ("-1.61" for -1.6086864 in a 0.00 cell).
    const bool column = ref->area.columnCount() == 1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CellValue& c = cells[i];
        std::optional<std::string> shown;
        if (c.isNumber() || c.isDate()) {
            const int row = ref->area.firstRow + (column ? static_cast<int>(i) : 0);
            const int col = ref->area.firstColumn + (column ? 0 : static_cast<int>(i));
            const std::string code = sheet->format(row, col).numberFormat;
            if (!code.empty() && code != "General") shown = formatNumber(c.asNumber(), code);
        }
        out.push_back(shown ? *shown : c.toDisplayText());
    }
    return out;
}

} // namespace vello
