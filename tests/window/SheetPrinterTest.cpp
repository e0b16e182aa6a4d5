// A worksheet's printed pages: how rows and columns break into A4 pages (15-point rows, 48-point
// default columns in a 770 x 523-point printable area with half-inch margins), titles repeated on every
// page, fitting all columns to the width, landscape, and File > Export as PDF writing a PDF file.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/SheetPrinter.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace vello;
using window::PrintOptions;

class SheetPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w.open(); }
    void cleanup() { w.close(); }

    void pagesOfABlock_data();
    void pagesOfABlock();
    void emptySheetPrintsNothing();
    void exportAsPdfWritesTheFile();

private:
    int pages(const PrintOptions& options) {
        QPdfWriter writer(m_dir.filePath(QStringLiteral("pages.pdf")));
        writer.setResolution(72);
        return window::printWorksheet(w.sheet(), writer, options);
    }
    window::test::WindowFixture w;
    QTemporaryDir m_dir;
};

void SheetPrinterTest::pagesOfABlock_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("expected");
    // 770 points hold 51 rows of 15; 523 points hold 10 columns of 48.
    QTest::newRow("one page") << 51 << 10 << 0 << false << false << 1;
    QTest::newRow("a row more") << 52 << 10 << 0 << false << false << 2;
    QTest::newRow("a column more") << 51 << 11 << 0 << false << false << 2;
    QTest::newRow("down and across") << 120 << 12 << 0 << false << false << 6;
    // Two title rows on every page leave 49 rows for the rest: 118 more rows take 3 pages.
    QTest::newRow("titles repeated") << 120 << 5 << 2 << false << false << 3;
    QTest::newRow("fit to width") << 51 << 25 << 0 << false << true << 1;
    // Landscape: 523 points down (34 rows), 770 across (16 columns).
    QTest::newRow("landscape") << 51 << 16 << 0 << true << false << 2;
}

void SheetPrinterTest::pagesOfABlock() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, titleRows);
    QFETCH(bool, landscape);
    QFETCH(bool, fit);
    QFETCH(int, expected);
    Worksheet& ws = w.sheet();
    for (int c = 1; c <= columns; ++c) ws.setValue(rows, c, CellValue::number(c));
    ws.setValue(1, 1, CellValue::text("top"));
    if (titleRows > 0) {
        PrintSetup setup;
        setup.firstTitleRow = 1;
        setup.lastTitleRow = titleRows;
        ws.setPrintSetup(setup);
    }
    PrintOptions options;
    options.landscape = landscape;
    options.fitToWidth = fit;
    QCOMPARE(pages(options), expected);
}

void SheetPrinterTest::emptySheetPrintsNothing() { QCOMPARE(pages({}), 0); }

void SheetPrinterTest::exportAsPdfWritesTheFile() {
    w.sheet().setValue(1, 1, CellValue::text("Score"));
    w.sheet().setValue(2, 1, CellValue::number(0.5));
    w.sheet().setNumberFormat(CellArea::cell(2, 1), "0.0%");
    const QString path = m_dir.filePath(QStringLiteral("sheet"));
    w.window->prompts().printOptions = [] { return std::optional<PrintOptions>(PrintOptions{}); };
    w.window->prompts().pdfFileName = [&](const QString& suggested) {
        return suggested.endsWith(QStringLiteral(".pdf")) ? path : QString();
    };
    w.window->exportPdfCommand();
    QFile pdf(path + QStringLiteral(".pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(w.errors.isEmpty());
}

QTEST_MAIN(SheetPrinterTest)
#include "SheetPrinterTest.moc"
