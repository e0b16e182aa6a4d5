// The database functions (DSUM, DAVERAGE, DCOUNT, DCOUNTA, DGET, DMAX, DMIN, DPRODUCT, DSTDEV,
// DSTDEVP, DVAR, DVARP): a database is a range whose first row holds the field labels and whose
// other rows are records; the criteria range has labels in its first row and conditions below. A
// record is selected when every condition of one criteria row holds for it (the rows are
// alternatives); a blank condition holds always. A condition is written as COUNTIF's criteria are,
// except that text without a comparison operator matches text that begins with it ("Sm" finds
// "Smith"), as the documentation of the criteria ranges says.
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include "core/TextCase.h"

#include <algorithm>
#include <optional>

namespace vello::engine {

namespace {

struct Grid {
    const EvalValue* data;
    int rows, columns;
    CellView at(const FunctionContext& ctx, int r, int c) const {
        return elementAt(ctx, *data, static_cast<long long>(r) * columns + c);
    }
};

std::string labelText(const CellView& c) {
    switch (c.kind) {
    case CellValue::Kind::Text: return std::string(c.text);
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: return toText(EvalValue::makeNumber(c.number));
    case CellValue::Kind::Boolean: return c.number != 0 ? "TRUE" : "FALSE";
    default: return {};
    }
}

std::optional<int> columnLabelled(const FunctionContext& ctx, const Grid& db, std::string_view label) {
    for (int c = 0; c < db.columns; ++c)
        if (equalsIgnoreCase(labelText(db.at(ctx, 0, c)), label)) return c;
    return std::nullopt;
}

// The condition a criteria cell holds.
Criterion condition(const CellView& cell) {
    switch (cell.kind) {
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: return Criterion(EvalValue::makeNumber(cell.number));
    case CellValue::Kind::Boolean: return Criterion(EvalValue::makeBoolean(cell.number != 0));
    case CellValue::Kind::Error: return Criterion(EvalValue::makeError(cell.error));
    default: break;
    }
    std::string text(cell.text);
    const bool hasOperator = !text.empty() && (text[0] == '=' || text[0] == '<' || text[0] == '>');
    // Plain text matches what begins with it; a number written as text stays a number.
    if (!hasOperator && !toNumber(EvalValue::makeText(text)).isNumber()) text += '*';
    return Criterion(EvalValue::makeText(text));
}

// The records (rows of db, from 1) that the criteria select, or the error of a malformed argument.
std::optional<EvalValue> selectRecords(const FunctionContext& ctx, const Grid& db, const Grid& criteria,
                                       std::vector<int>& records) {
    // Labels without a row of conditions below them are no criteria.
    if (criteria.rows < 2) return valueError();
    struct Condition {
        int column; // in db; -1 for a label the database lacks, which no record satisfies
        Criterion criterion;
    };
    std::vector<std::vector<Condition>> alternatives;
    for (int r = 1; r < criteria.rows; ++r) {
        std::vector<Condition> row;
        for (int c = 0; c < criteria.columns; ++c) {
            const CellView cell = criteria.at(ctx, r, c);
            if (cell.kind == CellValue::Kind::Empty || (cell.kind == CellValue::Kind::Text && cell.text.empty())) continue;
            const auto column = columnLabelled(ctx, db, labelText(criteria.at(ctx, 0, c)));
            row.push_back({column ? *column : -1, condition(cell)});
        }
        alternatives.push_back(std::move(row));
    }
    for (int r = 1; r < db.rows; ++r) {
        const bool selected = std::any_of(alternatives.begin(), alternatives.end(), [&](const auto& row) {
            return std::all_of(row.begin(), row.end(), [&](const Condition& k) {
                return k.column >= 0 && k.criterion.matches(db.at(ctx, r, k.column));
            });
        });
        if (selected) records.push_back(r);
    }
    return std::nullopt;
}

// The database column a field argument names: a label (letter case ignored) or a position from 1.
std::optional<EvalValue> fieldColumn(const FunctionContext& ctx, const Grid& db, const EvalValue& arg, int& out) {
    EvalValue field = scalarArgument(ctx, arg);
    if (field.isError()) return field;
    if (field.isText()) {
        auto column = columnLabelled(ctx, db, field.text);
        if (!column) return valueError();
        out = *column;
        return std::nullopt;
    }
    EvalValue n = toNumber(field);
    if (n.isError()) return valueError();
    const double position = std::trunc(n.number);
    if (position < 1 || position > db.columns) return valueError();
    out = static_cast<int>(position) - 1;
    return std::nullopt;
}

enum class Aggregate { Sum, Average, Count, CountA, Get, Max, Min, Product, StDev, StDevP, Var, VarP };

EvalValue database(FunctionContext& ctx, std::span<const EvalValue> args, Aggregate kind) {
    for (const EvalValue& a : {args[0], args[2]})
        if (a.isError()) return a;
    const auto [dbRows, dbColumns] = dimensions(args[0]);
    const auto [cRows, cColumns] = dimensions(args[2]);
    if (!(args[0].isRef() || args[0].isArray()) || !(args[2].isRef() || args[2].isArray())) return valueError();
    const Grid db{&args[0], dbRows, dbColumns};
    const Grid criteria{&args[2], cRows, cColumns};
    // DCOUNT and DCOUNTA may leave the field out: they count records then.
    const bool noField = args[1].isMissing() && (kind == Aggregate::Count || kind == Aggregate::CountA);
    int column = -1;
    if (!noField)
        if (auto error = fieldColumn(ctx, db, args[1], column)) return *error;
    std::vector<int> records;
    if (auto error = selectRecords(ctx, db, criteria, records)) return *error;

    if (kind == Aggregate::CountA || (kind == Aggregate::Count && noField)) {
        if (noField) return EvalValue::makeNumber(static_cast<double>(records.size()));
        long long count = 0;
        for (int r : records) count += db.at(ctx, r, column).kind != CellValue::Kind::Empty;
        return EvalValue::makeNumber(static_cast<double>(count));
    }
    if (kind == Aggregate::Get) {
        if (records.empty()) return valueError();
        if (records.size() > 1) return numError();
        const CellView c = db.at(ctx, records[0], column);
        switch (c.kind) {
        case CellValue::Kind::Number:
        case CellValue::Kind::Date: return EvalValue::makeNumber(c.number);
        case CellValue::Kind::Boolean: return EvalValue::makeBoolean(c.number != 0);
        case CellValue::Kind::Error: return EvalValue::makeError(c.error);
        case CellValue::Kind::Text: return EvalValue::makeText(std::string(c.text));
        default: return EvalValue::makeNumber(0);
        }
    }
    // The other aggregates take the numbers of the field; errors in it are passed on.
    std::vector<double> values;
    for (int r : records) {
        const CellView c = db.at(ctx, r, column);
        if (c.kind == CellValue::Kind::Error) return EvalValue::makeError(c.error);
        if (holdsNumber(c)) values.push_back(c.number);
    }
    const double n = static_cast<double>(values.size());
    double sum = 0;
    for (double v : values) sum += v;
    auto squares = [&] {
        const double mean = sum / n;
        double s = 0;
        for (double v : values) s += (v - mean) * (v - mean);
        return s;
    };
    switch (kind) {
    case Aggregate::Sum: return numberResult(sum);
    case Aggregate::Count: return EvalValue::makeNumber(n);
    case Aggregate::Average: return n == 0 ? divZeroError() : numberResult(sum / n);
    case Aggregate::Max: return values.empty() ? EvalValue::makeNumber(0) : numberResult(*std::max_element(values.begin(), values.end()));
    case Aggregate::Min: return values.empty() ? EvalValue::makeNumber(0) : numberResult(*std::min_element(values.begin(), values.end()));
    case Aggregate::Product: {
        if (values.empty()) return EvalValue::makeNumber(0);
        double p = 1;
        for (double v : values) p *= v;
        return numberResult(p);
    }
    case Aggregate::Var: return n < 2 ? divZeroError() : numberResult(squares() / (n - 1));
    case Aggregate::VarP: return n < 1 ? divZeroError() : numberResult(squares() / n);
    case Aggregate::StDev: return n < 2 ? divZeroError() : numberResult(std::sqrt(squares() / (n - 1)));
    case Aggregate::StDevP: return n < 1 ? divZeroError() : numberResult(std::sqrt(squares() / n));
    default: return valueError();
    }
}

} // namespace

EvalValue fnDSum(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Sum); }
EvalValue fnDAverage(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Average); }
EvalValue fnDCount(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Count); }
EvalValue fnDCountA(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::CountA); }
EvalValue fnDGet(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Get); }
EvalValue fnDMax(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Max); }
EvalValue fnDMin(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Min); }
EvalValue fnDProduct(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Product); }
EvalValue fnDStDev(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::StDev); }
EvalValue fnDStDevP(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::StDevP); }
EvalValue fnDVar(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::Var); }
EvalValue fnDVarP(FunctionContext& ctx, std::span<const EvalValue> args) { return database(ctx, args, Aggregate::VarP); }

} // namespace vello::engine
