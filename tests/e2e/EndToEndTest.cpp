// The program as a person uses it: the main window starts the spreadsheet, File, New makes a workbook, a
// small study is typed into the grid, each analysis runs from the Analysis menu through its dialog, the
// workbook is saved, closed and opened again, and every output sheet is compared with what vello-batch
// writes for the same data. Each step leaves a screenshot in VELLO_SCREENSHOTS.
#include "app/vello/VelloProgram.h"
#include "core/Workbook.h"
#include "dialogs/AnalysisDialogs.h"
#include "dialogs/DialogHooks.h"
#include "mainwindow/HtmlHelp.h"
#include "dialogs/MessageBoxes.h"
#include "mainwindow/frmVELLO.h"
#include "spreadsheet/window/SheetView.h"
#include "spreadsheet/window/SpreadsheetWindow.h"
#include "workbooks/ExcelInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMenu>
#include <QProcess>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace {

// The study typed into the grid: a criterion and a judgment between 0 and 1 (so that the fuzzy analysis
// takes them as they are) and two cues for the lens model.
const QStringList kHeaders = {"Crit", "Judg", "Cue1", "Cue2"};
const QList<QStringList> kColumns = {
    {"0.9", "0.1", "0.8", "0.3", "0.7", "0.2", "0.6", "0.4", "0.95", "0.05"},
    {"0.8", "0.2", "0.6", "0.4", "0.9", "0.1", "0.3", "0.5", "0.7", "0.2"},
    {"5", "1", "4", "2", "4", "1", "3", "2", "5", "1"},
    {"2", "3", "1", "4", "2", "5", "3", "3", "1", "4"},
};

struct Analysis {
    QString menuText;    // the Analysis menu item, without its accelerator
    QString dialog;      // the dialog's object name
    QString sheet;       // the output sheet it adds
    int sheetsAdded;     // the lens model adds its diagram as a chart sheet too
    QStringList batch;   // the vello-batch command for the same choices
    std::function<void(QWidget*)> choose; // fills the dialog and presses its run button
};

QString stripped(QString text) { return text.remove(QLatin1Char('&')); }

void selectText(QWidget* dialog, const char* combo, const QString& text)
{
    auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(combo));
    QVERIFY2(box, combo);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(QString("%1 has no entry %2").arg(combo, text)));
    box->setCurrentIndex(index);
}

void typeText(QWidget* dialog, const char* edit, const QString& text)
{
    auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(edit));
    QVERIFY2(line, edit);
    line->clear();
    QTest::keyClicks(line, text);
}

void selectItems(QWidget* dialog, const char* list, const QStringList& texts)
{
    auto* box = dialog->findChild<QListWidget*>(QString::fromLatin1(list));
    QVERIFY2(box, list);
    for (const QString& text : texts) {
        const auto items = box->findItems(text, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(text));
        items.first()->setSelected(true);
    }
}

