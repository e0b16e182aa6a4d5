// The values the formula evaluator works with: the cell value kinds plus references (an area of a
// sheet, not yet read), arrays (LINEST's result, array constants) and a left-out argument.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"

#include <memory>
#include <string>
#include <vector>

namespace vello::engine {

class SheetData;

struct Matrix;

struct EvalValue {
    enum class Type : std::uint8_t { Empty, Number, Text, Boolean, Error, Ref, Array, Missing };

    Type type = Type::Empty;
    ErrorCode error = ErrorCode::Null;
    double number = 0;                    // Number, Boolean (0/1)
    std::string text;                     // Text
    const SheetData* sheet = nullptr;     // Ref: the sheet; null for a reference to a deleted sheet
    CellArea area;                        // Ref
    std::shared_ptr<const Matrix> array;  // Array

    static EvalValue makeNumber(double v) { EvalValue e; e.type = Type::Number; e.number = v; return e; }
    static EvalValue makeText(std::string v) { EvalValue e; e.type = Type::Text; e.text = std::move(v); return e; }
    static EvalValue makeBoolean(bool v) { EvalValue e; e.type = Type::Boolean; e.number = v ? 1 : 0; return e; }
    static EvalValue makeError(ErrorCode c) { EvalValue e; e.type = Type::Error; e.error = c; return e; }
    static EvalValue makeRef(const SheetData* s, const CellArea& a) { EvalValue e; e.type = Type::Ref; e.sheet = s; e.area = a; return e; }
    static EvalValue makeArray(std::shared_ptr<const Matrix> m) { EvalValue e; e.type = Type::Array; e.array = std::move(m); return e; }
    static EvalValue makeMissing() { EvalValue e; e.type = Type::Missing; return e; }

    bool isError() const { return type == Type::Error; }
    bool isRef() const { return type == Type::Ref; }
    bool isNumber() const { return type == Type::Number; }
    bool isText() const { return type == Type::Text; }
    bool isBoolean() const { return type == Type::Boolean; }
    bool isEmpty() const { return type == Type::Empty; }
    bool isMissing() const { return type == Type::Missing; }
    bool isArray() const { return type == Type::Array; }
};

// A rectangular array of scalar values (never references or nested arrays), row-major.
struct Matrix {
    int rows = 0, columns = 0;
    std::vector<EvalValue> cells;
    Matrix() = default;
    Matrix(int r, int c) : rows(r), columns(c), cells(static_cast<size_t>(r) * c) {}
    EvalValue& at(int r, int c) { return cells[static_cast<size_t>(r) * columns + c]; }
    const EvalValue& at(int r, int c) const { return cells[static_cast<size_t>(r) * columns + c]; }
};

} // namespace vello::engine
