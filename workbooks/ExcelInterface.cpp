// ExcelInterface: the application instance, the workbook and worksheet operations, variable discovery.
#include "workbooks/ExcelInterface.h"

#include "core/CellArea.h"
#include "core/Formats.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/UserInterface.h"
#include "workbooks/AutomationError.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>

namespace vello {

// The spreadsheet work hangs on one global application pointer, which StartExcel fills and
// CloseExcel empties. Between those two calls the workbook and worksheet operations look up the
// active workbook afresh, and small helpers turn an absent application, workbook or worksheet into
// a HostError. Data sheets share one layout: a variable's header is in row 1 and its observations
// start in row 2, so a data size is the last row minus one. GetVariables measures columns by that
// rule, and CopyVariablesToSheet turns the size back into a row range.
std::unique_ptr<Application> ExcelApp;
std::string AnalysisAddInFile;

namespace {

constexpr int kAddInMissingError = 666;

// The reference is good only until CloseExcel resets ExcelApp, so callers fetch it per operation
// and do not store it.
Application& app() {
    if (!ExcelApp) throw HostError("The spreadsheet application is not running.");
    return *ExcelApp;
}

std::shared_ptr<Workbook> activeWorkbook() {
    std::shared_ptr<Workbook> book = app().activeWorkbook();
    if (!book) throw HostError("There is no active workbook.");
    return book;
}

std::shared_ptr<Worksheet> activeWorksheet() {
    // The cast gives null both for no active sheet and for a sheet of another kind, such as a
    // chart, so one check covers both.
    auto sheet = std::dynamic_pointer_cast<Worksheet>(app().activeSheet());
    if (!sheet) throw HostError("The active sheet is not a worksheet.");
    return sheet;
}

// base + " " + n for the smallest n from 1 that `available` accepts. The counter is 16-bit, so the
// 32768th taken name is an overflow rather than a name that silently wraps around.
template <typename Available> std::string uniqueName(const std::string& base, Available available) {
    // The counter is an int, so stepping past 32767 ends the loop; a 16-bit counter could never
    // exceed its own limit.
    for (int n = 1; n <= std::numeric_limits<std::int16_t>::max(); ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (available(candidate)) return candidate;
    }
    throw HostError("Overflow");
}

} // namespace

std::string addInMissingText(const std::string& instructionsAddress) {
    return "You do not appear to have the Analysis ToolPak or the Analysis ToolPak - VBA installed. Both are "
           "required for VELLO. See " +
           instructionsAddress + " for installation instructions.";
}

double versionNumber(const std::string& versionText) {
    // std::from_chars skips no blanks and rejects a leading plus sign, so both are stepped over by
    // hand. It reads the longest numeric prefix and ignores the locale: " 16.0" gives 16 under a
    // decimal-comma locale too.
    std::size_t i = 0;
    while (i < versionText.size() && (versionText[i] == ' ' || versionText[i] == '\t')) ++i;
    const char* first = versionText.data() + i;
    const char* last = versionText.data() + versionText.size();
    if (first != last && *first == '+') ++first;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first)
        throw HostError("Type mismatch: the version text \"" + versionText + "\" is not a number.");
    return value;
}

void StartExcel(const ApplicationFactory& createApplication, const std::function<void(const Message&)>& showMessage,
                const std::string& instructionsAddress) {
    ExcelApp = createApplication();
    Application& a = *ExcelApp;
    // Both look-ups are made, so a missing title fails here whichever add-in it is.
    bool vbaInstalled = a.addInInstalled("Analysis ToolPak - VBA");
    bool toolPakInstalled = a.addInInstalled("Analysis ToolPak");
    if (!(vbaInstalled && toolPakInstalled)) {
        // The callback may be empty; the exception is thrown either way.
        if (showMessage) showMessage(Message{addInMissingText(instructionsAddress), "Error", MessageIcon::Critical});
        throw AutomationError(kAddInMissingError, "Error " + std::to_string(kAddInMissingError));
    }
    a.setCaption("VELLO Excel Workbook");
    // Version "11.0" gives the .xla file, "12.0" and "16.0" the .xlam file.
    AnalysisAddInFile = versionNumber(a.version()) <= 11 ? "atpvbaen.xla" : "atpvbaen.xlam";
    a.openWorkbook(a.libraryPath() + "/Analysis/" + AnalysisAddInFile);
    // Excel does not run Auto_Open macros for a workbook opened through automation, so they are
    // started explicitly, once the file is open and can be found by name.
    a.workbook(AnalysisAddInFile)->runAutoMacros(xl::AutoOpen);
}

bool CloseExcel() {
    if (!ExcelApp) return true;
    // This comes before quit, which can raise a save prompt that the user has to answer.
    if (ExcelApp->visible()) ExcelApp->userInterface().activateWindow();
    if (!ExcelApp->quit()) return false;
    ExcelApp.reset();
    return true;
}