void press(QWidget* dialog, const char* button)
{
    auto* b = dialog->findChild<QAbstractButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Splits vello-batch's CSV output into cells (fields may be quoted).
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// Numbers agree to 12 significant digits; everything else letter for letter.
bool sameCell(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
    return a == b;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void typeStudyRunAnalysesSaveAndReopen();
    void helpSampleLinkOpensTheSpssStudy();

private:
    QString batch(const QStringList& arguments);
    void screenshot(QWidget* widget, const QString& name);
    void whenModal(const QString& objectName, std::function<void(QWidget*)> act);
    void pollModal();
    QAction* menuItem(QMenu* menu, const QString& text);
    void settle(int ms = 100);

    QTemporaryDir m_dir;
    QDir m_shots;
    int m_shotNumber = 0;
    std::unique_ptr<vello::VelloProgram> m_program;
    vello::window::SpreadsheetWindow* m_spreadsheet = nullptr;
    vello::frmVELLO* m_main = nullptr;
    std::deque<std::pair<QString, std::function<void(QWidget*)>>> m_modalSteps;
    QTimer m_modalTimer;
    QStringList m_messages;
    QStringList m_unexpected;
    // Guarded pointers: a new window may be given the address of one already closed and deleted.
    QList<QPointer<QWidget>> m_handled;
    bool isHandled(QWidget* w) const
    {
        return std::any_of(m_handled.begin(), m_handled.end(), [w](const QPointer<QWidget>& p) { return p == w; });
    }
    QString m_savePath;
    QString m_openPath;
};

void EndToEndTest::settle(int ms)
{
    QTest::qWait(ms);
}

void EndToEndTest::screenshot(QWidget* widget, const QString& name)
{
    settle();
    const QString file = m_shots.filePath(QString("%1-%2.png").arg(++m_shotNumber, 2, 10, QChar('0')).arg(name));
    QVERIFY2(widget->grab().save(file), qPrintable(file));
}

// Modal windows run their own event loop; the steps meant for them run from this timer inside it.
void EndToEndTest::whenModal(const QString& objectName, std::function<void(QWidget*)> act)
{
    m_modalSteps.emplace_back(objectName, std::move(act));
}

void EndToEndTest::pollModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window whose step has run is left to close as its step arranged.
    if (!modal || !modal->isVisible() || isHandled(modal))
        return;
    if (!m_modalSteps.empty() && modal->objectName() == m_modalSteps.front().first) {
        auto step = std::move(m_modalSteps.front());
        m_modalSteps.pop_front();
        m_handled.append(modal);
        step.second(modal);
        return;
    }
    // A window nobody expected would block the run: note it and close it.
    m_unexpected << modal->objectName() + " " + modal->windowTitle();
    modal->close();
}

QAction* EndToEndTest::menuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (stripped(action->text()) == text)
            return action;
    return nullptr;
}

