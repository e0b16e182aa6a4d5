// Functions about references: CHOOSE, ROWS, COLUMNS, ROW, COLUMN, OFFSET and INDIRECT (which return
// references, so that SUM(OFFSET(...)) and ROW(INDIRECT(...)) work), ADDRESS and TRANSPOSE.
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <cctype>

namespace vello::engine {

namespace {

// "R1C1", "R[-1]C[2]", "RC", "R2" (a whole row), "C3" (a whole column), and two such joined by ":",
// relative parts counted from the formula's cell.
std::optional<CellArea> parseR1C1(std::string_view text, int originRow, int originColumn) {
    auto part = [&](std::string_view& s, char letter, int origin, int& value, bool& present) {
        present = false;
        if (s.empty() || std::toupper(static_cast<unsigned char>(s[0])) != letter) return true;
        present = true;
        s.remove_prefix(1);
        bool relative = !s.empty() && s[0] == '[';
        if (relative) s.remove_prefix(1);
        size_t n = 0;
        bool negative = n < s.size() && s[n] == '-' && relative;
        if (negative) ++n;
        size_t digitsStart = n;
        while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
        if (n - digitsStart > 7) return false;
        long offset = n > digitsStart ? std::stol(std::string(s.substr(digitsStart, n - digitsStart))) : 0;
        if (negative) offset = -offset;
        s.remove_prefix(n);
        if (relative) {
            if (s.empty() || s[0] != ']' || n == digitsStart) return false;
            s.remove_prefix(1);
            value = origin + static_cast<int>(offset);
        } else {
            value = n > digitsStart ? static_cast<int>(offset) : origin; // "R" alone is this row
        }
        return true;
    };
    auto end = [&](std::string_view s, CellArea& area, bool first) {
        int row = 0, column = 0;
        bool hasRow = false, hasColumn = false;
        if (!part(s, 'R', originRow, row, hasRow) || !part(s, 'C', originColumn, column, hasColumn) || !s.empty())
            return false;
        if (!hasRow && !hasColumn) return false;
        int r1 = hasRow ? row : (first ? 1 : kMaxRows), c1 = hasColumn ? column : (first ? 1 : kMaxColumns);
        if (first) {
            area.firstRow = r1;
            area.firstColumn = c1;
            area.lastRow = hasRow ? row : kMaxRows;
            area.lastColumn = hasColumn ? column : kMaxColumns;
        } else {
            area.lastRow = r1;
            area.lastColumn = c1;
        }
        return true;
    };
    CellArea area;
    size_t colon = text.find(':');
    if (!end(text.substr(0, colon), area, true)) return std::nullopt;
    if (colon != std::string_view::npos && !end(text.substr(colon + 1), area, false)) return std::nullopt;
    if (area.firstRow > area.lastRow) std::swap(area.firstRow, area.lastRow);
    if (area.firstColumn > area.lastColumn) std::swap(area.firstColumn, area.lastColumn);
    if (!area.isValid()) return std::nullopt;
    return area;
}

// Splits "'My sheet'!A1" into the sheet name (unquoted; empty without one) and the address.
bool splitSheet(std::string_view text, std::string& sheet, std::string_view& address) {
    size_t bang = text.rfind('!');
    if (bang == std::string_view::npos) {
        address = text;
        return true;
    }
    std::string_view name = text.substr(0, bang);
    address = text.substr(bang + 1);
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
        name = name.substr(1, name.size() - 2);
        for (size_t i = 0; i < name.size(); ++i) {
            sheet += name[i];
            if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'') ++i;
        }
    } else {
        sheet = std::string(name);
    }
    return !sheet.empty();
}

EvalValue numbering(const FunctionContext& ctx, std::span<const EvalValue> args, bool rows) {
    if (args.empty() || args[0].isMissing()) return EvalValue::makeNumber(rows ? ctx.originRow() : ctx.originColumn());
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    const CellArea& a = ref.area;
    int first = rows ? a.firstRow : a.firstColumn;
    int count = rows ? a.rowCount() : a.columnCount();
    if (count == 1) return EvalValue::makeNumber(first);
    auto m = std::make_shared<Matrix>(rows ? count : 1, rows ? 1 : count);
    for (int i = 0; i < count; ++i) m->cells[static_cast<size_t>(i)] = EvalValue::makeNumber(first + i);
    return EvalValue::makeArray(std::move(m));
}

EvalValue extent(const EvalValue& v, bool rows) {
    if (v.isError()) return v;
    if (v.isRef() && !v.sheet) return EvalValue::makeError(ErrorCode::Ref);
    if (!v.isRef() && !v.isArray()) return valueError();
    auto [r, c] = dimensions(v);
    return EvalValue::makeNumber(rows ? r : c);
}

} // namespace

EvalValue fnChoose(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue index = numberArgument(ctx, args[0]);
    if (index.isError()) return index;
    double i = std::trunc(index.number);
    if (i < 1 || i >= static_cast<double>(args.size())) return valueError();
    return chosenArgument(args[static_cast<size_t>(i)]);
}

