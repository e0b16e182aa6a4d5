// Every modal question the spreadsheet window asks its user, as replaceable functions. The window only
// ever asks through these, so a test can answer each prompt directly instead of clicking a dialog.
#pragma once

#include "core/SheetEdits.h"
#include "core/UserInterface.h"
#include "spreadsheet/window/EditDialogs.h"
#include "spreadsheet/window/FormatCellsDialog.h"
#include "spreadsheet/window/SheetPrinter.h"
#include "spreadsheet/window/TextImportBackend.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace vello::window {

// The Open dialog's answer: the chosen file (empty when the user cancelled) and its open options.
struct OpenChoice {
    QString path;
    // "Show value labels as text" for a statistics program's data file.
    bool valueLabelsAsText = false;
};

struct WindowPrompts {
    Q_DECLARE_TR_FUNCTIONS(WindowPrompts)

public:
    std::function<OpenChoice()> openFile;
    // File choosers: the chosen path, or an empty text when the user cancelled.
    std::function<QString()> importFileName;
    std::function<QString(const QString& suggestedName)> saveFileName;
    // Asked before Save As writes over an existing file.
    std::function<bool(const QString& path)> confirmReplace;
    // Save anyway / Cancel before a save that would leave out some of what the workbook holds.
    std::function<bool(const QString& path, const QStringList& losses)> confirmLosses;
    // Save / Don't Save / Cancel for an unsaved workbook that is being closed.
    std::function<SaveChoice(const QString& workbookName)> saveChanges;
    // Open Read-Only / Cancel for a file another program or user has locked for editing since `since`.
    std::function<LockedFileChoice(const QString& path, const QString& holder, const QString& since)> lockedFile;
    // The import dialog: the user's settings, or nothing when cancelled.
    std::function<std::optional<TextImportSettings>(const QString& path, const TextImportSettings& detected)>
        textImport;
    // A new name for a sheet, or nothing when cancelled.
    std::function<std::optional<QString>(const QString& currentName)> sheetName;
    std::function<bool(const QString& sheetName)> confirmDeleteSheet;
    // Insert or Delete Cells with a selection of less than whole rows or columns: how the others shift.
    std::function<std::optional<CellsChoice>(bool deleting)> cellsChoice;
    // Paste Special: what to take from the copied cells.
    std::function<std::optional<PasteOptions>()> pasteSpecial;
    // Data > Sort: the keys, given the names of the block's columns and whether its first row looks
    // like labels; `firstColumn` is the sheet column of the first name.
    std::function<std::optional<SortOptions>(const QStringList& columns, bool header, int firstColumn)> sortOptions;
    // Format > Cells: the parts of the format the user changed, or nothing when cancelled.
    std::function<std::optional<FormatChange>(const CellFormat& current)> formatCells;
    // Row Height (points) or Column Width (characters), or nothing when cancelled.
    std::function<std::optional<double>(const QString& title, double current)> lineSize;
    // Print and Export as PDF: grid lines, headings, orientation and fit; nothing when cancelled.
    std::function<std::optional<PrintOptions>()> printOptions;
    // Export as PDF: the file to write, or "" when cancelled.
    std::function<QString(const QString& suggested)> pdfFileName;
    // A refusal or failure reported by the spreadsheet.
    std::function<void(const QString& text)> error;
    std::function<void(const QString& title, const QString& text)> notice;

    // The prompts a user sees: file dialogs, message boxes and the import dialog, parented to `parent`.
    static WindowPrompts interactive(QWidget* parent, const TextImportBackend& backend);
};

} // namespace vello::window
