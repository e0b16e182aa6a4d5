// Coercions and comparisons of scalar values.
#include "spreadsheet/formula/ValueOps.h"

#include "core/NumericText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vello::engine {

namespace {

int typeRank(const EvalValue& v) {
    switch (v.type) {
    case EvalValue::Type::Text: return 1;
    case EvalValue::Type::Boolean: return 2;
    default: return 0;
    }
}

} // namespace

EvalValue toNumber(const EvalValue& v) {
    switch (v.type) {
    case EvalValue::Type::Number: return v;
    case EvalValue::Type::Boolean: return EvalValue::makeNumber(v.number != 0 ? 1 : 0);
    case EvalValue::Type::Empty:
    case EvalValue::Type::Missing: return EvalValue::makeNumber(0);
    case EvalValue::Type::Error: return v;
    case EvalValue::Type::Text: {
        std::string_view t = v.text;
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        bool percent = !t.empty() && t.back() == '%';
        if (percent) t.remove_suffix(1);
        auto n = parseNumericText(t);
        if (!n) return EvalValue::makeError(ErrorCode::Value);
        return EvalValue::makeNumber(percent ? *n / 100 : *n);
    }
    default: return EvalValue::makeError(ErrorCode::Value);
    }
}

EvalValue toBoolean(const EvalValue& v) {
    switch (v.type) {
    case EvalValue::Type::Boolean: return v;
    case EvalValue::Type::Number: return EvalValue::makeBoolean(v.number != 0);
    case EvalValue::Type::Empty:
    case EvalValue::Type::Missing: return EvalValue::makeBoolean(false);
    case EvalValue::Type::Error: return v;
    case EvalValue::Type::Text:
        if (equalsIgnoreCase(v.text, "TRUE")) return EvalValue::makeBoolean(true);
        if (equalsIgnoreCase(v.text, "FALSE")) return EvalValue::makeBoolean(false);
        return EvalValue::makeError(ErrorCode::Value);
    default: return EvalValue::makeError(ErrorCode::Value);
    }
}

std::string toText(const EvalValue& v) {
    switch (v.type) {
    case EvalValue::Type::Number: return generalNumberText(v.number);
    case EvalValue::Type::Text: return v.text;
    case EvalValue::Type::Boolean: return v.number != 0 ? "TRUE" : "FALSE";
    case EvalValue::Type::Error: return std::string(errorText(v.error));
    default: return {};
    }
}

int compareValues(const EvalValue& a, const EvalValue& b) {
    // An empty side takes the other side's kind of zero.
    if (a.type == EvalValue::Type::Empty || b.type == EvalValue::Type::Empty || a.type == EvalValue::Type::Missing ||
        b.type == EvalValue::Type::Missing) {
        bool ae = a.type == EvalValue::Type::Empty || a.type == EvalValue::Type::Missing;
        bool be = b.type == EvalValue::Type::Empty || b.type == EvalValue::Type::Missing;
        if (ae && be) return 0;
        const EvalValue& other = ae ? b : a;
        EvalValue zero;
        if (other.type == EvalValue::Type::Text) zero = EvalValue::makeText("");
        else if (other.type == EvalValue::Type::Boolean) zero = EvalValue::makeBoolean(false);
        else zero = EvalValue::makeNumber(0);
        return ae ? compareValues(zero, b) : compareValues(a, zero);
    }
    int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (a.type == EvalValue::Type::Text) return compareTextIgnoreCase(a.text, b.text);
    return compareNumbers(a.number, b.number);
}

bool equalToFifteenDigits(double a, double b) {
    if (a == b) return true;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    const double difference = std::fabs(a - b);
    // Half a unit in the 15th digit is at most 5e-15 of the larger magnitude: most pairs are told
    // apart here without a logarithm.
    if (!(difference <= larger * 5e-15)) return false;
    const double unit = std::pow(10.0, std::floor(std::log10(larger)) - 14);
    return difference <= unit / 2;
}

int compareNumbers(double a, double b) {
    if (equalToFifteenDigits(a, b)) return 0;
    return a < b ? -1 : 1;
}

} // namespace vello::engine
