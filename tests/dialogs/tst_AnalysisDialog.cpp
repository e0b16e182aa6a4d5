// The framework every analysis dialog shares: loading with and without variables, the close guard,
// the toolbar and help, the keyboard, and the restoring frame around a failing build.
#include "DialogTestBench.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/Workbook.h"
#include "dialogs/AnalysisDialog.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/MessageBoxes.h"
#include "workbooks/ExcelInterface.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace vello;

namespace {

const Message kNoVariables{"There are no varaibles in the selected sheet.", "No Variables", MessageIcon::Information};

// The buttons that run an analysis: Ok, or the lens model's three commands.
QStringList runButtons(int kind)
{
    if (kind == 4)
        return {"cmdCorrel", "cmdReg", "cmdModel"};
    return {"cmdOk"};
}

// A dialog whose build is whatever the test hands it, to reach the common frame directly.
class ProbeDialog : public AnalysisDialog {
public:
    ProbeDialog() : AnalysisDialog(static_cast<HelpTopic>(9999), QStringLiteral("probe.cfg"), nullptr) {}
    using AnalysisDialog::runBuild;
    using AnalysisDialog::DataBook;

protected:
    void fillVariableLists(const QStringList&) override {}
    QStringList memoryLines() const override { return {}; }
    void restoreFromMemory(const QStringList&) override {}
};

} // namespace

class tst_AnalysisDialog : public QObject {
    Q_OBJECT
private slots:
    void loadWithoutVariables_data();
    void loadWithoutVariables();
    void loadWithVariables_data();
    void loadWithVariables();
    void closeGuard();
    void toolbarAndHelp_data();
    void toolbarAndHelp();
    void enterRunsOkAndEscapeCloses();
    void sdtParticipantByKeyboard();
    void memorizeFailureIsReported();
    void failingBuildRestoresEverything_data();
    void failingBuildRestoresEverything();
    void lensInterceptWarning_data();
    void lensInterceptWarning();
};

static void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<QString>("memoryFile");
    QTest::newRow("descriptive statistics") << 1 << "Descriptive Statistics" << "lstVariables" << "dstat.cfg";
    QTest::newRow("sdt") << 2 << "Signal Detection Theory" << "cmbCriterion;cmbJudgment" << "sdt.cfg";
    QTest::newRow("fuzzy sdt") << 3 << "Fuzzy Signal Detection Theory" << "cmbS;cmbR" << "fuzzy.cfg";
    QTest::newRow("roc") << 7 << "ROC Analysis" << "cmbCriterion;cmbRating" << "roc.cfg";
    QTest::newRow("lens model") << 4 << "Double Systems Lens Model" << "cmbCriterion;lstJudgment;cmbJudgeId;lstCues"
                                << "lens.cfg";
    QTest::newRow("skill score") << 6 << "Skill Score" << "cmbJudgment;cmbCriterion" << "skillscore.cfg";
}

void tst_AnalysisDialog::loadWithoutVariables_data()
{
    addKinds();
}

void tst_AnalysisDialog::loadWithoutVariables()
{
    QFETCH(int, kind);
    QFETCH(QString, lists);
    // Observations without any header: no variables.
    DialogTestBench bench({{"", {CellValue::number(1), CellValue::number(2)}}});
    auto dialog = bench.open(kind);
    QVERIFY(dialog);
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0], kNoVariables);
    for (const QString& button : runButtons(kind))
        QVERIFY2(!dialog->findChild<QPushButton*>(button)->isEnabled(), qPrintable(button));
    for (const QString& list : lists.split(u';')) {
        QWidget* widget = dialog->findChild<QWidget*>(list);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            QCOMPARE(combo->count(), 0);
        else
            QCOMPARE(qobject_cast<QListWidget*>(widget)->count(), 0);
    }
    // The toolbar keeps working.
    QVERIFY(dialog->findChild<QToolBar*>("Toolbar")->isEnabled());
    QVERIFY(ExcelApp->visible());
}

void tst_AnalysisDialog::loadWithVariables_data()
{
    addKinds();
}

