// The Import Text File dialog: its choices map to the importer's settings and back, and the preview
// follows every change.
#include "spreadsheet/window/TextImportDialog.h"

#include <QComboBox>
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

QTEST_MAIN(TextImportDialogTest)
#include "TextImportDialogTest.moc"
