// Pressing the run buttons: every refusal shows its message and changes nothing; a valid choice adds
// one output sheet per press, numbered on, and leaves the choices, the protection and the spreadsheet's
// visibility as they were.
#include "DialogTestBench.h"

#include "core/Application.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <QDialog>
#include <QtTest>

using namespace vello;

class tst_AnalysisRuns : public QObject {
    Q_OBJECT
private slots:
    void refusal_data();
    void refusal();
    void twoRunsGiveTwoSheets_data();
    void twoRunsGiveTwoSheets();
};

void tst_AnalysisRuns::refusal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text"); // empty: the command does nothing and says nothing
    QTest::addColumn<bool>("isError"); // error icon and "Error", or information icon and no title

    QTest::newRow("dstat nothing selected") << 1 << "" << "cmdOk" << "" << true;

    QTest::newRow("sdt no criterion") << 2 << "" << "cmdOk" << "There is no Criterion variable selected." << true;
    QTest::newRow("sdt threshold abc") << 2 << "cmbCriterion=Crit;txtCriterionLevel=abc" << "cmdOk"
                                       << "The Criterion threshold is not a number." << true;
    QTest::newRow("sdt threshold empty") << 2 << "cmbCriterion=Crit;txtCriterionLevel=" << "cmdOk"
                                         << "The Criterion threshold is not a number." << true;
    QTest::newRow("sdt no judgment") << 2 << "cmbCriterion=Crit" << "cmdOk"
                                     << "There is no judgment variable selected." << true;
    QTest::newRow("sdt words as criterion") << 2 << "cmbCriterion=Words;cmbJudgment=Judg" << "cmdOk"
                                            << "The Criterion variable containes non-numeric data." << true;
    QTest::newRow("sdt sizes differ") << 2 << "cmbCriterion=Crit;cmbJudgment=Short" << "cmdOk"
                                      << "The Judgment variable is not the same size as the Criterion varaible."
                                      << true;

    QTest::newRow("roc no criterion") << 7 << "cmbRating=Member" << "cmdOk" << "There is no Criterion variable selected."
                                      << true;
    QTest::newRow("roc no rating") << 7 << "cmbCriterion=Crit" << "cmdOk" << "There is no Rating variable selected."
                                   << true;
    QTest::newRow("roc words as rating") << 7 << "cmbCriterion=Crit;cmbRating=Words" << "cmdOk"
                                         << "The Rating variable contains non-numeric data." << true;
    QTest::newRow("roc sizes differ") << 7 << "cmbCriterion=Crit;cmbRating=Short" << "cmdOk"
                                      << "The Rating variable is not the same size as the Criterion variable." << true;

    QTest::newRow("fuzzy no s") << 3 << "" << "cmdOk"
                                << "There is no variable selected for S (signal) membership." << true;
    QTest::newRow("fuzzy s above 1") << 3 << "cmbS=Big" << "cmdOk"
                                     << "The varaible you have selected for S membership containes non-numeric "
                                        "data or outside the range [0,1]."
                                     << true;
    QTest::newRow("fuzzy no r") << 3 << "cmbS=Member" << "cmdOk"
                                << "There is no variable selected for R (response) membership." << true;
    QTest::newRow("fuzzy r words") << 3 << "cmbS=Member;cmbR=Words" << "cmdOk"
                                   << "The varaible you have selected for R membership containes non-numeric "
                                      "data or outside the range [0,1]."
                                   << true;

    QTest::newRow("skill no judgment") << 6 << "cmbCriterion=Crit" << "cmdOk"
                                       << "You must select a judgment varaible." << true;
    QTest::newRow("skill no criterion") << 6 << "cmbJudgment=Judg" << "cmdOk"
                                        << "You must select a criterion varaible." << true;
    QTest::newRow("skill sizes differ") << 6 << "cmbJudgment=Judg;cmbCriterion=Short" << "cmdOk"
                                        << "The judgment and criterion variables must have the same data size."
                                        << true;

    QTest::newRow("lens model nothing chosen") << 4 << "" << "cmdModel" << "You must select a Criterion variable."
                                               << false;
    QTest::newRow("lens model no judgment") << 4 << "cmbCriterion=Crit" << "cmdModel"
                                            << "You must select a judgment variable." << false;
    QTest::newRow("lens model criterion words") << 4 << "cmbCriterion=Words;lstJudgment=Judg" << "cmdModel"
                                                << "The criterion variable containes non-numeric data." << false;
    QTest::newRow("lens model judgment words") << 4 << "cmbCriterion=Crit;lstJudgment=Words" << "cmdModel"
                                               << "The judgment variable containes non-numeric data." << false;
    QTest::newRow("lens model no cues") << 4 << "cmbCriterion=Crit;lstJudgment=Judg" << "cmdModel"
                                        << "You must select one or more cues." << false;
    QTest::newRow("lens model cue words") << 4 << "cmbCriterion=Crit;lstJudgment=Judg;lstCues=Member,Words"
                                          << "cmdModel" << "Cue Words containes non-numeric data." << false;
    QTest::newRow("lens correlations no cues") << 4 << "cmbCriterion=Crit;lstJudgment=Judg" << "cmdCorrel"
                                               << "No cues have been selected." << false;
    QTest::newRow("lens subsets no cues") << 4 << "cmbCriterion=Crit;lstJudgment=Judg" << "cmdReg"
                                          << "No cues have been selected." << false;
    QTest::newRow("lens subsets several judges") << 4 << "cmbCriterion=Crit;lstJudgment=Judg,Member;lstCues=Big"
                                                 << "cmdReg"
                                                 << "The full subset regression takes one judgment variable; select "
                                                    "only one."
                                                 << false;
    QTest::newRow("lens judges words") << 4 << "cmbCriterion=Crit;lstJudgment=Judg,Words;lstCues=Member"
                                       << "cmdModel" << "The judgment variable containes non-numeric data." << false;
    QTest::newRow("lens judges no judge id") << 4 << "chkJudgesInRows=1;cmbCriterion=Crit;lstJudgment=Judg;lstCues=Big"
                                             << "cmdModel" << "You must select a Judge ID variable." << false;
    QTest::newRow("lens judges short cue") << 4 << "cmbCriterion=Crit;lstJudgment=Judg,Member;lstCues=Short"
                                           << "cmdModel"
                                           << "Cue Short has missing values; only judgments may be missing." << false;
}

