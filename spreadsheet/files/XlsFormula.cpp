// Decoding the formula tokens of the old binary workbook format.
#include "spreadsheet/files/XlsFormula.h"

#include "core/CellArea.h"
#include "core/CellValue.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/XlsBytes.h"
#include "spreadsheet/files/XlsFunctions.h"

#include <algorithm>
#include <cctype>

namespace vello::files {

namespace {

// Rebuilds formula text from tokens in reverse Polish order. Operand tokens push their text on a
// stack of strings, and operator and function tokens pop theirs and push the combined text, so a
// whole formula ends as exactly one entry. Two byte streams advance side by side: the tokens, and
// the extra data holding array constants and cached areas, whose position is remembered between
// tokens. References are resolved through the tables of XlsLinks, and BIFF5 and BIFF8 differ in
// nearly every field width. Whatever cannot be written as text throws Unreadable, which
// decodeXlsFormula turns into an empty result and a reason.
struct Unreadable {
    std::string why;
};

// Serves both error tokens and error elements of array constants. A code outside the list throws,
// which gives up the whole formula rather than printing a made-up error.
std::string errorOfCode(unsigned code) {
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: throw Unreadable{"an unknown error value"};
    }
}

// Inner quotes are doubled, as formula syntax requires: say "hi" becomes "say ""hi""".
std::string quotedText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string numberText(double v) {
    std::string s = shortestNumberText(v);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// Tells whether a sheet name must stand in apostrophes. "2024" (leading digit) and "My Sheet"
// (space) need them. Bytes with the high bit set, as in UTF-8 letters, pass as name characters.
bool needsQuotes(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return true;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (c & 0x80))) return true;
    // A name that reads as a cell reference ("A1", "R1C1") would be taken for one.
    return parseAreaAddress(name).has_value() || (name.size() >= 2 && (name[0] == 'R' || name[0] == 'r') &&
                                                  std::isdigit(static_cast<unsigned char>(name[1])));
}

// One side of a reference as the token holds it.
struct Side {
    int row = 0, column = 0;
    bool rowRelative = false, columnRelative = false;
};

// Decodes one formula per object: run() does not reset the stack, the result or the position in
// the extra data, so a second call would start from the leftovers of the first.
class Decoder {
public:
    Decoder(std::string_view extra, int row, int column, const XlsLinks& links)
        : m_extra(extra), m_row(row), m_column(column), m_links(links) {}

    XlsFormulaText run(std::string_view tokens) {
        XlsBytes in(tokens, m_links.codePage);
        while (!in.atEnd()) {
            token(in);
            // A formula longer than any cell may hold is refused here, before its text grows further.
            if (!m_stack.empty() && m_stack.back().size() > 2 * kMaxFormulaLength)
                throw Unreadable{"it is longer than a formula may be"};
        }
        // Zero entries means nothing was produced, and more than one means operands were left
        // without an operator. A shared or array reference passes too, because its token pushes an
        // empty text.
        if (m_stack.size() != 1) throw Unreadable{"its tokens do not make one expression"};
        m_result.text = std::move(m_stack.back());
        return m_result;
    }

private:
    bool biff8() const { return m_links.biff >= 8; }
    int maxRow() const { return biff8() ? 65535 : 16383; }

    std::string pop() {
        if (m_stack.empty()) throw Unreadable{"an operator lacks its operands"};
        std::string s = std::move(m_stack.back());
        m_stack.pop_back();
        return s;
    }
    // The right operand was pushed last, so it is popped first: A1, B1 and the minus token give
    // "A1-B1". No parentheses are added here, since the formula's own are stored as separate
    // tokens.
    void binary(const char* op) {
        std::string b = pop(), a = pop();
        m_stack.push_back(a + op + b);
    }
    // Takes the top `count` entries as arguments, the deepest one first: with A1 and B1 on top,
    // SUM and 2 give "SUM(A1,B1)". A count of 0 gives an empty pair of parentheses and leaves the
    // other entries alone.
    void call(const std::string& name, int count) {
        if (count < 0 || static_cast<std::size_t>(count) > m_stack.size())
            throw Unreadable{"a function lacks its arguments"};
        std::string text = name + "(";
        for (std::size_t i = m_stack.size() - count; i < m_stack.size(); ++i) {
            if (i > m_stack.size() - count) text += ',';
            text += m_stack[i];
        }
        m_stack.resize(m_stack.size() - count);
        m_stack.push_back(text + ")");
    }

