// Tab-separated cell blocks exchanged with other programs through the clipboard.
#include "spreadsheet/window/ClipboardText.h"

#include <QTest>

using vello::window::CellBlock;

Q_DECLARE_METATYPE(CellBlock)

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
};

void ClipboardTextTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellBlock>("expected");
    // What other spreadsheet programs put on the clipboard, written out by hand.
    QTest::newRow("one cell, line end") << "5\r\n" << CellBlock{{"5"}};
    QTest::newRow("one cell, no line end") << "5" << CellBlock{{"5"}};
    QTest::newRow("block with CRLF") << "a\tb\r\n1\t2\r\n" << CellBlock{{"a", "b"}, {"1", "2"}};
    QTest::newRow("block with LF") << "a\tb\n1\t2\n" << CellBlock{{"a", "b"}, {"1", "2"}};
    QTest::newRow("empty cells keep their place") << "\tx\t\r\n" << CellBlock{{"", "x", ""}};
    QTest::newRow("empty middle row") << "a\r\n\r\nb\r\n" << CellBlock{{"a"}, {""}, {"b"}};
    QTest::newRow("quoted tab and line break") << "\"a\tb\"\t\"c\r\nd\"\r\n" << CellBlock{{"a\tb", "c\r\nd"}};
    QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\"\r\n" << CellBlock{{"say \"hi\""}};
    QTest::newRow("quote inside a cell is text") << "5\"\t\"x\" y\r\n" << CellBlock{{"5\"", "\"x\" y"}};
    QTest::newRow("unclosed quote is text") << "\"abc\r\n" << CellBlock{{"\"abc"}};
    QTest::newRow("formula text") << "=A1*2\t=SUM(A1:A3)\r\n" << CellBlock{{"=A1*2", "=SUM(A1:A3)"}};
    QTest::newRow("nothing") << "" << CellBlock{};
}

void ClipboardTextTest::parse() {
    QFETCH(QString, text);
    QFETCH(CellBlock, expected);
    QCOMPARE(vello::window::parseClipboardText(text.toStdString()), expected);
}

void ClipboardTextTest::roundTrip_data() {
    QTest::addColumn<CellBlock>("block");
    QTest::newRow("plain") << CellBlock{{"a", "1"}, {"b", "2"}};
    QTest::newRow("specials") << CellBlock{{"tab\there", "line\nbreak", "\"quoted\""}};
    QTest::newRow("ragged") << CellBlock{{"a"}, {"b", "c", "d"}};
    QTest::newRow("empty cells") << CellBlock{{"", ""}, {"", "x"}};
}

void ClipboardTextTest::roundTrip() {
    QFETCH(CellBlock, block);
    const std::string text = vello::window::toClipboardText(block);
    QVERIFY(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
    QCOMPARE(vello::window::parseClipboardText(text), block);
}

QTEST_GUILESS_MAIN(ClipboardTextTest)
#include "ClipboardTextTest.moc"
