// The toolbar's memory: the exact file each dialog writes, the choices a fresh dialog gets back from it,
// and recalls of files that no longer fit (other names, letter case, short, long, missing, garbled).
#include "DialogTestBench.h"

#include "dialogs/AnalysisDialog.h"

#include <QDialog>
#include <QFile>
#include <QtTest>

using namespace vello;

namespace {

QString controlsOf(const QString& settings)
{
    QStringList names;
    for (const QString& setting : settings.split(u';', Qt::SkipEmptyParts))
        names.append(setting.left(setting.indexOf(u'=')));
    return names.join(u';');
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

AnalysisDialog* analysis(const std::unique_ptr<QDialog>& dialog)
{
    return static_cast<AnalysisDialog*>(dialog.get());
}

} // namespace

class tst_MemorizeRecall : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void recall_data();
    void recall();
    void sdtRecallOfUnknownRelationIsRefusedAtOk();
};

void tst_MemorizeRecall::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("settings"); // also the state expected back after Recall
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("sdt with <> and blanks")
        << 2 << "sdt.cfg" << "cmbCriterion=Crit;txtCriterionLevel= 2 ;cmbJudgment=Words;cmbOperator=<>;txtValue= yes "
        << QByteArray("Crit\r\n 2 \r\nWords\r\n<>\r\n yes \r\n");
    QTest::newRow("sdt nothing selected")
        << 2 << "sdt.cfg" << "cmbCriterion=;txtCriterionLevel=0;cmbJudgment=;cmbOperator=>=;txtValue="
        << QByteArray("\r\n0\r\n\r\n>=\r\n\r\n");
    // The participant and condition follow in lines of their own, only when one is chosen.
    QTest::newRow("sdt with a participant")
        << 2 << "sdt.cfg"
        << "cmbCriterion=Crit;txtCriterionLevel=0;cmbJudgment=Judg;cmbOperator=>=;txtValue=1;cmbParticipant=Words;"
           "cmbCondition=(none)"
        << QByteArray("Crit\r\n0\r\nJudg\r\n>=\r\n1\r\nWords\r\n\r\n");
    QTest::newRow("fuzzy") << 3 << "fuzzy.cfg" << "cmbS=Member;cmbR=Judg" << QByteArray("Member\r\nJudg\r\n");
    QTest::newRow("fuzzy with a participant") << 3 << "fuzzy.cfg" << "cmbS=Member;cmbR=Judg;cmbParticipant=Words"
                                              << QByteArray("Member\r\nJudg\r\nWords\r\n");
    QTest::newRow("roc lower ratings mean signal")
        << 7 << "roc.cfg" << "cmbCriterion=Crit;txtCriterionLevel=0.5;cmbRating=Member;optLower=1;optHigher=0"
        << QByteArray("Crit\r\n0.5\r\nMember\r\n1\r\n");
    QTest::newRow("roc with a participant")
        << 7 << "roc.cfg"
        << "cmbCriterion=Crit;txtCriterionLevel=0.5;cmbRating=Member;optLower=0;optHigher=1;cmbParticipant=Judg"
        << QByteArray("Crit\r\n0.5\r\nMember\r\n0\r\nJudg\r\n");
    QTest::newRow("roc nothing selected") << 7 << "roc.cfg" << "cmbCriterion=;txtCriterionLevel=0;cmbRating=;optHigher=1"
                                          << QByteArray("\r\n0\r\n\r\n0\r\n");
    QTest::newRow("skill score judgment first")
        << 6 << "skillscore.cfg" << "cmbJudgment=Judg;cmbCriterion=Crit" << QByteArray("Judg\r\nCrit\r\n");
    QTest::newRow("dstat in list order") << 1 << "dstat.cfg" << "lstVariables=Crit,Member,Big"
                                         << QByteArray("Crit\r\nMember\r\nBig\r\n");
    QTest::newRow("dstat nothing selected") << 1 << "dstat.cfg" << "lstVariables=" << QByteArray();
    QTest::newRow("lens")
        << 4 << "lens.cfg" << "cmbCriterion=Crit;lstJudgment=Judg;chkConstant=1;lstCues=Short,Member"
        << QByteArray("Crit\r\nJudg\r\n1\r\nShort\r\nMember\r\n");
    QTest::newRow("lens without cues") << 4 << "lens.cfg" << "cmbCriterion=;lstJudgment=Judg;chkConstant=0;lstCues="
                                       << QByteArray("\r\nJudg\r\n0\r\n");
    // Several judges and judges in rows follow the cues after an empty line.
    QTest::newRow("lens several judges")
        << 4 << "lens.cfg" << "cmbCriterion=Crit;lstJudgment=Judg,Member,Big;chkConstant=0;lstCues=Short"
        << QByteArray("Crit\r\nJudg\r\n0\r\nShort\r\n\r\n0\r\n\r\nMember\r\nBig\r\n");
    QTest::newRow("lens judges in rows")
        << 4 << "lens.cfg"
        << "cmbCriterion=Crit;chkJudgesInRows=1;cmbJudgeId=Words;lstJudgment=Judg;chkConstant=1;lstCues=Member,Big"
        << QByteArray("Crit\r\nJudg\r\n1\r\nMember\r\nBig\r\n\r\n1\r\nWords\r\n");
}