    // Unpacks one corner of a reference. With `relativeToCell`, a part flagged relative holds a
    // signed offset from the formula's cell instead of a position; parts not flagged stay absolute
    // even then.
    Side side(std::uint16_t rowField, std::uint16_t columnField, bool relativeToCell) {
        Side s;
        if (biff8()) {
            s.row = rowField;
            // BIFF8 keeps both flags in the column field, leaving all 16 bits of the row field for
            // the row. A column field of 0xC001 is column B with row and column relative.
            s.rowRelative = columnField & 0x8000;
            s.columnRelative = columnField & 0x4000;
            s.column = columnField & 0xFF;
            if (relativeToCell) {
                // Offsets wrap around the sheet's edges: from row 0, an offset of 0xFFFF is -1 and
                // lands on row 65535. The mask keeps the result within the sheet.
                if (s.rowRelative) s.row = (m_row + static_cast<std::int16_t>(rowField)) & 0xFFFF;
                if (s.columnRelative) s.column = (m_column + static_cast<std::int8_t>(columnField & 0xFF)) & 0xFF;
            }
        } else {
            // BIFF5 keeps the flags in the top two bits of the row field, which leaves 14 bits for
            // the row and explains the limit of 16383.
            s.rowRelative = rowField & 0x8000;
            s.columnRelative = rowField & 0x4000;
            s.row = rowField & 0x3FFF;
            s.column = columnField & 0xFF;
            if (relativeToCell) {
                // The exclusive-or and subtraction extend the sign of a 14-bit number: 0x3FFF
                // becomes 0x1FFF, less 0x2000 is -1. A plain cast to 16 bits would read it as
                // 16383.
                if (s.rowRelative) s.row = (m_row + ((static_cast<int>(rowField & 0x3FFF) ^ 0x2000) - 0x2000)) & 0x3FFF;
                if (s.columnRelative) s.column = (m_column + static_cast<std::int8_t>(columnField & 0xFF)) & 0xFF;
            }
        }
        return s;
    }
    static std::string cell(const Side& s) {
        return (s.columnRelative ? "" : "$") + columnLetters(s.column + 1) + (s.rowRelative ? "" : "$") +
               std::to_string(s.row + 1);
    }
    // Areas that span the sheet are printed as whole columns ("A:C") or whole rows ("1:3").
    // Columns are tested first, so an area covering the entire sheet comes out as A:IV. The last
    // row depends on the format, hence maxRow().
    std::string area(const Side& a, const Side& b) const {
        if (a.row == 0 && b.row >= maxRow())
            return (a.columnRelative ? "" : "$") + columnLetters(a.column + 1) + ":" + (b.columnRelative ? "" : "$") +
                   columnLetters(b.column + 1);
        if (a.column == 0 && b.column == 255)
            return (a.rowRelative ? "" : "$") + std::to_string(a.row + 1) + ":" + (b.rowRelative ? "" : "$") +
                   std::to_string(b.row + 1);
        return cell(a) + ":" + cell(b);
    }
    Side readRef(XlsBytes& in, bool relative) {
        if (biff8()) {
            // Row and column are read in separate declarations because these run in order; as two
            // arguments of one call, their reads could happen in either order.
            std::uint16_t r = in.u16(), c = in.u16();
            return side(r, c, relative);
        }
        std::uint16_t r = in.u16();
        std::uint8_t c = in.u8();
        return side(r, c, relative);
    }
    std::pair<Side, Side> readArea(XlsBytes& in, bool relative) {
        if (biff8()) {
            // Both rows are stored before both columns, so the fields have to be paired up again
            // to form the two corners.
            std::uint16_t r1 = in.u16(), r2 = in.u16(), c1 = in.u16(), c2 = in.u16();
            return {side(r1, c1, relative), side(r2, c2, relative)};
        }
        std::uint16_t r1 = in.u16(), r2 = in.u16();
        std::uint8_t c1 = in.u8(), c2 = in.u8();
        return {side(r1, c1, relative), side(r2, c2, relative)};
    }

