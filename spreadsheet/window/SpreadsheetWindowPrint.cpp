// The spreadsheet window's File > Print, Print Preview and Export as PDF, through Qt's printing.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetPrinter.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vello::window {

void SpreadsheetWindow::printSheet() {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const auto options =
        m_prompts.printOptions ? m_prompts.printOptions() : std::optional<PrintOptions>(PrintOptions{});
    if (!options) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted) return;
    if (printWorksheet(*sheet, printer, *options) == 0) reportError(tr("The sheet has nothing to print."));
}

void SpreadsheetWindow::previewPrint() {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const auto options =
        m_prompts.printOptions ? m_prompts.printOptions() : std::optional<PrintOptions>(PrintOptions{});
    if (!options) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [sheet, options](QPrinter* p) { printWorksheet(*sheet, *p, *options); });
    preview.exec();
}

bool SpreadsheetWindow::exportPdf(const QString& path, const PrintOptions& options) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return false;
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(sheet->name()));
    if (printWorksheet(*sheet, writer, options) == 0) {
        reportError(tr("The sheet has nothing to print."));
        return false;
    }
    return true;
}

void SpreadsheetWindow::exportPdfCommand() {
    const auto& sheet = m_model->sheet();
    auto wb = m_app.activeWorkbook();
    if (!sheet || !wb || !m_prompts.pdfFileName) return;
    const auto options =
        m_prompts.printOptions ? m_prompts.printOptions() : std::optional<PrintOptions>(PrintOptions{});
    if (!options) return;
    QString suggested = QString::fromStdString(wb->fullName().empty() ? wb->name() : wb->fullName());
    const QFileInfo info(suggested);
    suggested = (info.path() == QStringLiteral(".") ? QString() : info.path() + QLatin1Char('/')) +
                info.completeBaseName() + QStringLiteral(".pdf");
    QString path = m_prompts.pdfFileName(suggested);
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    exportPdf(path, *options);
}

} // namespace vello::window