EvalValue fnRows(FunctionContext&, std::span<const EvalValue> args) { return extent(args[0], true); }

EvalValue fnColumns(FunctionContext&, std::span<const EvalValue> args) { return extent(args[0], false); }

EvalValue fnRow(FunctionContext& ctx, std::span<const EvalValue> args) { return numbering(ctx, args, true); }

EvalValue fnColumn(FunctionContext& ctx, std::span<const EvalValue> args) { return numbering(ctx, args, false); }

EvalValue fnOffset(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    double v[2];
    if (auto error = readNumbers(ctx, args.subspan(1), v)) return *error;
    const CellArea& a = ref.area;
    EvalValue height = args.size() > 3 && !args[3].isMissing() ? numberArgument(ctx, args[3]) : EvalValue::makeNumber(a.rowCount());
    if (height.isError()) return height;
    EvalValue width = args.size() > 4 && !args[4].isMissing() ? numberArgument(ctx, args[4]) : EvalValue::makeNumber(a.columnCount());
    if (width.isError()) return width;
    double rows = std::trunc(v[0]), columns = std::trunc(v[1]);
    double h = std::trunc(height.number), w = std::trunc(width.number);
    if (h < 1 || w < 1) return EvalValue::makeError(ErrorCode::Ref);
    double firstRow = a.firstRow + rows, firstColumn = a.firstColumn + columns;
    double lastRow = firstRow + h - 1, lastColumn = firstColumn + w - 1;
    if (firstRow < 1 || firstColumn < 1 || lastRow > kMaxRows || lastColumn > kMaxColumns) return EvalValue::makeError(ErrorCode::Ref);
    EvalValue result = EvalValue::makeRef(ref.sheet, CellArea{static_cast<int>(firstRow), static_cast<int>(firstColumn),
                                                             static_cast<int>(lastRow), static_cast<int>(lastColumn)});
    // The new area was not among the arguments: its formula cells may still wait for evaluation.
    if (!ctx.prepare(result)) return EvalValue::makeError(ErrorCode::Ref);
    return result;
}

EvalValue fnIndirect(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    EvalValue a1 = optionalBoolean(ctx, args, 1, true);
    if (a1.isError()) return a1;
    std::string sheetName;
    std::string_view address;
    if (!splitSheet(text, sheetName, address)) return EvalValue::makeError(ErrorCode::Ref);
    std::optional<CellArea> area = a1.number != 0 ? parseAreaAddress(address)
                                                  : parseR1C1(address, ctx.originRow(), ctx.originColumn());
    if (!area) {
        if (sheetName.empty()) {
            EvalValue named = ctx.definedName(text);
            if (named.isRef()) return named;
        }
        return EvalValue::makeError(ErrorCode::Ref);
    }
    const SheetData* sheet = sheetName.empty() ? ctx.originSheet() : ctx.sheetNamed(sheetName);
    if (!sheet) return EvalValue::makeError(ErrorCode::Ref);
    EvalValue result = EvalValue::makeRef(sheet, *area);
    if (!ctx.prepare(result)) return EvalValue::makeError(ErrorCode::Ref);
    return result;
}

EvalValue fnAddress(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue kind = optionalNumber(ctx, args, 2, 1);
    if (kind.isError()) return kind;
    EvalValue a1 = optionalBoolean(ctx, args, 3, true);
    if (a1.isError()) return a1;
    double row = std::trunc(v[0]), column = std::trunc(v[1]), k = std::trunc(kind.number);
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns || k < 1 || k > 4) return valueError();
    bool absoluteRow = k == 1 || k == 2, absoluteColumn = k == 1 || k == 3;
    int r = static_cast<int>(row), c = static_cast<int>(column);
    std::string out;
    if (a1.number != 0) {
        out = (absoluteColumn ? "$" : "") + columnLetters(c) + (absoluteRow ? "$" : "") + std::to_string(r);
    } else {
        out = absoluteRow ? "R" + std::to_string(r) : "R[" + std::to_string(r) + "]";
        out += absoluteColumn ? "C" + std::to_string(c) : "C[" + std::to_string(c) + "]";
    }
    if (args.size() > 4 && !args[4].isMissing()) {
        std::string sheet;
        if (auto error = textArgument(ctx, args[4], sheet)) return *error;
        if (!sheet.empty()) out = (sheetNameNeedsQuotes(sheet) ? quotedSheetName(sheet) : sheet) + "!" + out;
    }
    return EvalValue::makeText(std::move(out));
}

EvalValue fnTranspose(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue m = ctx.toMatrix(args[0]);
    if (m.isError()) return m;
    const Matrix& source = *m.array;
    auto out = std::make_shared<Matrix>(source.columns, source.rows);
    for (int r = 0; r < source.rows; ++r)
        for (int c = 0; c < source.columns; ++c) {
            const EvalValue& e = source.at(r, c);
            out->at(c, r) = e.isEmpty() ? EvalValue::makeNumber(0) : e;
        }
    return EvalValue::makeArray(std::move(out));
}

} // namespace vello::engine
