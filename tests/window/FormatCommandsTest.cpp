// The format commands: the codes of the number categories and of the decimals buttons, Format Cells
// (Ctrl+1) and Ctrl+B/I/U on a selection, column widths, and the formats kept in the saved file.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/FormatCellsDialog.h"
#include "spreadsheet/window/NumberFormatCodes.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace vello;
using namespace vello::window;

class FormatCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w.open(); }
    void cleanup() { w.close(); }

    void categoryCodes_data();
    void categoryCodes();
    void decimalsButtons_data();
    void decimalsButtons();
    void formatCellsAppliesTheChoiceAndIsSaved();
    void dialogGivesBackOnlyWhatChanged();
    void boldItalicUnderlineToggle();
    void columnWidthDialog();

private:
    window::test::WindowFixture w;
};

void FormatCommandsTest::categoryCodes_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("code");
    QTest::newRow("General") << int(NumberCategory::General) << 2 << false << "General";
    QTest::newRow("Number, 2 decimals, separators") << int(NumberCategory::Number) << 2 << true << "#,##0.00";
    QTest::newRow("Number, no decimals") << int(NumberCategory::Number) << 0 << false << "0";
    QTest::newRow("Percent, 1 decimal") << int(NumberCategory::Percent) << 1 << false << "0.0%";
    QTest::newRow("Scientific, 3 decimals") << int(NumberCategory::Scientific) << 3 << false << "0.000E+00";
    QTest::newRow("Text") << int(NumberCategory::Text) << 2 << false << "@";
}

void FormatCommandsTest::categoryCodes() {
    QFETCH(int, category);
    QFETCH(int, decimals);
    QFETCH(bool, thousands);
    QFETCH(QString, code);
    NumberChoice choice{static_cast<NumberCategory>(category), decimals, thousands, {}};
    QCOMPARE(QString::fromStdString(numberFormatCode(choice)), code);
    // And back, as the dialog opens on a cell of that format.
    const NumberChoice read = numberChoice(code.toStdString());
    QCOMPARE(int(read.category), category);
    if (category == int(NumberCategory::Number) || category == int(NumberCategory::Percent) ||
        category == int(NumberCategory::Scientific))
        QCOMPARE(read.decimals, decimals);
}

void FormatCommandsTest::decimalsButtons_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("shown"); // the value as General shows it
    QTest::addColumn<QString>("result");
    QTest::newRow("General 1.5, one more") << "General" << 1 << "1.5"
                                           << "0.00";
    QTest::newRow("General 0.333333333, one fewer") << "General" << -1 << "0.333333333333333"
                                                    << "0.00000000000000";
    QTest::newRow("General whole number, one more") << "General" << 1 << "12"
                                                    << "0.0";
    QTest::newRow("General exponent") << "General" << 1 << "5.70796E-18"
                                      << "0.000000E+00";
    QTest::newRow("no decimals, one more") << "0" << 1 << ""
                                           << "0.0";
    QTest::newRow("separators kept") << "#,##0.00" << -1 << ""
                                     << "#,##0.0";
    QTest::newRow("last decimal removed with the point") << "0.0%" << -1 << ""
                                                         << "0%";
    QTest::newRow("percent, one more") << "0%" << 1 << ""
                                       << "0.0%";
    QTest::newRow("scientific mantissa") << "0.00E+00" << 1 << ""
                                         << "0.000E+00";
    QTest::newRow("every section") << "0.0;[Red]-0.0" << 1 << ""
                                   << "0.00;[Red]-0.00";
    QTest::newRow("quoted text left alone") << "0.0\" kg.0\"" << 1 << ""
                                            << "0.00\" kg.0\"";
    QTest::newRow("a date stays") << "yyyy-mm-dd" << 1 << ""
                                  << "yyyy-mm-dd";
}

void FormatCommandsTest::decimalsButtons() {
    QFETCH(QString, code);
    QFETCH(int, delta);
    QFETCH(QString, shown);
    QFETCH(QString, result);
    QCOMPARE(QString::fromStdString(changeDecimals(code.toStdString(), delta, shown.toStdString())), result);
}

