// Formulas of the old binary workbook format (BIFF5 and BIFF8): their tokens, in reverse Polish
// order, decoded into the A1 formula text an xlsx file would hold for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

// What formulas refer to beyond their own cell: the workbook's sheets, its defined names and the
// link tables of references to other sheets, workbooks and add-in functions.
struct XlsLinks {
    int biff = 8;
    unsigned codePage = 1252; // of BIFF5 strings
    std::vector<std::string> sheets;
    std::vector<std::string> names; // defined names by their record order (tokens count from 1)
    std::vector<int> nameSheets;    // the sheet (0-based) each name belongs to, or -1
    enum class BookKind { Internal, AddIn, External };
    struct Book {
        BookKind kind = BookKind::Internal;
        std::string path;
        std::vector<std::string> sheets;
        std::vector<std::string> names; // its external names
    };
    std::vector<Book> books; // BIFF8: SUPBOOK records; BIFF5: one per EXTERNSHEET record
    struct SheetRange {
        int book = 0, first = 0, last = 0;
    };
    std::vector<SheetRange> sheetRanges; // BIFF8: EXTERNSHEET entries
};

struct XlsFormulaText {
    std::string text;           // without "="
    bool external = false;      // it refers to another workbook
    bool sharedOrArray = false; // a reference to a shared or array formula at `row`, `column`
    int row = 0, column = 0;
};

// Decodes `tokens` (with `extra`, the data after them: array constants) for the cell at `row`,
// `column` (0-based), which relative tokens of shared formulas count from. Nothing when the tokens
// are damaged or use something that has no formula text; `problem` then says what.
std::optional<XlsFormulaText> decodeXlsFormula(std::string_view tokens, std::string_view extra, int row, int column,
                                               const XlsLinks& links, std::string& problem);

// A sheet name as a reference prints it: quoted where it must be.
std::string xlsSheetPrefix(const std::string& first, const std::string& last);

} // namespace vello::files