void tst_AnalysisRuns::refusal()
{
    QFETCH(int, kind);
    QFETCH(QString, settings);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, isError);
    DialogTestBench bench;
    auto dialog = bench.open(kind);
    DialogTestBench::set(dialog.get(), settings);
    const std::vector<std::string> before = bench.sheetNames();
    DialogTestBench::click(dialog.get(), button);
    QCOMPARE(bench.sheetNames(), before);
    QVERIFY(bench.book()->isProtected());
    if (text.isEmpty()) {
        QVERIFY(bench.messages.empty());
        return;
    }
    QCOMPARE(bench.messages.size(), std::size_t(1));
    const Message expected = isError ? Message{text.toStdString(), "Error", MessageIcon::Critical}
                                     : Message{text.toStdString(), "", MessageIcon::Information};
    QCOMPARE(bench.messages[0], expected);
}

void tst_AnalysisRuns::twoRunsGiveTwoSheets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("dstat") << 1 << "lstVariables=Crit,Member" << "cmdOk" << "DescriptiveStatistics 1"
                           << "DescriptiveStatistics 2";
    QTest::newRow("sdt") << 2 << "cmbCriterion=Crit;cmbJudgment=Judg;cmbOperator=<>" << "cmdOk" << "SDT  1"
                         << "SDT  2";
    QTest::newRow("sdt participants") << 2 << "cmbCriterion=Crit;cmbJudgment=Judg;txtCriterionLevel=0.5;cmbParticipant=Judg"
                                      << "cmdOk" << "SDT Participants  1" << "SDT Participants  2";
    QTest::newRow("fuzzy sdt") << 3 << "cmbS=Member;cmbR=Member" << "cmdOk" << "Fuzzy SDT  1" << "Fuzzy SDT  2";
    QTest::newRow("fuzzy sdt participants") << 3 << "cmbS=Member;cmbR=Member;cmbParticipant=Judg" << "cmdOk"
                                            << "Fuzzy SDT Participants  1" << "Fuzzy SDT Participants  2";
    QTest::newRow("roc") << 7 << "cmbCriterion=Crit;cmbRating=Member;optLower=1" << "cmdOk" << "ROC  1" << "ROC  2";
    QTest::newRow("roc participants") << 7 << "cmbCriterion=Crit;txtCriterionLevel=0.5;cmbRating=Member;cmbParticipant=Judg"
                                      << "cmdOk" << "ROC Participants  1" << "ROC Participants  2";
    QTest::newRow("skill score") << 6 << "cmbJudgment=Judg;cmbCriterion=Crit" << "cmdOk" << "Skill Score  1"
                                 << "Skill Score  2";
    QTest::newRow("cue correlations") << 4 << "cmbCriterion=Crit;lstJudgment=Judg;lstCues=Judg,Member,Big"
                                      << "cmdCorrel" << "Cue Correlations  1" << "Cue Correlations  2";
    QTest::newRow("lens model") << 4 << "cmbCriterion=Crit;lstJudgment=Judg;lstCues=Member,Big" << "cmdModel"
                                << "Lens Model  1" << "Lens Model  2";
    QTest::newRow("lens judges") << 4 << "cmbCriterion=Crit;lstJudgment=Judg,Member;lstCues=Big" << "cmdModel"
                                 << "Lens Model Judges  1" << "Lens Model Judges  2";
    QTest::newRow("lens judges in rows")
        << 4 << "chkJudgesInRows=1;cmbJudgeId=Words;cmbCriterion=Crit;lstJudgment=Judg;lstCues=Member,Big"
        << "cmdModel" << "Lens Model Judges  1" << "Lens Model Judges  2";
    QTest::newRow("subset regression") << 4 << "cmbCriterion=Crit;lstJudgment=Judg;lstCues=Member,Big"
                                       << "cmdReg" << "Regression  1" << "Regression  2";
}