void tst_AnalysisDialog::loadWithVariables()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, lists);
    QFETCH(QString, memoryFile);
    DialogTestBench bench;
    auto dialog = bench.open(kind);
    QVERIFY(bench.messages.empty());
    QCOMPARE(dialog->windowTitle(), caption);
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(static_cast<AnalysisDialog*>(dialog.get())->configPath(), bench.folder() + "/" + memoryFile);
    QVERIFY(ExcelApp->visible());
    for (const QString& button : runButtons(kind))
        QVERIFY(dialog->findChild<QPushButton*>(button)->isEnabled());

    const QStringList names{"Crit", "Judg", "Words", "Short", "Member", "Big"};
    for (const QString& list : lists.split(u';')) {
        QWidget* widget = dialog->findChild<QWidget*>(list);
        QStringList shown;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                shown.append(combo->itemText(i));
            QCOMPARE(combo->currentIndex(), -1);
        } else {
            auto* listBox = qobject_cast<QListWidget*>(widget);
            for (int i = 0; i < listBox->count(); ++i)
                shown.append(listBox->item(i)->text());
            QVERIFY(listBox->selectedItems().isEmpty());
        }
        QCOMPARE(shown, names);
    }
    if (kind == 2) {
        QCOMPARE(DialogTestBench::state(dialog.get(), "txtCriterionLevel;cmbOperator;txtValue"),
                 QString("txtCriterionLevel=0;cmbOperator==;txtValue=1"));
        auto* relations = dialog->findChild<QComboBox*>("cmbOperator");
        QStringList entries;
        for (int i = 0; i < relations->count(); ++i)
            entries.append(relations->itemText(i));
        QCOMPARE(entries, (QStringList{"=", "<=", ">=", "<", ">", "<>"}));
    }
}

void tst_AnalysisDialog::closeGuard()
{
    DialogTestBench bench;
    auto dialog = bench.open(2);
    QVERIFY(!bench.book()->close());
    QVERIFY(bench.book()->isOpen());
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0],
             (Message{"You cannot close this workbook until you close the current analysis method.", "",
                      MessageIcon::Information}));
    dialog.reset();
    bench.book()->setSaved(true);
    QVERIFY(bench.book()->close());
    QCOMPARE(bench.messages.size(), std::size_t(1));
}

void tst_AnalysisDialog::toolbarAndHelp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("contextId");
    QTest::newRow("descriptive statistics") << 1 << 2100;
    QTest::newRow("sdt") << 2 << 2200;
    QTest::newRow("fuzzy sdt") << 3 << 2300;
    QTest::newRow("lens model") << 4 << 2400;
    QTest::newRow("skill score") << 6 << 2500;
}

void tst_AnalysisDialog::toolbarAndHelp()
{
    QFETCH(int, kind);
    QFETCH(int, contextId);
    DialogTestBench bench;
    auto dialog = bench.open(kind);
    const QList<QAction*> actions = dialog->findChild<QToolBar*>("Toolbar")->actions();
    QCOMPARE(actions.size(), 3);
    const QStringList keys{"m", "r", "help"};
    const QStringList tips{"Memorize Configuration", "Recall Configuration", "Help"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions[i]->data().toString(), keys[i]);
        QCOMPARE(actions[i]->toolTip(), tips[i]);
        QVERIFY(!actions[i]->icon().isNull());
    }
    actions[2]->trigger();
    QCOMPARE(bench.helpTopics, std::vector<int>{contextId});

    // Keys are compared case-sensitively; anything else does nothing.
    auto* analysisDialog = static_cast<AnalysisDialog*>(dialog.get());
    analysisDialog->onToolbarButton("Help");
    analysisDialog->onToolbarButton("M");
    QCOMPARE(bench.helpTopics.size(), std::size_t(1));
    QVERIFY(QDir(bench.folder()).isEmpty());
}

void tst_AnalysisDialog::enterRunsOkAndEscapeCloses()
{
    DialogTestBench bench;
    auto dialog = bench.open(2);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->findChild<QLineEdit*>("txtValue")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0].text, std::string("There is no Criterion variable selected."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Closing releases the workbook.
    bench.book()->setSaved(true);
    QVERIFY(bench.book()->close());
}

