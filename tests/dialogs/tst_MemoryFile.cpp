// The memory file format on its own: exact bytes written, tolerant reading, SelectComboItem, check box
// states. Expected bytes are written out by hand from the file format (CR LF after every line).
#include "dialogs/MemoryFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using vello::MemoryFile;

class tst_MemoryFile : public QObject {
    Q_OBJECT
private slots:
    void write_data();
    void write();
    void read_data();
    void read();
    void readMissingFile();
    void writeFailureIsReported();
    void selectComboItem_data();
    void selectComboItem();
    void readCheckState_data();
    void readCheckState();

private:
    QTemporaryDir m_dir;
};

void tst_MemoryFile::write_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("sdt fields with blanks and <>")
        << QStringList{"Crit", " 0.5 ", "Judg", "<>", ""} << QByteArray("Crit\r\n 0.5 \r\nJudg\r\n<>\r\n\r\n");
    QTest::newRow("nothing selected") << QStringList{} << QByteArray();
    QTest::newRow("one empty line") << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("non-ascii name") << QStringList{QStringLiteral("Gr\u00f6\u00dfe")}
                                    << QByteArray("Gr\xc3\xb6\xc3\x9f" "e\r\n");
}

void tst_MemoryFile::write()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("write.cfg");
    // An older, longer content is replaced as a whole.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("left over\r\nfrom before\r\n\r\n\r\n\r\n\r\n");
    old.close();

    QCOMPARE(MemoryFile(path).write(lines), std::nullopt);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void tst_MemoryFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n0\r\n\r\n=\r\n1\r\n") << QStringList{"", "0", "", "=", "1"};
    QTest::newRow("blanks kept") << QByteArray("  2 \r\n") << QStringList{"  2 "};
    QTest::newRow("edited on linux") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("garbled bytes") << QByteArray("\xff\xfe\r\nok\r\n") << QStringList{"\ufffd\ufffd", "ok"};
    QTest::newRow("nul byte") << QByteArray("a\0b\r\n", 5) << QStringList{QString::fromLatin1("a\0b", 3)};
}

void tst_MemoryFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString path = m_dir.filePath("read.cfg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const std::optional<QStringList> read = MemoryFile(path).read();
    QVERIFY(read.has_value());
    QCOMPARE(*read, lines);
}

void tst_MemoryFile::readMissingFile()
{
    QCOMPARE(MemoryFile(m_dir.filePath("never-written.cfg")).read(), std::nullopt);
    // A folder of that name is no memory file either.
    QVERIFY(QDir(m_dir.path()).mkpath("folder.cfg"));
    QCOMPARE(MemoryFile(m_dir.filePath("folder.cfg")).read(), std::nullopt);
}

void tst_MemoryFile::writeFailureIsReported()
{
    const QString path = m_dir.filePath("no such folder/sdt.cfg");
    const std::optional<QString> reason = MemoryFile(path).write({"a"});
    QVERIFY(reason.has_value());
    QVERIFY(!reason->isEmpty());
    QVERIFY(!QFile::exists(path));
}

void tst_MemoryFile::selectComboItem_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("after");
    const QStringList vars{"Crit", "Judg", "Cue"};
    QTest::newRow("exact match") << vars << -1 << "Judg" << 1;
    QTest::newRow("letter case differs") << vars << -1 << "judg" << -1;
    QTest::newRow("no match clears a selection") << vars << 2 << "Gone" << -1;
    QTest::newRow("empty text clears a selection") << vars << 0 << "" << -1;
    QTest::newRow("blanks matter") << vars << -1 << "Crit " << -1;
    QTest::newRow("last of two equal entries") << QStringList{"A", "B", "A", "C"} << -1 << "A" << 2;
    QTest::newRow("relation") << QStringList{"=", "<=", ">=", "<", ">", "<>"} << 0 << "<>" << 5;
}

void tst_MemoryFile::selectComboItem()
{
    QFETCH(QStringList, entries);
    QFETCH(int, before);
    QFETCH(QString, text);
    QFETCH(int, after);
    QComboBox combo;
    combo.addItems(entries);
    combo.setCurrentIndex(before);
    MemoryFile::SelectComboItem(text, &combo);
    QCOMPARE(combo.currentIndex(), after);
}

void tst_MemoryFile::readCheckState_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("state"); // -1: not a state
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("printed with blanks") << " 1 " << 1;
    QTest::newRow("trailing blank") << "0 " << 0;
    QTest::newRow("tab") << "\t1" << 1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("word") << "yes" << -1;
    QTest::newRow("other number") << "2" << -1;
    QTest::newRow("negative") << "-1" << -1;
}

void tst_MemoryFile::readCheckState()
{
    QFETCH(QString, line);
    QFETCH(int, state);
    const std::optional<bool> read = MemoryFile::readCheckState(line);
    if (state < 0)
        QCOMPARE(read, std::nullopt);
    else
        QCOMPARE(read, std::optional<bool>(state == 1));
}

QTEST_MAIN(tst_MemoryFile)
#include "tst_MemoryFile.moc"