QString EndToEndTest::batch(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELLO_BATCH), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("vello-batch %s: %s", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
        return QStringLiteral("<vello-batch failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void EndToEndTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir().mkpath(QStringLiteral(VELLO_SCREENSHOTS));
    m_shots = QDir(QStringLiteral(VELLO_SCREENSHOTS));
    for (const QString& old : m_shots.entryList({"*.png"}, QDir::Files))
        m_shots.remove(old);
    QStandardPaths::setTestModeEnabled(true);

    const QString folder = QStringLiteral(VELLO_BUILD_FOLDER);
    vello::SetHelpFile(folder + "/help/vello.qhc");
    vello::SetMessagePresenter([this](QWidget*, const vello::Message& m) {
        m_messages << QString::fromStdString(m.title + ": " + m.text);
    });
    vello::DialogHooks::setApplicationFolderProvider([folder] { return folder; });
    connect(&m_modalTimer, &QTimer::timeout, this, &EndToEndTest::pollModal);
    m_modalTimer.start(50);

    // The program as main() puts it together.
    m_program = std::make_unique<vello::VelloProgram>(folder);
    QVERIFY(m_program->start());
    m_main = &m_program->mainWindow();
    m_spreadsheet = m_program->spreadsheetWindow();
    QVERIFY(m_spreadsheet);
    auto& prompts = m_spreadsheet->prompts();
    // The file name is what a person would type into the file dialog.
    prompts.saveFileName = [this](const QString&) { return m_savePath; };
    prompts.openFile = [this] { return vello::window::OpenChoice{m_openPath}; };
    prompts.error = [this](const QString& text) { m_messages << "spreadsheet: " + text; };
    prompts.saveChanges = [](const QString&) { return vello::SaveChoice::DontSave; };
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    screenshot(m_main, "main-window");
}

void EndToEndTest::cleanupTestCase()
{
    if (m_main)
        m_main->close();
    m_program.reset();
}

void EndToEndTest::typeStudyRunAnalysesSaveAndReopen()
{
    // File, New, New Workbook.
    QAction* newWorkbook = menuItem(m_main->menNew(), "New Workbook");
    QVERIFY(newWorkbook);
    newWorkbook->trigger();
    QVERIFY(m_spreadsheet);
    QVERIFY(QTest::qWaitForWindowExposed(m_spreadsheet));
    std::shared_ptr<vello::Workbook> book = vello::ExcelApp->activeWorkbook();
    QVERIFY(book);
    const QString dataSheet = QString::fromStdString(book->sheet(1)->name());
    screenshot(m_spreadsheet, "new-workbook");

    // Type the study, a column at a time, Enter after each entry; a click on the first cell of the next
    // column starts it. Keys go to the focused widget, the cell's editor once an entry has begun.
    vello::window::SheetView* grid = m_spreadsheet->sheetView();
    m_spreadsheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_spreadsheet));
    for (int c = 0; c < kHeaders.size(); ++c) {
        const QRect first = grid->visualRect(grid->model()->index(0, c));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        for (const QString& entry : QStringList{kHeaders[c]} + kColumns[c]) {
            for (QChar key : entry)
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }
    auto data = book->worksheet(dataSheet.toStdString());
    QVERIFY(data);
    QCOMPARE(QString::fromStdString(data->value(1, 4).toDisplayText()), QStringLiteral("Cue2"));
    QCOMPARE(data->value(11, 1).asNumber(), 0.05);
    screenshot(m_spreadsheet, "study-typed");

    // The same study as a file for vello-batch; its sheet gets the same name as the typed one.
    const QString csv = m_dir.filePath(dataSheet + ".csv");
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        out << kHeaders.join(',') << '\n';
        for (int r = 0; r < kColumns[0].size(); ++r) {
            QStringList row;
            for (const QStringList& column : kColumns)
                row << column[r];
            out << row.join(',') << '\n';
        }
    }

    const QList<Analysis> analyses = {
        {"Descriptive Statistics", "frmDescriptiveStat", "DescriptiveStatistics 1", 1,
         {"descriptive", "--variable", "Crit", "--variable", "Judg", "--variable", "Cue1", "--variable", "Cue2"},
         [](QWidget* d) {
             selectItems(d, "lstVariables", kHeaders);
             press(d, "cmdOk");
         }},
        {"Signal Detection Theory", "frmSDT", "SDT  1", 1,
         {"sdt", "--criterion", "Crit", "--criterion-threshold", "0.5", "--judgment", "Judg", "--relation", ">=",
          "--judgment-threshold", "0.5"},
         [](QWidget* d) {
             selectText(d, "cmbCriterion", "Crit");
             typeText(d, "txtCriterionLevel", "0.5");
             selectText(d, "cmbJudgment", "Judg");
             selectText(d, "cmbOperator", ">=");
             typeText(d, "txtValue", "0.5");
             press(d, "cmdOk");
         }},
        {"Fuzzy Signal Detection Theory", "frmFuzzySDT", "Fuzzy SDT  1", 1, {"fuzzy-sdt", "--s", "Crit", "--r", "Judg"},
         [](QWidget* d) {
             selectText(d, "cmbS", "Crit");
             selectText(d, "cmbR", "Judg");
             press(d, "cmdOk");
         }},
        {"Double Systems Lens Model", "frmLens", "Lens Model  1", 2,
         {"lens-model", "--criterion", "Crit", "--judgment", "Judg", "--cue", "Cue1", "--cue", "Cue2"},
         [](QWidget* d) {
             selectText(d, "cmbCriterion", "Crit");
             selectItems(d, "lstJudgment", {"Judg"});
             selectItems(d, "lstCues", {"Cue1", "Cue2"});
             press(d, "cmdModel");
         }},
        {"Skill Score", "frmSkillScore", "Skill Score  1", 1, {"skill-score", "--judgment", "Judg", "--criterion", "Crit"},
         [](QWidget* d) {
             selectText(d, "cmbJudgment", "Judg");
             selectText(d, "cmbCriterion", "Crit");
             press(d, "cmdOk");
         }},
    };

    QStringList outputSheets;
    int sheetsAdded = 0;
    for (const Analysis& analysis : analyses) {
        const int sheetsBefore = book->sheetCount();
        // With more than one sheet the program asks which one holds the data.
        if (sheetsBefore > 1)
            whenModal("frmSheetSelector", [this, dataSheet](QWidget* chooser) {
                selectText(chooser, "cmbWorksheet", dataSheet);
                screenshot(chooser, "choose-worksheet");
                press(chooser, "cmdOk");
            });
        whenModal(analysis.dialog, [this, analysis](QWidget* dialog) {
            analysis.choose(dialog);
            screenshot(dialog, analysis.dialog);
            // The dialog stays open for further runs; a person closes it when done.
            QTimer::singleShot(200, dialog, &QWidget::close);
        });
        QAction* item = menuItem(m_main->menAnalysis(), analysis.menuText);
        QVERIFY2(item, qPrintable(analysis.menuText));
        item->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_modalSteps.empty() && !QApplication::activeModalWidget(), 60000);
        QVERIFY2(m_unexpected.isEmpty(), qPrintable(m_unexpected.join('\n')));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(book->sheetCount(), sheetsBefore + analysis.sheetsAdded);
        QVERIFY2(book->worksheet(analysis.sheet.toStdString()), qPrintable(analysis.sheet));
        outputSheets << analysis.sheet;
        sheetsAdded += analysis.sheetsAdded;
        screenshot(m_spreadsheet, "output-" + analysis.dialog);
    }

    // File, Save File; then File, Close and File, Open, Open Excel File.
    m_savePath = m_dir.filePath("study.xlsx");
    QAction* save = menuItem(m_main->menuBar()->actions().first()->menu(), "Save File");
    QVERIFY(save);
    save->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_savePath), 30000);
    QVERIFY(book->saved());
    const int openBooks = vello::ExcelApp->workbookCount();
    QAction* closeItem = menuItem(m_main->menuBar()->actions().first()->menu(), "Close");
    QVERIFY(closeItem);
    closeItem->trigger();
    QTRY_COMPARE(vello::ExcelApp->workbookCount(), openBooks - 1);
    book.reset();
    m_openPath = m_savePath;
    QAction* open = menuItem(m_main->menOpenFile(), "Open Excel File");
    QVERIFY(open);
    open->trigger();
    std::shared_ptr<vello::Workbook> reopened;
    QTRY_VERIFY((reopened = vello::ExcelApp->activeWorkbook()) && reopened->name() == "study.xlsx");
    QCOMPARE(reopened->sheetCount(), 1 + sheetsAdded);
    for (const QString& name : outputSheets)
        QVERIFY2(reopened->worksheet(name.toStdString()), qPrintable(name));
    screenshot(m_spreadsheet, "reopened");

    // Every output sheet of the saved workbook against vello-batch's for the same data.
    for (int i = 0; i < analyses.size(); ++i) {
        const Analysis& analysis = analyses[i];
        const QString out = m_dir.filePath(QString("batch-%1.xlsx").arg(i));
        batch(QStringList{analysis.batch.first(), csv} + analysis.batch.mid(1) + QStringList{"-o", out});
        const auto expected = parseCsv(batch({"values", out, "--sheet", analysis.sheet}));
        const auto actual = parseCsv(batch({"values", m_savePath, "--sheet", analysis.sheet}));
        QVERIFY2(expected.size() > 1, qPrintable(analysis.sheet));
        QCOMPARE(actual.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(actual[r].size(), expected[r].size());
            for (int c = 0; c < expected[r].size(); ++c)
                QVERIFY2(sameCell(actual[r][c], expected[r][c]),
                         qPrintable(QString("%1 row %2 column %3: %4 against vello-batch's %5")
                                        .arg(analysis.sheet).arg(r + 1).arg(c + 1).arg(actual[r][c], expected[r][c])));
        }
    }
}

void EndToEndTest::helpSampleLinkOpensTheSpssStudy()
{
    // The link of the help's sample page, as a click on it hands it to the program.
    QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("vello-sample:sdt-study.sav"))));
    std::shared_ptr<vello::Workbook> book;
    QTRY_VERIFY((book = vello::ExcelApp->activeWorkbook()) && book->name() == "sdt-study.sav");
    auto data = book->worksheet("sdt-study");
    QVERIFY(data);
    QCOMPARE(QString::fromStdString(data->value(1, 2).asText()), QStringLiteral("Tumour"));
    QVERIFY(data->value(2, 2).isNumber());
    QVERIFY(book->worksheet("Value Labels"));
    screenshot(m_spreadsheet, "spss-sample");
    book->close(false);
}

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
