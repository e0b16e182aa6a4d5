// The Import Text File dialog: its choices map to the importer's settings and back, the preview
// follows every change, OK asks the order of dates that fit two orders, and choices are remembered per
// file-name pattern.
#include "spreadsheet/window/TextImportDialog.h"
#include "spreadsheet/window/TextImportMemory.h"

#include <QComboBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using vello::window::TextImportDialog;
using vello::window::TextImportSettings;

Q_DECLARE_METATYPE(TextImportSettings)

class TextImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void previewFollowsDelimiter();
    void previewShowsReadError();
    void okAsksTheOrderOfAmbiguousDates();
    void choicesRememberedPerFileNamePattern();
};

void TextImportDialogTest::settingsRoundTrip_data() {
    QTest::addColumn<TextImportSettings>("settings");
    TextImportSettings s;
    QTest::newRow("defaults") << s;
    s.delimiter = U';';
    s.decimalSeparator = ',';
    s.thousandsSeparator = '.';
    s.encoding = "ISO-8859-1";
    QTest::newRow("semicolon, decimal comma") << s;
    s = {};
    s.delimiter = U'#';
    s.qualifier = std::nullopt;
    s.startRow = 3;
    s.mergeDelimiters = true;
    s.encoding = "UTF-16LE";
    QTest::newRow("other delimiter, no qualifier") << s;
    s = {};
    s.delimiter = U'§';
    s.qualifier = '\'';
    s.thousandsSeparator = ' ';
    QTest::newRow("non-ASCII delimiter, apostrophe") << s;
    s = {};
    s.encoding = "KOI8-R";
    QTest::newRow("encoding not in the list") << s;
    s = {};
    s.encoding = "Windows-1252";
    s.dateOrder = vello::window::TextDateOrder::DayMonthYear;
    QTest::newRow("Windows-1252, day-month-year") << s;
    s = {};
    s.ambiguousDateOrder = vello::window::TextDateOrder::MonthDayYear;
    QTest::newRow("detected dates, answered month-day-year") << s;
}

void TextImportDialogTest::settingsRoundTrip() {
    QFETCH(TextImportSettings, settings);
    TextImportDialog dialog(QStringLiteral("x.txt"), settings, {});
    QVERIFY(dialog.settings() == settings);
}

void TextImportDialogTest::previewFollowsDelimiter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    std::ofstream(path.toStdString()) << "x;y\n1,5;2,25\n";
    int calls = 0;
    auto preview = [&calls](const std::string& file, const TextImportSettings& s, int rows) {
        ++calls;
        // A minimal splitter on the chosen delimiter, enough to see which one the dialog passes.
        std::vector<std::vector<std::string>> out;
        std::ifstream in(file);
        std::string line;
        while (static_cast<int>(out.size()) < rows && std::getline(in, line)) {
            std::vector<std::string> row(1);
            for (char c : line) {
                if (static_cast<char32_t>(c) == s.delimiter) row.emplace_back();
                else row.back() += c;
            }
            out.push_back(row);
        }
        return out;
    };
    TextImportSettings semicolon;
    semicolon.delimiter = U';';
    TextImportDialog dialog(path, semicolon, preview);
    QCOMPARE(dialog.previewRowCount(), 2);
    QCOMPARE(dialog.previewRow(1), (QStringList{"1,5", "2,25"}));

    auto* delimiter = dialog.findChildren<QComboBox*>().first();
    delimiter->setCurrentIndex(delimiter->findText(QStringLiteral("Comma")));
    QCOMPARE(dialog.settings().delimiter, U',');
    QCOMPARE(dialog.previewRow(1), (QStringList{"1", "5;2", "25"}));
    QVERIFY(calls >= 2);
}

void TextImportDialogTest::previewShowsReadError() {
    auto failing = [](const std::string&, const TextImportSettings&, int) -> std::vector<std::vector<std::string>> {
        throw std::runtime_error("The bytes are not valid UTF-8.");
    };
    TextImportDialog dialog(QStringLiteral("bad.txt"), {}, failing);
    QCOMPARE(dialog.previewRowCount(), 0);
}