    // The sheet part of a 3-D reference, with "!".
    std::string sheetPrefix(XlsBytes& in) {
        int book = 0, first = 0, last = 0;
        if (biff8()) {
            std::uint16_t ixti = in.u16();
            if (ixti >= m_links.sheetRanges.size()) throw Unreadable{"a reference to an unknown sheet"};
            const auto& r = m_links.sheetRanges[ixti];
            book = r.book, first = r.first, last = r.last;
            if (book < 0 || static_cast<std::size_t>(book) >= m_links.books.size())
                throw Unreadable{"a reference to an unknown workbook"};
        } else {
            // BIFF5 spells the link out in 14 bytes: a signed link number, 8 bytes passed over,
            // and the first and last sheet. A positive number counts link entries from 1;
            // otherwise the sheets are those of this workbook.
            std::int16_t ixals = in.i16();
            in.skip(8);
            first = in.i16(), last = in.i16();
            if (ixals > 0) {
                // A link table entry: a sheet of another workbook, or one of this one by name.
                if (static_cast<std::size_t>(ixals) > m_links.books.size())
                    throw Unreadable{"a reference to an unknown sheet"};
                const auto& b = m_links.books[static_cast<std::size_t>(ixals) - 1];
                if (b.kind == XlsLinks::BookKind::External) {
                    m_result.external = true;
                    std::string sheet = b.sheets.empty() ? std::string() : b.sheets.front();
                    return "'[" + b.path + "]" + sheet + "'!";
                }
                // An entry of this workbook that names its sheet is printed by that name. Without
                // a name, control falls through to the sheet numbers in the token.
                if (!b.sheets.empty()) return xlsSheetPrefix(b.sheets.front(), b.sheets.front()) + "!";
            }
            return internalSheets(first, last);
        }
        const auto& b = m_links.books[static_cast<std::size_t>(book)];
        if (b.kind == XlsLinks::BookKind::Internal) return internalSheets(first, last);
        m_result.external = true;
        // A sheet number outside the external book's list yields an empty name instead of failing,
        // so the reference still shows which workbook it points to.
        auto sheetOf = [&](int i) {
            return i >= 0 && static_cast<std::size_t>(i) < b.sheets.size() ? b.sheets[static_cast<std::size_t>(i)]
                                                                           : std::string();
        };
        std::string text = "[" + b.path + "]" + sheetOf(first);
        if (last != first) text += ":" + sheetOf(last);
        std::string quoted;
        // Book and sheet names share one pair of apostrophes, so an apostrophe inside either is
        // doubled: It's becomes It''s.
        for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return "'" + quoted + "'!";
    }
    std::string internalSheets(int first, int last) const {
        auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < m_links.sheets.size(); };
        // Negative or too large sheet numbers give a bare "#REF!". A real sheet cannot be mistaken
        // for it, since "#" in a name forces apostrophes.
        if (!valid(first) || !valid(last)) return "#REF!";
        return xlsSheetPrefix(m_links.sheets[static_cast<std::size_t>(first)],
                              m_links.sheets[static_cast<std::size_t>(last)]) +
               "!";
    }

    // Reads the next array constant from the extra data, starting where the previous one ended.
    // Array tokens must therefore be met in the order in which their data is stored.
    std::string arrayConstant() {
        XlsBytes in(m_extra, m_links.codePage);
        in.skip(m_extraPos);
        // Both sizes are stored less one: bytes for 2 and 1 mean 3 columns and 2 rows, printed
        // like {1,2,3;4,5,6}. Elements come row by row.
        int columns = in.u8() + 1;
        int rows = in.u16() + 1;
        if (biff8() && columns == 256) columns = 256;
        std::string text = "{";
        for (int r = 0; r < rows; ++r) {
            if (r) text += ';';
            for (int c = 0; c < columns; ++c) {
                if (c) text += ',';
                std::uint8_t type = in.u8();
                switch (type) {
                // Every element but a string fills 8 bytes after its type byte, so short values
                // skip the rest: a truth value or error reads one byte and skips 7. An empty
                // element prints nothing between its separators.
                case 0x00: in.skip(8); break;
                case 0x01: text += numberText(in.f64()); break;
                case 0x02: text += quotedText(biff8() ? in.unicode(true) : in.narrow(false)); break;
                case 0x04: text += in.u8() ? "TRUE" : "FALSE", in.skip(7); break;
                case 0x10: text += errorOfCode(in.u8()), in.skip(7); break;
                default: throw Unreadable{"an array constant of an unknown kind"};
                }
            }
        }
        m_extraPos = in.position();
        return text + "}";
    }
    void skipMemoryAreas() {
        // The cached areas of a ptgMemArea are kept after the tokens, before later array constants.
        XlsBytes in(m_extra, m_links.codePage);
        // With two cached areas in BIFF8 this passes over 2 + 2 * 8 = 18 bytes. Leaving them
        // unread would make the next array constant start inside them.
        in.skip(m_extraPos);
        std::uint16_t count = in.u16();
        in.skip(static_cast<std::size_t>(count) * (biff8() ? 8 : 6));
        m_extraPos = in.position();
    }

    // Handles one token together with its operand bytes. Each case must consume exactly the bytes
    // its token owns, even those it ignores, because the next token is found only by the position
    // left behind.
    void token(XlsBytes& in) {
        const std::uint8_t ptg = in.u8();
        switch (ptg) {
        case 0x01: // a shared or array formula's cell
        case 0x02: {
            std::uint16_t r = in.u16();
            std::uint16_t c = in.u16();
            if (ptg == 0x02) throw Unreadable{"a data table"};
            // The formula's text is stored elsewhere, so only the position of its owner is
            // reported. The empty text keeps the stack at one entry for the check in run().
            m_result.sharedOrArray = true;
            m_result.row = r, m_result.column = c;
            m_stack.emplace_back();
            return;
        }
        case 0x03: return binary("+");
        case 0x04: return binary("-");
        case 0x05: return binary("*");
        case 0x06: return binary("/");
        case 0x07: return binary("^");
        case 0x08: return binary("&");
        case 0x09: return binary("<");
        case 0x0A: return binary("<=");
        case 0x0B: return binary("=");
        case 0x0C: return binary(">=");
        case 0x0D: return binary(">");
        case 0x0E: return binary("<>");
        // A space is the intersection operator, the comma below it the union and the colon the
        // range. They join references just as arithmetic operators join values.
        case 0x0F: return binary(" ");
        case 0x10: return binary(",");
        case 0x11: return binary(":");
        case 0x12: m_stack.push_back("+" + pop()); return;
        case 0x13: m_stack.push_back("-" + pop()); return;
        case 0x14: m_stack.push_back(pop() + "%"); return;
        // Evaluation in Polish order needs no parentheses, but the text does: A1, B1, plus, this
        // token, 2 and times give "(A1+B1)*2". Dropping it would change what the printed formula
        // computes.
        case 0x15: m_stack.push_back("(" + pop() + ")"); return;
        // An omitted argument is an empty entry, so call() still prints its comma, as in
        // IF(A1,,2).
        case 0x16: m_stack.emplace_back(); return;
        case 0x17: m_stack.push_back(quotedText(biff8() ? in.unicode(false) : in.narrow(false))); return;
        case 0x19: {
            std::uint8_t kind = in.u8();
            std::uint16_t data = in.u16();
            // The table has one more entry than `data` says: for 2 that is 3 entries of 2 bytes.
            // The jump offsets have no meaning in text, yet must be stepped over.
            if (kind & 0x04) in.skip((static_cast<std::size_t>(data) + 1) * 2); // CHOOSE's jump table
            // A sum with one argument may be stored as this attribute instead of a function token.
            // Other attributes, such as spacing, leave the stack as it is.
            if (kind & 0x10) m_stack.push_back("SUM(" + pop() + ")");
            return;
        }
        case 0x1C: m_stack.push_back(errorOfCode(in.u8())); return;
        case 0x1D: m_stack.emplace_back(in.u8() ? "TRUE" : "FALSE"); return;
        case 0x1E: m_stack.push_back(std::to_string(in.u16())); return;
        case 0x1F: m_stack.push_back(numberText(in.f64())); return;
        default: break;
        }
        // Tokens from 0x20 to 0x7F come in three operand classes that differ only in bits 5 and 6.
        // The mask below folds them together: 0x24, 0x44 and 0x64 are all cell references.
        if (ptg < 0x20 || ptg >= 0x80) throw Unreadable{"an unknown token"};
        switch (ptg & 0x1F) {
        case 0x00: // ptgArray
            // These 7 bytes hold no values; the constant itself is in the extra data.
            in.skip(7);
            m_stack.push_back(arrayConstant());
            return;
        case 0x01: { // ptgFunc
            int number = in.u16() & 0x7FFF;
            XlsFunction f = xlsFunction(number);
            // This token carries no argument count, so a function whose count varies cannot be
            // decoded from it and is refused.
            if (f.name.empty() || f.arguments < 0) throw Unreadable{"the function number " + std::to_string(number)};
            call(std::string(f.name), f.arguments);
            return;
        }
        case 0x02: { // ptgFuncVar
            int count = in.u8() & 0x7F;
            int number = in.u16() & 0x7FFF;
            if (number == 255) {
                // An add-in or macro function: its name is the first operand.
                if (count < 1 || static_cast<std::size_t>(count) > m_stack.size())
                    throw Unreadable{"a function lacks its name"};
                // The count includes the name, which lies beneath the arguments. For a count of 3
                // over MYFN, A1, B1, the name is taken out and call() then builds "MYFN(A1,B1)"
                // from the remaining two.
                std::string name = m_stack[m_stack.size() - count];
                m_stack.erase(m_stack.end() - count);
                call(name, count - 1);
                return;
            }
            XlsFunction f = xlsFunction(number);
            if (f.name.empty()) throw Unreadable{"the function number " + std::to_string(number)};
            call(std::string(f.name), count);
            return;
        }
        case 0x03: { // ptgName
            std::size_t index = in.u16();
            in.skip(biff8() ? 2 : 12);
            if (index == 0 || index > m_links.names.size()) throw Unreadable{"an unknown name"};
            m_stack.push_back(m_links.names[index - 1]);
            return;
        }
        case 0x04: { // ptgRef
            m_stack.push_back(cell(readRef(in, false)));
            return;
        }
        case 0x05: {
            auto [a, b] = readArea(in, false);
            m_stack.push_back(area(a, b));
            return;
        }
        case 0x06: // ptgMemArea
            // Nothing is pushed, because the expression that yields these areas follows as
            // ordinary tokens. Its cached result only has to be skipped in both streams.
            in.skip(6);
            skipMemoryAreas();
            return;
        case 0x07: // ptgMemErr, ptgMemNoMem: the expression follows
        case 0x08: in.skip(6); return;
        case 0x09: in.skip(2); return; // ptgMemFunc
        // The dead reference keeps the size of a live one, 4 bytes in BIFF8 and 3 in BIFF5, which
        // must still be passed over. The area case below does the same with 8 and 6.
        case 0x0A: in.skip(biff8() ? 4 : 3), m_stack.emplace_back("#REF!"); return;
        case 0x0B: in.skip(biff8() ? 8 : 6), m_stack.emplace_back("#REF!"); return;
        case 0x0C: m_stack.push_back(cell(readRef(in, true))); return; // ptgRefN
        case 0x0D: {
            auto [a, b] = readArea(in, true);
            m_stack.push_back(area(a, b));
            return;
        }
        case 0x0E:
        case 0x0F: in.skip(biff8() ? 6 : 6); return; // ptgMemAreaN, ptgMemNoMemN
        case 0x19: {                                 // ptgNameX
            std::string name;
            if (biff8()) {
                std::uint16_t ixti = in.u16();
                std::uint16_t index = in.u16();
                in.skip(2);
                if (ixti >= m_links.sheetRanges.size()) throw Unreadable{"an unknown external name"};
                int book = m_links.sheetRanges[ixti].book;
                if (book < 0 || static_cast<std::size_t>(book) >= m_links.books.size())
                    throw Unreadable{"an unknown external name"};
                const auto& b = m_links.books[static_cast<std::size_t>(book)];
                if (b.kind == XlsLinks::BookKind::Internal) {
                    // A name of this workbook, written with its sheet when it is a sheet's own.
                    if (index == 0 || index > m_links.names.size()) throw Unreadable{"an unknown name"};
                    name = m_links.names[index - 1];
                    // A name without an entry in nameSheets counts as belonging to the whole
                    // workbook and gets no sheet in front.
                    int sheet = index <= m_links.nameSheets.size() ? m_links.nameSheets[index - 1] : -1;
                    if (sheet >= 0 && static_cast<std::size_t>(sheet) < m_links.sheets.size())
                        name = xlsSheetPrefix(m_links.sheets[static_cast<std::size_t>(sheet)],
                                              m_links.sheets[static_cast<std::size_t>(sheet)]) +
                               "!" + name;
                } else {
                    if (index == 0 || index > b.names.size()) throw Unreadable{"an unknown external name"};
                    // Names of add-in books stay bare, so that they can serve as the function name
                    // that function number 255 takes from the stack.
                    name = b.names[index - 1];
                    if (b.kind == XlsLinks::BookKind::External) {
                        m_result.external = true;
                        name = "'[" + b.path + "]'!" + name;
                    }
                }
            } else {
                std::int16_t ixals = in.i16();
                in.skip(8);
                std::uint16_t index = in.u16();
                in.skip(12);
                if (ixals <= 0 || static_cast<std::size_t>(ixals) > m_links.books.size())
                    throw Unreadable{"an unknown external name"};
                const auto& b = m_links.books[static_cast<std::size_t>(ixals) - 1];
                if (index == 0 || index > b.names.size()) throw Unreadable{"an unknown external name"};
                name = b.names[index - 1];
                if (b.kind == XlsLinks::BookKind::External)
                    m_result.external = true, name = "'[" + b.path + "]'!" + name;
            }
            m_stack.push_back(name);
            return;
        }
        case 0x1A: { // ptgRef3d
            std::string sheet = sheetPrefix(in);
            // The cell is read even when the sheet is already known to be gone; otherwise its
            // bytes would be taken for the next token.
            Side s = readRef(in, false);
            m_stack.push_back(sheet == "#REF!" ? sheet : sheet + cell(s));
            return;
        }
        case 0x1B: {
            std::string sheet = sheetPrefix(in);
            auto [a, b] = readArea(in, false);
            m_stack.push_back(sheet == "#REF!" ? sheet : sheet + area(a, b));
            return;
        }
        case 0x1C: { // ptgRefErr3d
            std::string sheet = sheetPrefix(in);
            in.skip(biff8() ? 4 : 3);
            m_stack.push_back(sheet == "#REF!" ? sheet : sheet + "#REF!");
            return;
        }
        case 0x1D: {
            std::string sheet = sheetPrefix(in);
            in.skip(biff8() ? 8 : 6);
            m_stack.push_back(sheet == "#REF!" ? sheet : sheet + "#REF!");
            return;
        }
        default: throw Unreadable{"an unknown token"};
        }
    }

    std::string_view m_extra;
    // Shared by arrayConstant() and skipMemoryAreas(), each of which moves it past what it used.
    std::size_t m_extraPos = 0;
    int m_row, m_column;
    // Held by reference, so the tables must outlive the decoder.
    const XlsLinks& m_links;
    std::vector<std::string> m_stack;
    XlsFormulaText m_result;
};

} // namespace

// Gives the sheet part without the "!", which callers add. A range gets one pair of apostrophes
// around both names, even if only one needs them: 'My Sheet:Total'.
std::string xlsSheetPrefix(const std::string& first, const std::string& last) {
    std::string both = first == last ? first : first + ":" + last;
    if (!needsQuotes(first) && !needsQuotes(last)) return both;
    std::string out = "'";
    for (char c : both) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Failures at any depth end up here, so a formula is decoded completely or not at all. `problem`
// is written only on failure and keeps its earlier value on success.
std::optional<XlsFormulaText> decodeXlsFormula(std::string_view tokens, std::string_view extra, int row, int column,
                                               const XlsLinks& links, std::string& problem) {
    try {
        return Decoder(extra, row, column, links).run(tokens);
    } catch (const Unreadable& u) {
        problem = u.why;
    } catch (const XlsTruncated&) {
        problem = "its tokens end early";
    }
    return std::nullopt;
}

} // namespace vello::files