void tst_MemorizeRecall::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, settings);
    QFETCH(QByteArray, bytes);
    DialogTestBench bench;
    {
        auto dialog = bench.open(kind);
        DialogTestBench::set(dialog.get(), settings);
        analysis(dialog)->Memorize();
    }
    QCOMPARE(readFile(bench.memoryFile(file)), bytes);

    // A fresh dialog opens with nothing selected; only Recall brings the choices back.
    auto dialog = bench.open(kind);
    const QString controls = controlsOf(settings);
    if (kind == 2)
        QCOMPARE(DialogTestBench::state(dialog.get(), "cmbCriterion;cmbJudgment"), QString("cmbCriterion=;cmbJudgment="));
    analysis(dialog)->Recall();
    QCOMPARE(DialogTestBench::state(dialog.get(), controls), settings);
    QVERIFY(bench.messages.empty());
}

void tst_MemorizeRecall::recall_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // "<missing>": no file
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString sdtBefore = "cmbCriterion=Judg;txtCriterionLevel=7;cmbJudgment=Crit;cmbOperator=<;txtValue=8";
    QTest::newRow("sdt names no longer there")
        << 2 << "sdt.cfg" << QByteArray("Old\r\n5\r\nGone\r\n>=\r\n2\r\n") << sdtBefore
        << "cmbCriterion=;txtCriterionLevel=5;cmbJudgment=;cmbOperator=>=;txtValue=2";
    QTest::newRow("sdt letter case differs")
        << 2 << "sdt.cfg" << QByteArray("crit\r\n0\r\nJUDG\r\n=\r\n1\r\n") << sdtBefore
        << "cmbCriterion=;txtCriterionLevel=0;cmbJudgment=;cmbOperator==;txtValue=1";
    QTest::newRow("sdt short file keeps the rest")
        << 2 << "sdt.cfg" << QByteArray("Crit\r\n3\r\n") << sdtBefore
        << "cmbCriterion=Crit;txtCriterionLevel=3;cmbJudgment=Crit;cmbOperator=<;txtValue=8";
    QTest::newRow("sdt long file") << 2 << "sdt.cfg" << QByteArray("Crit\r\n1\r\nJudg\r\n>\r\n0\r\nextra\r\nmore\r\n")
                                   << sdtBefore
                                   << "cmbCriterion=Crit;txtCriterionLevel=1;cmbJudgment=Judg;cmbOperator=>;txtValue=0";
    QTest::newRow("sdt missing file") << 2 << "sdt.cfg" << QByteArray("<missing>") << sdtBefore << sdtBefore;
    QTest::newRow("sdt empty file") << 2 << "sdt.cfg" << QByteArray() << sdtBefore << sdtBefore;
    QTest::newRow("sdt garbled") << 2 << "sdt.cfg" << QByteArray("\xff\xfe\x00\x01\r\n\x80\r\n", 9) << sdtBefore
                                 << "cmbCriterion=;txtCriterionLevel=\ufffd;cmbJudgment=Crit;cmbOperator=<;txtValue=8";
    QTest::newRow("dstat clears first, duplicates and unknown names")
        << 1 << "dstat.cfg" << QByteArray("Big\r\nNobody\r\nCrit\r\nBig\r\n") << "lstVariables=Judg,Words"
        << "lstVariables=Crit,Big";
    QTest::newRow("dstat empty file clears") << 1 << "dstat.cfg" << QByteArray() << "lstVariables=Judg"
                                             << "lstVariables=";
    QTest::newRow("lens state with blanks, linux line ends")
        << 4 << "lens.cfg" << QByteArray("Crit\nJudg\n 1 \nBig\nCrit\n")
        << "cmbCriterion=;lstJudgment=;chkConstant=0;lstCues=Member"
        << "cmbCriterion=Crit;lstJudgment=Judg;chkConstant=1;lstCues=Crit,Big";
    QTest::newRow("lens unreadable state keeps the box")
        << 4 << "lens.cfg" << QByteArray("Crit\r\nJudg\r\nyes\r\n") << "cmbCriterion=;lstJudgment=;chkConstant=1;lstCues=Member"
        << "cmbCriterion=Crit;lstJudgment=Judg;chkConstant=1;lstCues=";
    QTest::newRow("lens file of one judge leaves judges in rows")
        << 4 << "lens.cfg" << QByteArray("Crit\r\nJudg\r\n0\r\nBig\r\n")
        << "chkJudgesInRows=1;cmbJudgeId=Words;lstJudgment=Member;lstCues="
        << "chkJudgesInRows=0;cmbJudgeId=;lstJudgment=Judg;lstCues=Big";
    QTest::newRow("lens judges in rows keep one judgment, unknown judges skipped")
        << 4 << "lens.cfg" << QByteArray("Crit\r\nJudg\r\n0\r\n\r\n1\r\nGone\r\nMember\r\n")
        << "chkJudgesInRows=0;cmbJudgeId=Words;lstJudgment=Big,Short;lstCues=Member"
        << "chkJudgesInRows=1;cmbJudgeId=;lstJudgment=Judg;lstCues=";
    QTest::newRow("fuzzy one line") << 3 << "fuzzy.cfg" << QByteArray("Member") << "cmbS=Crit;cmbR=Crit"
                                    << "cmbS=Member;cmbR=Crit";
    QTest::newRow("roc unreadable direction keeps the buttons")
        << 7 << "roc.cfg" << QByteArray("Judg\r\n1\r\nGone\r\nlower\r\n")
        << "cmbCriterion=Crit;txtCriterionLevel=0;cmbRating=Member;optLower=1"
        << "cmbCriterion=Judg;txtCriterionLevel=1;cmbRating=;optLower=1";
}

