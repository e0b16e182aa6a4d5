// ExcelInterface: the one spreadsheet application of a run (start, add-in check, shut-down), the
// workbook and worksheet operations the main window and the analyses share, and the discovery of a
// worksheet's variables. Every operation acts on ExcelApp and its active workbook at the moment of the
// call; none of them traps a failing spreadsheet call (HostError reaches the caller), except the variable
// discovery, which skips a column it cannot read.
#pragma once

#include "core/Application.h"
#include "core/Message.h"
#include "core/Variable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vello {

// Makes the spreadsheet application of a run. The program's entry point (app/) supplies it, so that the
// program names the spreadsheet it drives in one place and the layers above core/ never include it.
using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

// The one application of the run: null before StartExcel and after CloseExcel.
extern std::unique_ptr<Application> ExcelApp;
// "atpvbaen.xla" or "atpvbaen.xlam", chosen by StartExcel from the application's version; the analyses
// run the add-in's procedures as AnalysisAddInFile + "!Descr" and "!Regress".
extern std::string AnalysisAddInFile;

// The page the add-in message points to for installing the two analysis add-ins.
inline constexpr const char* kAddInInstructionsAddress =
    "https://support.microsoft.com/office/load-the-analysis-toolpak-in-excel-6a63e598-cd6d-42e3-9317-6b40ba1a66b4";

// The text of the message shown when an analysis add-in is missing.
std::string addInMissingText(const std::string& instructionsAddress = kAddInInstructionsAddress);

// Creates the application with `createApplication` (invisible), checks both analysis add-ins, sets the
// caption, picks the add-in file by the version and opens it with its automatic macros. A missing add-in shows the add-in message
// through `showMessage` and throws AutomationError 666; a version text that is not a number, a missing
// add-in title or file throws HostError. ExcelApp is kept (not released) after a failed check, so that the
// caller's shut-down path can still quit it.
void StartExcel(const ApplicationFactory& createApplication, const std::function<void(const Message&)>& showMessage,
                const std::string& instructionsAddress = kAddInInstructionsAddress);
// Brings a visible application window to the front, quits the application and releases ExcelApp. Returns
// false, keeping ExcelApp, when the user cancelled a save prompt: the workbooks are then still open and
// releasing the application would throw their unsaved work away. Does nothing without an application.
bool CloseExcel();

// The version text as a number: leading blanks, then a decimal number ("11.0", "16.0"); anything else
// throws HostError.
double versionNumber(const std::string& versionText);

// A new workbook with exactly one worksheet, prepared as a data sheet, active; the application becomes
// visible.
void NewWorkbook();
// A new worksheet before the active sheet of the active workbook, prepared as a data sheet and active;
// without an open workbook it is NewWorkbook.
void NewWorksheet();
// Grey row 1 with thin borders around its cells, and the name "Variables " + the smallest free number.
void FormatVariableSheet(Worksheet& sheet);
// base + " " + the smallest number from 1 whose name no worksheet of the active workbook has (exact,
// case-sensitive comparison). Throws HostError once the 16-bit counter overflows.
std::string GetUniqueSheetName(const std::string& base);
bool IsSheetNameAvailable(const std::string& name);
// The same over the active workbook's chart sheets.
std::string GetUniqueChartName(const std::string& base);
bool IsChartNameAvailable(const std::string& name);
// Clears the target's contents and copies each variable's header and observations (values, not formulas
// or formats) side by side into columns B, C, ... in collection order.
void CopyVariablesToSheet(const std::vector<Variable>& variables, Worksheet& target);
// The largest data size of the collection; 0 for an empty one.
std::int32_t GetMaxDataSize(const std::vector<Variable>& variables);

// One Variable per non-empty header cell of the sheet's columns (A to XFD; the old 256 columns A to
// IV were a limit of older spreadsheets, not of the data), in column order. The data size runs to
// where Ctrl+Down from the header stops; a header with nothing below it has data size 0. A header cell
// holding an error value, or any column whose reading fails, is skipped.
std::vector<Variable> GetVariables(const std::shared_ptr<Worksheet>& sheet);

} // namespace vello
