// The interactive prompts: Qt's file dialogs and message boxes, and the text import dialog.
#include "spreadsheet/window/WindowPrompts.h"

#include "spreadsheet/window/TextImportDialog.h"
#include "spreadsheet/window/TextImportMemory.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QGridLayout>
#include <QFileInfo>
#include <QRegularExpression>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vello::window {

namespace {

// The program's main window floats above every other window; a question hidden under it could not be
// answered, so the spreadsheet's questions float too.
int execAbove(QDialog& dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    return dialog.exec();
}

QString chooseFile(QWidget* parent, const QString& caption, const QString& filter, QFileDialog::AcceptMode mode,
                   const QString& suggested = QString()) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("saveAsDialog") : QStringLiteral("openDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The window asks about replacing a file itself, so that the question is the same for every caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!suggested.isEmpty()) {
        dialog.selectFile(suggested);
        // The kind of file suggested is the kind chosen.
        const QString ending = QStringLiteral("*.") + QFileInfo(suggested).suffix().toLower();
        for (const QString& filter : dialog.nameFilters())
            if (filter.contains(ending)) {
                dialog.selectNameFilter(filter);
                break;
            }
    }
    if (execAbove(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString file = dialog.selectedFiles().first();
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without an ending gets the one of the kind of file chosen.
        static const QRegularExpression firstPattern(QStringLiteral("\\*(\\.[A-Za-z]+)"));
        const auto match = firstPattern.match(dialog.selectedNameFilter());
        if (match.hasMatch() && QFileInfo(file).suffix().isEmpty()) file += match.captured(1);
    }
    return file;
}

// The Open dialog, with the option for statistics programs' data files below the file list. The
// option follows the file chosen: what was chosen last for a file named alike is offered again.
OpenChoice chooseFileToOpen(QWidget* parent) {
    QFileDialog dialog(parent, WindowPrompts::tr("Open"), QString(),
                       WindowPrompts::tr("All spreadsheet files (*.xlsx *.xlsm *.xls *.ods *.gnumeric *.csv *.txt *.sav "
                                         "*.zsav *.por *.dta *.sas7bdat *.xpt);;Excel workbooks (*.xlsx *.xlsm);;Excel "
                                         "97-2003 workbooks (*.xls);;OpenDocument spreadsheets (*.ods);;Gnumeric "
                                         "workbooks (*.gnumeric);;Text CSV (*.csv);;Text files (*.txt);;Statistics data "
                                         "files (*.sav *.zsav *.por *.dta *.sas7bdat *.xpt);;All files (*)"));
    dialog.setObjectName(QStringLiteral("openDialog"));
    // The option needs the dialog's own widgets; a desktop's file dialog has no room for it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* labels = new QCheckBox(WindowPrompts::tr("Show value labels as text"), &dialog);
    labels->setObjectName(QStringLiteral("valueLabelsAsText"));
    labels->setToolTip(WindowPrompts::tr("For SPSS, Stata and SAS files: the labels of coded values in the cells, for "
                                         "reading. Analyses need the codes."));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(labels, grid->rowCount(), 0, 1, -1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, labels,
                     [labels](const QString& path) { labels->setChecked(recallValueLabelsAsText(path)); });
    if (execAbove(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    OpenChoice choice{dialog.selectedFiles().first(), labels->isChecked()};
    rememberValueLabelsAsText(choice.path, choice.valueLabelsAsText);
    return choice;
}

int askQuestion(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return execAbove(box);
}

} // namespace

WindowPrompts WindowPrompts::interactive(QWidget* parent, const TextImportBackend& backend) {
    WindowPrompts p;
    p.openFile = [parent] { return chooseFileToOpen(parent); };
    p.importFileName = [parent] {
        return chooseFile(parent, tr("Import Text File"), tr("Text files (*.txt *.csv *.prn *.tab);;All files (*)"),
                          QFileDialog::AcceptOpen);
    };
    p.saveFileName = [parent](const QString& suggested) {
        const QString filters = tr("Excel workbook (*.xlsx);;Excel macro-enabled workbook (*.xlsm);;OpenDocument spreadsheet (*.ods)");
        return chooseFile(parent, tr("Save As"), filters, QFileDialog::AcceptSave, suggested);
    };
    p.confirmReplace = [parent](const QString& path) {
        return askQuestion(parent, QMessageBox::Question, tr("Save As"),
                           tr("%1 already exists.\nDo you want to replace it?").arg(path),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    p.confirmLosses = [parent](const QString& path, const QStringList& losses) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        tr("%1 cannot keep everything this workbook holds. Saving leaves out:\n\n%2")
                            .arg(path, QStringLiteral("\u2022 ") + losses.join(QStringLiteral("\n\u2022 "))),
                        QMessageBox::NoButton, parent);
        QPushButton* save = box.addButton(tr("Save anyway"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.exec();
        return box.clickedButton() == save;
    };
    p.saveChanges = [parent](const QString& name) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        tr("Do you want to save the changes you made to '%1'?").arg(name), QMessageBox::NoButton,
                        parent);
        QPushButton* save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
        QPushButton* dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        execAbove(box);
        if (box.clickedButton() == save) return SaveChoice::Save;
        if (box.clickedButton() == dontSave) return SaveChoice::DontSave;
        return SaveChoice::Cancel;
    };
    p.lockedFile = [parent](const QString& path, const QString& holder, const QString& since) {
        QMessageBox box(QMessageBox::Warning, tr("Document in Use"),
                        tr("The file '%1' is locked for editing by:\n\n%2 (since %3)\n\n"
                           "Open it read-only (Save then asks for another name), or cancel.")
                            .arg(QFileInfo(path).fileName(), holder, since),
                        QMessageBox::NoButton, parent);
        QPushButton* readOnly = box.addButton(tr("Open Read-Only"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(readOnly);
        execAbove(box);
        return box.clickedButton() == readOnly ? LockedFileChoice::OpenReadOnly : LockedFileChoice::Cancel;
    };
    p.textImport = [parent, backend](const QString& path,
                                     const TextImportSettings& detected) -> std::optional<TextImportSettings> {
        // Choices made for a file named alike before stand in for the detected ones. The encoding stays
        // the detected one, which the bytes show, unless both are 8-bit encodings, which bytes cannot
        // tell apart.
        TextImportSettings start = detected;
        if (auto recalled = recallTextImport(path)) {
            auto eightBit = [](const std::string& e) { return e == "Windows-1252" || e.rfind("ISO-8859-", 0) == 0; };
            start = *recalled;
            if (!(eightBit(detected.encoding) && eightBit(recalled->encoding))) start.encoding = detected.encoding;
        }
        TextImportDialog dialog(path, start, backend.preview, parent, backend.ambiguousDates);
        if (execAbove(dialog) != QDialog::Accepted) return std::nullopt;
        rememberTextImport(path, dialog.settings());
        return dialog.settings();
    };
    p.sheetName = [parent](const QString& current) -> std::optional<QString> {
        bool ok = false;
        QString name = QInputDialog::getText(parent, tr("Rename Sheet"), tr("Sheet name:"), QLineEdit::Normal,
                                             current, &ok, Qt::WindowStaysOnTopHint);
        if (!ok) return std::nullopt;
        return name;
    };
    p.cellsChoice = [parent](bool deleting) { return askCellsChoice(parent, deleting); };
    p.pasteSpecial = [parent] { return askPasteSpecial(parent); };
    p.sortOptions = [parent](const QStringList& columns, bool header, int firstColumn) {
        return askSortOptions(parent, columns, header, firstColumn);
    };
    p.formatCells = [parent](const CellFormat& current) -> std::optional<FormatChange> {
        FormatCellsDialog dialog(current, parent);
        if (execAbove(dialog) != QDialog::Accepted) return std::nullopt;
        return dialog.change();
    };
    p.lineSize = [parent](const QString& title, double current) -> std::optional<double> {
        bool ok = false;
        const double size = QInputDialog::getDouble(parent, title, title + QLatin1Char(':'), current, 0, 409, 2, &ok,
                                                    Qt::WindowStaysOnTopHint);
        if (!ok) return std::nullopt;
        return size;
    };
    p.printOptions = [parent]() -> std::optional<PrintOptions> {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("printOptionsDialog"));
        dialog.setWindowTitle(tr("Page Setup"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* grid = new QCheckBox(tr("&Grid lines"), &dialog);
        grid->setChecked(true);
        auto* headings = new QCheckBox(tr("&Row and column headings"), &dialog);
        auto* landscape = new QCheckBox(tr("&Landscape"), &dialog);
        auto* fit = new QCheckBox(tr("&Fit all columns on one page"), &dialog);
        for (QWidget* w : {grid, headings, landscape, fit}) layout->addWidget(w);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        if (execAbove(dialog) != QDialog::Accepted) return std::nullopt;
        return PrintOptions{grid->isChecked(), headings->isChecked(), landscape->isChecked(), fit->isChecked()};
    };
    p.pdfFileName = [parent](const QString& suggested) {
        return chooseFile(parent, tr("Export as PDF"), tr("PDF files (*.pdf)"), QFileDialog::AcceptSave, suggested);
    };
    p.confirmDeleteSheet = [parent](const QString& name) {
        return askQuestion(parent, QMessageBox::Warning, tr("Delete Sheet"),
                           tr("The sheet '%1' will be permanently deleted. Do you want to continue?").arg(name),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
    };
    p.error = [parent](const QString& text) {
        askQuestion(parent, QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QMessageBox::Ok);
    };
    p.notice = [parent](const QString& title, const QString& text) {
        askQuestion(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    return p;
}

} // namespace vello::window
