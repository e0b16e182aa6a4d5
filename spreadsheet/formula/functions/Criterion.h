// The criterion of COUNTIF and SUMIF: "5", ">0", "<>0", "=yes", "yes", "a*", TRUE, an error value...
// A numeric criterion matches numbers equal to it and text that reads as that number; "<" and ">"
// never match text; "<>" matches everything its "=" form does not, blanks included; text is matched
// without regard to case, with the wildcards * and ? (~ escapes them).
#pragma once

#include "spreadsheet/formula/FunctionContext.h"

#include <optional>
#include <string>
#include <vector>

namespace vello::engine {

class Criterion {
public:
    // `criterion` is a scalar (never a Ref or Array).
    explicit Criterion(const EvalValue& criterion);

    bool matches(const CellView& cell) const;
    bool matchesBlank() const { return matches(CellView{}); }

    // For a hash index of a range: a plain equality criterion ("yes", 5, "=5", TRUE, #N/A) has a key,
    // and it matches exactly the cells among whose keys (cellKeys) that key is. Ordering, "<>",
    // wildcards and the empty text have none.
    std::optional<std::string> equalityKey() const;
    // The keys of a cell, at most two (text that reads as a number has its text's and the number's);
    // none for a blank. Returns how many were written.
    static int cellKeys(const CellView& cell, std::string (&keys)[2]);

private:
    enum class Op : std::uint8_t { None, Eq, Ne, Lt, Le, Gt, Ge };
    enum class Operand : std::uint8_t { Number, Boolean, Error, Text };
    struct PatternItem {
        enum class Kind : std::uint8_t { Byte, One, Many } kind;
        char byte;
    };

    bool matchesEqual(const CellView& cell) const;
    bool textEquals(std::string_view text) const;
    bool compare(int order) const;

    Op m_op = Op::None;
    Operand m_operand = Operand::Number;
    double m_number = 0;           // Number, Boolean (0/1)
    ErrorCode m_error = ErrorCode::Null;
    std::string m_text;            // Text operand as typed
    bool m_wildcards = false;
    std::vector<PatternItem> m_pattern; // upper-cased pattern when m_wildcards
    mutable std::string m_buffer;       // reused for upper-casing cell text
};

} // namespace vello::engine