void TextImportDialogTest::okAsksTheOrderOfAmbiguousDates() {
    using vello::window::TextDateOrder;
    int scans = 0;
    auto ambiguous = [&scans](const std::string&, const TextImportSettings&) {
        ++scans;
        return std::vector<std::pair<int, std::string>>{{28, "03/04/2024"}};
    };
    TextImportDialog dialog(QStringLiteral("x.csv"), {}, {}, nullptr, ambiguous);
    QStringList asked;
    std::optional<TextDateOrder> answer; // first: the user cancels the question
    dialog.askDateOrder = [&](const QString& column, const QString& example) {
        asked << column + QLatin1Char(' ') + example;
        return answer;
    };
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // still open
    QCOMPARE(asked, QStringList{QStringLiteral("AB 03/04/2024")});

    answer = TextDateOrder::DayMonthYear;
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.settings().ambiguousDateOrder == TextDateOrder::DayMonthYear);
    QCOMPARE(dialog.settings().dateOrder, TextDateOrder::Automatic);

    // A chosen order asks nothing.
    TextImportSettings chosen;
    chosen.dateOrder = TextDateOrder::MonthDayYear;
    TextImportDialog second(QStringLiteral("x.csv"), chosen, {}, nullptr, ambiguous);
    second.askDateOrder = [&](const QString&, const QString&) -> std::optional<TextDateOrder> {
        asked << QStringLiteral("again");
        return std::nullopt;
    };
    const int scansBefore = scans;
    second.accept();
    QCOMPARE(second.result(), int(QDialog::Accepted));
    QCOMPARE(scans, scansBefore);
    QVERIFY(!asked.contains(QStringLiteral("again")));
}

void TextImportDialogTest::choicesRememberedPerFileNamePattern() {
    QStandardPaths::setTestModeEnabled(true);
    using namespace vello::window;
    QCOMPARE(textImportPattern(QStringLiteral("/data/session_12-2024.csv")), QStringLiteral("session_#-#.csv"));
    TextImportSettings s;
    s.delimiter = U';';
    s.decimalSeparator = ',';
    s.thousandsSeparator = '.';
    s.encoding = "ISO-8859-15";
    s.dateOrder = TextDateOrder::DayMonthYear;
    s.startRow = 2;
    rememberTextImport(QStringLiteral("/a/session_12.csv"), s);
    auto recalled = recallTextImport(QStringLiteral("/b/session_7.csv"));
    QVERIFY(recalled.has_value());
    QVERIFY(*recalled == s);
    QVERIFY(!recallTextImport(QStringLiteral("/a/other_12.csv")).has_value());
    // Only the latest patterns are kept.
    for (int i = 0; i < kRememberedPatterns; ++i)
        rememberTextImport(QStringLiteral("/a/file%1x.csv").arg(QString(QChar('a' + i % 26)).repeated(1 + i / 26)), {});
    QVERIFY(!recallTextImport(QStringLiteral("/b/session_7.csv")).has_value());

    // The Open dialog's "Show value labels as text" is kept the same way, until it is switched off.
    QVERIFY(!recallValueLabelsAsText(QStringLiteral("/a/wave_3.sav")));
    rememberValueLabelsAsText(QStringLiteral("/a/wave_3.sav"), true);
    QVERIFY(recallValueLabelsAsText(QStringLiteral("/b/wave_4.sav")));
    QVERIFY(!recallValueLabelsAsText(QStringLiteral("/b/wave_4.dta")));
    rememberValueLabelsAsText(QStringLiteral("/b/wave_4.sav"), false);
    QVERIFY(!recallValueLabelsAsText(QStringLiteral("/a/wave_3.sav")));
}

QTEST_MAIN(TextImportDialogTest)
#include "TextImportDialogTest.moc"