void tst_AnalysisRuns::twoRunsGiveTwoSheets()
{
    QFETCH(int, kind);
    QFETCH(QString, settings);
    QFETCH(QString, button);
    QFETCH(QString, first);
    QFETCH(QString, second);
    DialogTestBench bench;
    auto dialog = bench.open(kind);
    DialogTestBench::set(dialog.get(), settings);
    QString controls;
    for (const QString& setting : settings.split(u';'))
        controls += setting.left(setting.indexOf(u'=')) + u';';
    const QString choices = DialogTestBench::state(dialog.get(), controls);

    for (const QString& expected : {first, second}) {
        DialogTestBench::click(dialog.get(), button);
        for (const Message& m : bench.messages)
            qWarning("message: %s", m.text.c_str());
        QVERIFY(bench.messages.empty());
        QVERIFY(bench.book()->worksheet(expected.toStdString()));
        QCOMPARE(QString::fromStdString(ExcelApp->activeSheet()->name()), expected);
        QVERIFY(bench.book()->isProtected());
        QVERIFY(ExcelApp->visible());
        QVERIFY(ExcelApp->displayAlerts());
        QCOMPARE(DialogTestBench::state(dialog.get(), controls), choices);
    }
    // The data sheet keeps the protection the main window gave it.
    QVERIFY(bench.book()->worksheet("Data")->isProtected());
}

QTEST_MAIN(tst_AnalysisRuns)
#include "tst_AnalysisRuns.moc"
