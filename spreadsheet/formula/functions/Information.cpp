// Information functions: the IS... tests, N, T, TYPE, ERROR.TYPE and NA, and those about a reference
// itself: ISFORMULA, FORMULATEXT, SHEET, SHEETS, AREAS and CELL.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include "core/CellArea.h"

namespace vello::engine {

namespace {

EvalValue isKind(const FunctionContext& ctx, const EvalValue& arg, EvalValue::Type type) {
    return EvalValue::makeBoolean(scalarArgument(ctx, arg).type == type);
}

// ISEVEN and ISODD: the number truncated. Only numbers count: text (even "4"), logical values and
// blank cells are #VALUE!, as LibreOffice answers and the documentation's "nonnumeric" suggests.
EvalValue parity(const FunctionContext& ctx, const EvalValue& arg, bool even) {
    EvalValue v = scalarArgument(ctx, arg);
    if (v.isError()) return v;
    if (!v.isNumber()) return EvalValue::makeError(ErrorCode::Value);
    double t = std::trunc(v.number);
    bool isEven = std::fmod(std::fabs(t), 2.0) == 0;
    return EvalValue::makeBoolean(isEven == even);
}

} // namespace

EvalValue fnIsError(FunctionContext& ctx, std::span<const EvalValue> args) {
    return isKind(ctx, args[0], EvalValue::Type::Error);
}

EvalValue fnIsErr(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    return EvalValue::makeBoolean(v.isError() && v.error != ErrorCode::NA);
}

EvalValue fnIsNa(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    return EvalValue::makeBoolean(v.isError() && v.error == ErrorCode::NA);
}

EvalValue fnIsNumber(FunctionContext& ctx, std::span<const EvalValue> args) {
    return isKind(ctx, args[0], EvalValue::Type::Number);
}

EvalValue fnIsText(FunctionContext& ctx, std::span<const EvalValue> args) {
    return isKind(ctx, args[0], EvalValue::Type::Text);
}

EvalValue fnIsNonText(FunctionContext& ctx, std::span<const EvalValue> args) {
    return EvalValue::makeBoolean(!scalarArgument(ctx, args[0]).isText());
}

EvalValue fnIsLogical(FunctionContext& ctx, std::span<const EvalValue> args) {
    return isKind(ctx, args[0], EvalValue::Type::Boolean);
}

EvalValue fnIsBlank(FunctionContext& ctx, std::span<const EvalValue> args) {
    // Only an empty cell is blank; a typed "" or a left-out argument is not a cell. Over a range in an
    // array formula each cell comes as its value, an empty one as empty.
    if (!args[0].isRef()) return EvalValue::makeBoolean(args[0].isEmpty());
    return EvalValue::makeBoolean(scalarArgument(ctx, args[0]).isEmpty());
}

EvalValue fnIsRef(FunctionContext&, std::span<const EvalValue> args) {
    return EvalValue::makeBoolean(args[0].isRef() && args[0].sheet);
}

EvalValue fnIsEven(FunctionContext& ctx, std::span<const EvalValue> args) { return parity(ctx, args[0], true); }

EvalValue fnIsOdd(FunctionContext& ctx, std::span<const EvalValue> args) { return parity(ctx, args[0], false); }

EvalValue fnN(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    switch (v.type) {
    case EvalValue::Type::Number:
    case EvalValue::Type::Error: return v;
    case EvalValue::Type::Boolean: return EvalValue::makeNumber(v.number);
    default: return EvalValue::makeNumber(0);
    }
}

EvalValue fnT(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (v.isText() || v.isError()) return v;
    return EvalValue::makeText("");
}

EvalValue fnType(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& a = args[0];
    if (a.isArray() || (a.isRef() && a.sheet && a.area.cellCount() > 1)) return EvalValue::makeNumber(64);
    switch (scalarArgument(ctx, a).type) {
    case EvalValue::Type::Text: return EvalValue::makeNumber(2);
    case EvalValue::Type::Boolean: return EvalValue::makeNumber(4);
    case EvalValue::Type::Error: return EvalValue::makeNumber(16);
    default: return EvalValue::makeNumber(1);
    }
}

EvalValue fnErrorType(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (!v.isError()) return EvalValue::makeError(ErrorCode::NA);
    // #NULL! 1, #DIV/0! 2, #VALUE! 3, #REF! 4, #NAME? 5, #NUM! 6, #N/A 7: the codes' own order.
    return EvalValue::makeNumber(static_cast<double>(v.error) + 1);
}

EvalValue fnNa(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeError(ErrorCode::NA); }

// The functions about a reference itself rather than its values: a reference's top-left cell is
// the one they look at; anything but a reference is #VALUE!.
EvalValue fnIsFormula(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    return EvalValue::makeBoolean(ctx.formulaAt(*ref.sheet, ref.area.firstRow, ref.area.firstColumn).has_value());
}

EvalValue fnFormulaText(FunctionContext& ctx, std::span<const EvalValue> args) {
    // #N/A for a cell without a formula.
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    auto text = ctx.formulaAt(*ref.sheet, ref.area.firstRow, ref.area.firstColumn);
    if (!text) return naError();
    return textResult(std::move(*text));
}

EvalValue fnSheet(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SHEET([value]): the number of the formula's sheet, of a reference's sheet, or of the sheet a
    // text names (#N/A for no such sheet).
    if (args.empty() || args[0].isMissing()) {
        const SheetData* own = ctx.originSheet();
        return EvalValue::makeNumber(own ? ctx.sheetPosition(*own) : 1);
    }
    const EvalValue& v = args[0];
    if (v.isError()) return v;
    if (v.isRef()) {
        if (!v.sheet) return EvalValue::makeError(ErrorCode::Ref);
        return EvalValue::makeNumber(ctx.sheetPosition(*v.sheet));
    }
    EvalValue s = scalarArgument(ctx, v);
    if (s.isError()) return s;
    if (!s.isText()) return valueError();
    const SheetData* named = ctx.sheetNamed(s.text);
    if (!named) return naError();
    return EvalValue::makeNumber(ctx.sheetPosition(*named));
}

EvalValue fnSheets(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SHEETS([reference]): the sheets of the workbook, or of the reference (one sheet each).
    if (args.empty() || args[0].isMissing()) return EvalValue::makeNumber(ctx.sheetTotal());
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    return EvalValue::makeNumber(1);
}

EvalValue fnAreas(FunctionContext&, std::span<const EvalValue> args) {
    const EvalValue& ref = args[0];
    if (ref.isError()) return ref;
    if (!ref.isRef()) return valueError();
    if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
    return EvalValue::makeNumber(1);
}

EvalValue fnCell(FunctionContext& ctx, std::span<const EvalValue> args) {
    // CELL(info_type, [reference]) for the kinds of information a cell's position and value give:
    // "address", "col", "row", "contents" and "type" ("b" blank, "l" text, "v" anything else), of the
    // reference's top-left cell, or of the formula's own cell without one. The kinds that describe a
    // cell's format, width or file are not computed (#VALUE!).
    std::string kind;
    if (auto error = textArgument(ctx, args[0], kind)) return *error;
    kind = lowerCase(kind);
    const SheetData* sheet = ctx.originSheet();
    int row = ctx.originRow(), column = ctx.originColumn();
    EvalValue ref;
    if (args.size() > 1 && !args[1].isMissing()) {
        ref = args[1];
        if (ref.isError()) return ref;
        if (!ref.isRef()) return valueError();
        if (!ref.sheet) return EvalValue::makeError(ErrorCode::Ref);
        sheet = ref.sheet;
        row = ref.area.firstRow;
        column = ref.area.firstColumn;
    } else {
        if (!sheet) return valueError();
        ref = EvalValue::makeRef(sheet, CellArea::cell(row, column));
    }
    if (kind == "row") return EvalValue::makeNumber(row);
    if (kind == "col") return EvalValue::makeNumber(column);
    if (kind == "address") {
        std::string address = cellAddress(row, column, true);
        if (sheet != ctx.originSheet()) address = quotedSheetName(ctx.sheetName(*sheet)) + "!" + address;
        return EvalValue::makeText(std::move(address));
    }
    const CellView cell = ctx.cell(ref, row, column);
    if (kind == "type") {
        if (cell.kind == CellValue::Kind::Empty) return EvalValue::makeText("b");
        return EvalValue::makeText(cell.kind == CellValue::Kind::Text ? "l" : "v");
    }
    if (kind == "contents") return plainResult(ctx, ctx.scalar(EvalValue::makeRef(sheet, CellArea::cell(row, column))));
    return valueError();
}

EvalValue fnSingle(FunctionContext& ctx, std::span<const EvalValue> args) {
    // "@": one value for a range, the cell in the formula's row or column (#VALUE! when the range
    // does not span it), and for an array its top-left element.
    return plainResult(ctx, scalarArgument(ctx, args[0]));
}

} // namespace vello::engine
