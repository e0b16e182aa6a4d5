// The interactive prompts: Qt's file dialogs and message boxes, and the text import dialog.
#include "spreadsheet/window/WindowPrompts.h"

#include "spreadsheet/window/TextImportDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vello::window {

WindowPrompts WindowPrompts::interactive(QWidget* parent, const TextImportBackend& backend) {
    WindowPrompts p;
    p.openFileName = [parent] {
        return QFileDialog::getOpenFileName(
            parent, tr("Open"), QString(),
            tr("All spreadsheet files (*.xlsx *.ods *.csv *.txt);;Excel workbooks (*.xlsx);;"
               "OpenDocument spreadsheets (*.ods);;Text CSV (*.csv);;Text files (*.txt);;All files (*)"));
    };
    p.importFileName = [parent] {
        return QFileDialog::getOpenFileName(parent, tr("Import Text File"), QString(),
                                            tr("Text files (*.txt *.csv *.prn *.tab);;All files (*)"));
    };
    // The window asks about replacing a file itself, so that the question is the same for every caller.
    p.saveFileName = [parent](const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, tr("Save As"), suggested, tr("Excel workbook (*.xlsx)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    p.confirmReplace = [parent](const QString& path) {
        return QMessageBox::question(parent, tr("Save As"),
                                     tr("%1 already exists.\nDo you want to replace it?").arg(path),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    p.saveChanges = [parent](const QString& name) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        tr("Do you want to save the changes you made to '%1'?").arg(name), QMessageBox::NoButton,
                        parent);
        QPushButton* save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
        QPushButton* dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.exec();
        if (box.clickedButton() == save) return SaveChoice::Save;
        if (box.clickedButton() == dontSave) return SaveChoice::DontSave;
        return SaveChoice::Cancel;
    };
    p.textImport = [parent, backend](const QString& path,
                                     const TextImportSettings& detected) -> std::optional<TextImportSettings> {
        TextImportDialog dialog(path, detected, backend.preview, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.settings();
    };
    p.sheetName = [parent](const QString& current) -> std::optional<QString> {
        bool ok = false;
        QString name = QInputDialog::getText(parent, tr("Rename Sheet"), tr("Sheet name:"), QLineEdit::Normal,
                                             current, &ok);
        if (!ok) return std::nullopt;
        return name;
    };
    p.confirmDeleteSheet = [parent](const QString& name) {
        return QMessageBox::warning(parent, tr("Delete Sheet"),
                                    tr("The sheet '%1' will be permanently deleted. Do you want to continue?")
                                        .arg(name),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
    };
    p.error = [parent](const QString& text) {
        QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
    };
    p.notice = [parent](const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text);
    };
    return p;
}

} // namespace vello::window
