// A compiled formula: reverse-Polish code whose references are stored relative to the formula's own
// cell (or absolute where the text had "$"), so one compiled formula serves every cell of a column it
// was filled down.
#pragma once

#include "core/CellValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vello::engine {

enum class Op : std::uint8_t {
    Number,     // push numbers[index]
    String,     // push strings[index]
    Boolean,    // push index != 0
    Error,      // push error value static_cast<ErrorCode>(index)
    Reference,  // push refs[index] resolved at the formula's cell
    Array,      // push arrays[index] (an array constant {1,2;3,4})
    Missing,    // a left-out argument: f(1,,2)
    Add, Subtract, Multiply, Divide, Power, Concat,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    Negate, UnaryPlus, Percent,
    RangeJoin,  // the ":" operator between two references that are not a plain A1:B2 (e.g. A1:INDEX(...))
    Intersect,  // the intersection operator, a blank between two references: the cells both hold
    Paren,      // kept only so that the formula prints back as it was typed
    Call,       // call function functionAt(index) with argc arguments
    CallUnknown, // a call of a name that is no function: strings[index] is its text; evaluates to #NAME?
    Name,       // a defined name, names[index]: evaluates to what the name refers to, or #NAME?
    Table       // a structured reference, tables[index]: the cells of a table it names, or #REF!
};

// Token flags.
namespace tokenflags {
// The token lies inside an argument that its function takes as an array (ArgKind::Array): ranges given
// to its operators and to the single-value arguments of functions are read as arrays, as in an array
// formula.
constexpr std::uint8_t ArrayContext = 0x01;
} // namespace tokenflags

struct Token {
    Op op;
    std::uint8_t argc = 0;   // Call, CallUnknown
    std::uint32_t index = 0; // meaning depends on op
    std::uint8_t flags = 0;  // tokenflags
    bool operator==(const Token&) const = default;
};

// One end of a reference. Relative parts hold the offset from the formula's cell; absolute ones the
// 1-based row or column itself.
struct RefEnd {
    int row = 0;
    int column = 0;
    bool rowAbsolute = false;
    bool columnAbsolute = false;
    bool operator==(const RefEnd&) const = default;
};

struct Reference {
    // Stable id of the referenced sheet, or -1 for the formula's own sheet written without a qualifier.
    // A sheet name that is unknown when the formula is entered makes the formula malformed.
    int sheetId = -1;
    RefEnd first, last;   // equal for a single cell
    bool isArea = false;  // written with ":" (even B2:B2)
    bool wholeColumns = false; // A:A (rows ignored)
    bool wholeRows = false;    // 1:1 (columns ignored)
    bool operator==(const Reference&) const = default;
};

// A name used in a formula, as written: Data!rate names the sheet whose name is meant.
struct NameUse {
    std::string name;
    int sheetId = -1; // -1: written without a sheet
    bool operator==(const NameUse&) const = default;
};

// A structured reference as written: Sales[[#Headers],[Total]] is table "Sales" and inside
// "[#Headers],[Total]"; [@Total] inside a table has no table name.
struct TableUse {
    std::string table;
    std::string inside;
    bool operator==(const TableUse&) const = default;
};

struct ArrayConstant {
    int rows = 0, columns = 0;
    std::vector<CellValue> cells; // numbers, text, Booleans, errors; row-major
    bool operator==(const ArrayConstant&) const = default;
};

// Blanks written before a token's text (for an operator, before its sign; for a parenthesis or a call,
// also before its ")"), kept so that the formula shows and is saved as it was written.
struct TokenBlanks {
    std::uint32_t token = 0;
    std::string before;
    std::string beforeClose;
    bool operator==(const TokenBlanks&) const = default;
};

struct Formula {
    std::vector<Token> code;
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<Reference> refs;
    std::vector<ArrayConstant> arrays;
    std::vector<NameUse> names;
    std::vector<TableUse> tables;
    std::vector<TokenBlanks> blanks; // by token, ascending; only tokens that have blanks
    // A formula from a file that the parser cannot read: its text as written (without "="), shown and
    // written back as it is; its code gives #NAME?.
    std::string unreadText;
    // Equal formulas compute the same in every cell: a run of cells whose formulas are equal becomes
    // one formula group. Every member takes part, so a member added later must compare too.
    bool operator==(const Formula&) const = default;
};

using FormulaPtr = std::shared_ptr<const Formula>;

} // namespace vello::engine