void NewWorkbook() {
    Application& a = app();
    a.setVisible(true);
    a.addWorkbook();
    // The count is read once, before removals lower it. With three sheets the loop runs twice and
    // removes sheet 2 each time, because the next sheet moves down into that place.
    int n = activeWorkbook()->worksheetCount();
    for (int i = 1; i < n; ++i) activeWorkbook()->worksheet(2)->remove();
    activeWorkbook()->worksheet(1)->activate();
    FormatVariableSheet(*activeWorksheet());
}

void NewWorksheet() {
    // The application is asked directly, because the activeWorkbook helper would throw where a
    // missing workbook is an expected case here.
    if (!app().activeWorkbook()) {
        NewWorkbook();
        return;
    }
    activeWorkbook()->addWorksheet();
    FormatVariableSheet(*activeWorksheet());
}

void FormatVariableSheet(Worksheet& sheet) {
    Range row = sheet.range("1:1");
    row.setInteriorColorIndex(xl::ColorIndexGrey);
    Borders borders = row.borders();
    borders.setLineStyle(xl::Continuous);
    borders.setWeight(xl::Thin);
    borders.setColorIndex(xl::ColorIndexAutomatic);
    // Free names are sought in the active workbook, so the sheet must belong to it. The sheet's
    // own name counts as taken: formatting a lone "Variables 1" again renames it "Variables 2".
    sheet.setName(GetUniqueSheetName("Variables"));
}

std::string GetUniqueSheetName(const std::string& base) { return uniqueName(base, IsSheetNameAvailable); }

bool IsSheetNameAvailable(const std::string& name) {
    std::shared_ptr<Workbook> book = activeWorkbook();
    for (int i = 1; i <= book->worksheetCount(); ++i)
        if (book->worksheet(i)->name() == name) return false;
    return true;
}

std::string GetUniqueChartName(const std::string& base) { return uniqueName(base, IsChartNameAvailable); }

bool IsChartNameAvailable(const std::string& name) {
    std::shared_ptr<Workbook> book = activeWorkbook();
    for (int i = 1; i <= book->chartCount(); ++i)
        if (book->chart(i)->name() == name) return false;
    return true;
}

void CopyVariablesToSheet(const std::vector<Variable>& variables, Worksheet& target) {
    // Clearing precedes all reading, so the target must not be the source sheet of any variable
    // passed in. An exception further down leaves the target cleared, with the columns copied so
    // far.
    target.clearContents(CellArea{1, 1, kMaxRows, kMaxColumns});
    // Column A stays empty.
    int c = 2;
    for (const Variable& v : variables) {
        std::shared_ptr<Worksheet> source = v.GetSheet();
        if (!source) throw HostError("The variable is not bound to a worksheet.");
        if (c > kMaxColumns) throw HostError("There are more variables than worksheet columns.");
        // The header row is added to the size: 10 observations copy rows 1 to 11, and size 0
        // copies the header alone.
        int lastRow = v.GetDataSize() + 1;
        int column = v.GetColumn();
        target.setValues(CellArea{1, c, lastRow, c}, source->values(CellArea{1, column, lastRow, column}));
        ++c;
    }
}

std::int32_t GetMaxDataSize(const std::vector<Variable>& variables) {
    std::int32_t largest = 0;
    for (const Variable& v : variables)
        if (v.GetDataSize() > largest) largest = v.GetDataSize();
    return largest;
}

std::vector<Variable> GetVariables(const std::shared_ptr<Worksheet>& sheet) {
    std::vector<Variable> variables;
    // Every column a sheet has (A to XFD) may hold a variable; those past the used area hold none.
    const std::optional<CellArea> used = sheet->usedArea();
    // A sheet without a used area gives 0, so the loop is skipped and the result is empty.
    const int lastColumn = used ? used->lastColumn : 0;
    for (int c = 1; c <= lastColumn; ++c) {
        try {
            CellValue header = sheet->value(1, c);
            // An error value has no text form: the column is not a variable.
            if (header.isError() || header.toDisplayText().empty()) continue;
        } catch (const HostError&) {
            continue;
        }
        // The variable is added before its extent is read, so a HostError below keeps the entry,
        // while one from the header read above adds none.
        variables.emplace_back();
        try {
            CellRef end = sheet->end({1, c}, xl::Down);
            // Ctrl+Down from a header with nothing below runs to the last row of the sheet; that column
            // has no observations, not a million blank ones.
            std::int32_t dataSize = end.row - 1;
            // Values in rows 2 to 11 end at row 11, giving size 10; a blank in row 6 stops the
            // count at 4. The cell test keeps a column filled to the very last row from being
            // taken for an empty one.
            if (end.row == kMaxRows && sheet->value(end.row, c).isEmpty()) dataSize = 0;
            // The narrowing loses nothing, as XFD is column 16384 and the type holds up to 32767.
            variables.back().SetProperties(static_cast<std::int16_t>(c), dataSize, sheet);
        } catch (const HostError&) {
            // The variable stays in the collection as far as it got.
        }
    }
    return variables;
}

} // namespace vello