// A column of proportions formatted as percent with one decimal, then saved and opened again.
void FormatCommandsTest::formatCellsAppliesTheChoiceAndIsSaved() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 2, CellValue::number(0.5));
    ws.setValue(2, 2, CellValue::number(0.125));
    CellFormat offered;
    w.window->prompts().formatCells = [&](const CellFormat& current) {
        offered = current;
        FormatChange change;
        change.numberFormat = numberFormatCode({NumberCategory::Percent, 1, false, {}});
        return std::optional<FormatChange>(change);
    };
    w.view()->selectArea(CellArea::wholeColumns(2, 2));
    w.press(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(offered.numberFormat, std::string("General"));
    QCOMPARE(w.shown(1, 2), QStringLiteral("50.0%"));
    QCOMPARE(w.shown(2, 2), QStringLiteral("12.5%"));
    // Fewer decimals from the toolbar's button.
    w.window->changeDecimalPlaces(-1);
    QCOMPARE(w.shown(2, 2), QStringLiteral("13%"));
    w.window->changeDecimalPlaces(1);

    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("formats.xlsx")).toStdString();
    w.app->activeWorkbook()->saveAs(path);
    w.app->activeWorkbook()->close(false);
    w.app->openWorkbook(path);
    QCoreApplication::processEvents();
    QCOMPARE(w.sheet().format(2, 2).numberFormat, std::string("0.0%"));
    QCOMPARE(w.shown(2, 2), QStringLiteral("12.5%"));
}

void FormatCommandsTest::dialogGivesBackOnlyWhatChanged() {
    CellFormat current;
    current.numberFormat = "0.00";
    current.font.bold = true;
    FormatCellsDialog dialog(current);
    QVERIFY(!dialog.change().any()); // opened and confirmed as it was
    auto* category = dialog.findChild<QComboBox*>(QStringLiteral("category"));
    auto* decimals = dialog.findChild<QSpinBox*>(QStringLiteral("decimals"));
    QCOMPARE(category->currentIndex(), int(NumberCategory::Number));
    QCOMPARE(decimals->value(), 2);
    category->setCurrentIndex(int(NumberCategory::Percent));
    decimals->setValue(1);
    dialog.findChild<QComboBox*>(QStringLiteral("fill"))->setCurrentIndex(3);
    const FormatChange change = dialog.change();
    QCOMPARE(change.numberFormat.value_or(""), std::string("0.0%"));
    QVERIFY(!change.font);
    QVERIFY(change.fill && change.fill->rgb == 0xFF0000);
}

void FormatCommandsTest::boldItalicUnderlineToggle() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::text("a"));
    ws.setValue(2, 1, CellValue::text("b"));
    FontFormat italic;
    italic.italic = true;
    ws.setFont(CellArea::cell(2, 1), italic);
    w.view()->selectArea({1, 1, 2, 1});
    w.press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(ws.format(1, 1).font.bold && ws.format(2, 1).font.bold);
    QVERIFY(ws.format(2, 1).font.italic); // the rest of each cell's font stays
    w.press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!ws.format(1, 1).font.bold && !ws.format(2, 1).font.bold);
    w.press(Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(ws.format(1, 1).font.underline, Underline::Single);
    w.press(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(ws.format(1, 1).font.italic);
    QVERIFY(w.errors.isEmpty());
}

void FormatCommandsTest::columnWidthDialog() {
    double offered = 0;
    w.window->prompts().lineSize = [&](const QString&, double current) {
        offered = current;
        return std::optional<double>(20);
    };
    w.view()->selectArea(CellArea::wholeColumns(2, 3));
    w.window->setLineSize(false);
    QVERIFY(offered > 8 && offered < 9);
    QCOMPARE(w.sheet().columnWidth(3), 20.0);
    QCOMPARE(w.view()->columnWidth(2), window::SheetView::columnPixels(20));
}

QTEST_MAIN(FormatCommandsTest)
#include "FormatCommandsTest.moc"