void tst_AnalysisDialog::sdtParticipantByKeyboard()
{
    DialogTestBench bench;
    auto dialog = bench.open(2);
    DialogTestBench::set(dialog.get(), "cmbCriterion=Crit;cmbJudgment=Judg;txtCriterionLevel=0.5");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The label's mnemonic reaches the list, the arrow keys pick a variable below "(none)".
    QTest::keyClick(dialog.get(), Qt::Key_P, Qt::AltModifier);
    auto* participant = dialog->findChild<QComboBox*>("cmbParticipant");
    QCOMPARE(QApplication::focusWidget(), participant);
    QCOMPARE(participant->currentText(), QString("(none)"));
    QVERIFY(!dialog->findChild<QComboBox*>("cmbCondition")->isEnabled());
    QTest::keyClick(participant, Qt::Key_Down);
    QTest::keyClick(participant, Qt::Key_Down);
    QCOMPARE(participant->currentText(), QString("Judg"));
    // Tab goes on to the condition, then to Ok; Return runs it.
    QTest::keyClick(participant, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->findChild<QComboBox*>("cmbCondition"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton*>("cmdOk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(bench.messages.empty(), bench.messages.empty() ? "" : bench.messages[0].text.c_str());
    QCOMPARE(QString::fromStdString(bench.book()->activeSheet()->name()), QString("SDT Participants  1"));
    // Back to "(none)" by keyboard: the one-observer sheet again.
    participant->setFocus();
    QTest::keyClick(participant, Qt::Key_Home);
    QCOMPARE(participant->currentText(), QString("(none)"));
    QVERIFY(!dialog->findChild<QComboBox*>("cmbCondition")->isEnabled());
}

void tst_AnalysisDialog::memorizeFailureIsReported()
{
    DialogTestBench bench;
    DialogHooks::setApplicationFolderProvider([&] { return bench.folder() + "/missing folder"; });
    auto dialog = bench.open(3);
    DialogTestBench::set(dialog.get(), "cmbS=Member");
    static_cast<AnalysisDialog*>(dialog.get())->Memorize();
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0].title, std::string("Error"));
    QCOMPARE(bench.messages[0].icon, MessageIcon::Critical);
    QVERIFY(bench.messages[0].text.find("missing folder") != std::string::npos);
    // The dialog is as it was.
    QCOMPARE(DialogTestBench::state(dialog.get(), "cmbS;cmbR"), QString("cmbS=Member;cmbR="));
}

void tst_AnalysisDialog::failingBuildRestoresEverything_data()
{
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("error text alone") << "" << "Sheet name refused." << "Sheet name refused.";
    QTest::newRow("failure text before the error")
        << "Errors were reported during the compuation." << "Regress refused the input."
        << "Errors were reported during the compuation.\n\nRegress refused the input.";
    QTest::newRow("failure text not repeated")
        << "Errors were reported during the compuation." << "Errors were reported during the compuation. X"
        << "Errors were reported during the compuation. X";
}

void tst_AnalysisDialog::failingBuildRestoresEverything()
{
    QFETCH(QString, failureText);
    QFETCH(QString, errorText);
    QFETCH(QString, shown);
    DialogTestBench bench;
    ProbeDialog dialog;
    dialog.load();
    bool restoredBeforeMessage = false;
    SetMessagePresenter([&](QWidget*, const Message& m) {
        bench.messages.push_back(m);
        restoredBeforeMessage = ExcelApp->visible() && ExcelApp->displayAlerts() &&
                                bench.book()->isProtected() && !QGuiApplication::overrideCursor();
    });
    const bool finished = dialog.runBuild(
        [&] {
            // What a builder does before it fails half way.
            ExcelApp->setVisible(false);
            ExcelApp->setDisplayAlerts(false);
            bench.book()->unprotect();
            QVERIFY(QGuiApplication::overrideCursor());
            throw HostError(errorText.toStdString());
        },
        Message{failureText.toStdString(), "", MessageIcon::Information});
    QVERIFY(!finished);
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(bench.messages[0].text), shown);
    QVERIFY(restoredBeforeMessage);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_AnalysisDialog::lensInterceptWarning_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("warns");
    QTest::newRow("10.0") << "10.0" << true;
    QTest::newRow("11.0") << "11.0" << false;
    QTest::newRow("12.0") << "12.0" << false;
}

void tst_AnalysisDialog::lensInterceptWarning()
{
    QFETCH(QString, version);
    QFETCH(bool, warns);
    DialogTestBench bench(DialogTestBench::standardData(), version.toStdString());
    auto dialog = bench.open(4);
    auto* box = dialog->findChild<QCheckBox*>("chkConstant");
    box->click(); // ticked
    QVERIFY(box->isChecked());
    box->click(); // cleared: never a warning
    QVERIFY(!box->isChecked());
    if (!warns) {
        QVERIFY(bench.messages.empty());
        return;
    }
    QCOMPARE(bench.messages.size(), std::size_t(1));
    QCOMPARE(bench.messages[0], (Message{"Microsoft Office versions earlier than 11 (Office 2003) may not perform "
                                         "regression analysies correctly if this box is checked.",
                                         "Warning", MessageIcon::Warning}));
}

QTEST_MAIN(tst_AnalysisDialog)
#include "tst_AnalysisDialog.moc"