void tst_MemorizeRecall::recall()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, before);
    QFETCH(QString, after);
    DialogTestBench bench;
    if (bytes != "<missing>")
        writeFile(bench.memoryFile(file), bytes);
    auto dialog = bench.open(kind);
    DialogTestBench::set(dialog.get(), before);
    analysis(dialog)->Recall();
    QCOMPARE(DialogTestBench::state(dialog.get(), controlsOf(after)), after);
    QVERIFY(bench.messages.empty());
    // The dialog stays usable: a second recall changes nothing more.
    analysis(dialog)->Recall();
    QCOMPARE(DialogTestBench::state(dialog.get(), controlsOf(after)), after);
}

void tst_MemorizeRecall::sdtRecallOfUnknownRelationIsRefusedAtOk()
{
    DialogTestBench bench;
    writeFile(bench.memoryFile("sdt.cfg"), "Crit\r\n0\r\nJudg\r\n=>\r\n1\r\n");
    auto dialog = bench.open(2);
    analysis(dialog)->Recall();
    QCOMPARE(DialogTestBench::state(dialog.get(), "cmbOperator"), QString("cmbOperator="));
    const std::vector<std::string> before = bench.sheetNames();
    DialogTestBench::click(dialog.get(), "cmdOk");
    QCOMPARE(bench.sheetNames(), before);
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0].icon, MessageIcon::Critical);
    QCOMPARE(bench.messages[0].title, std::string("Error"));
}

QTEST_MAIN(tst_MemorizeRecall)
#include "tst_MemorizeRecall.moc"
