// Cleaning a study in the spreadsheet window as a person does it, on an X display with openbox, every
// key and click through xdotool: a block pasted from another program's clipboard (xclip), two rows
// deleted, a column inserted with a formula filled down, a sort by two columns, a code found and
// replaced, a column formatted as percent with one decimal, the sheet exported as PDF and the workbook
// saved. LibreOffice then reads the saved file and must show the same values and formats. Screenshots of
// each step land in VELLO_SCREENSHOTS.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/FormulaBar.h"
#include "spreadsheet/window/SheetView.h"
#include "spreadsheet/window/SpreadsheetWindow.h"
#include "tests/e2e/DesktopUser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <thread>

using vello::e2e::DesktopUser;

namespace {

// As a spreadsheet puts a block on the clipboard: tab-separated, CR LF line ends.
const char* kBlock = "Subject\tGroup\tScore\tCode\r\n"
                     "S1\tb\t12\tctl\r\n"
                     "S2\ta\t7\texp\r\n"
                     "S3\tx\t0\tjunk\r\n"
                     "S4\tx\t0\tjunk\r\n"
                     "S5\ta\t9\tctl\r\n"
                     "S6\tb\t3\texp\r\n"
                     "S7\ta\t7\tctl\r\n";

// By hand: rows 4-5 (S3, S4) deleted, Rate = Score / 20 inserted as column D, sorted by Group
// ascending and Score descending (S2 before S7, as they were), ctl replaced by control, Rate as 0.0%.
const QStringList kExpected = {
    "Subject,Group,Score,Rate,Code", "S5,a,9,45.0%,control",  "S2,a,7,35.0%,exp",
    "S7,a,7,35.0%,control",          "S1,b,12,60.0%,control", "S6,b,3,15.0%,exp",
};

class Cleaning {
public:
    Cleaning(DesktopUser& user, vello::window::SpreadsheetWindow& window, QString folder)
        : u(user), w(window), m_folder(std::move(folder)) {}

    void run() {
        u.waitUntil("the spreadsheet window", [&] { return w.isVisible() && w.isActiveWindow(); });
        const QPoint a1 = cellCentre(1, 1);
        u.click(a1);

        // Another program's copy, as xclip serves it.
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-t", "UTF8_STRING", "-i"});
        xclip.write(kBlock);
        xclip.closeWriteChannel();
        xclip.waitForFinished(5000);
        u.key("ctrl+v");
        u.waitUntil("the pasted block", [&] { return text(8, 4) == "ctl"; });
        u.screenshot("pasted");

        goTo("4:5");
        u.key("ctrl+minus");
        u.waitUntil("rows 4 and 5 deleted", [&] { return text(4, 1) == "S5"; });

        goTo("D:D");
        u.key("ctrl+plus");
        u.waitUntil("a column inserted", [&] { return text(1, 5) == "Code"; });
        u.click(cellCentre(1, 4));
        u.type("Rate");
        u.key("Return");
        u.type("=C2/20");
        u.key("Return");
        goTo("D2:D6");
        u.key("ctrl+d");
        u.waitUntil("the formula filled down", [&] { return text(6, 4) == "0.35"; });
        u.screenshot("column-filled");

        u.click(cellCentre(2, 2));
        u.chooseMenu([&] { return w.menuBar(); }, {"Data", "Sort..."});
        u.waitUntil("the Sort dialog", [&] { return QApplication::activeModalWidget() != nullptr; });
        u.type("G");
        u.key("Tab");
        u.key("Tab");
        u.type("Sc");
        u.key("Tab");
        u.type("D");
        u.screenshot("sort-dialog");
        u.key("Return");
        u.waitUntil("the sorted rows", [&] { return text(2, 1) == "S5" && text(6, 1) == "S6"; });

        u.key("ctrl+h");
        u.waitUntil("the Replace dialog", [&] { return focusName() == "findText"; });
        u.type("ctl");
        u.key("Tab");
        u.type("control");
        u.screenshot("replace-dialog");
        u.key("alt+a");
        u.waitUntil("the replacement's notice", [&] { return QApplication::activeModalWidget() != nullptr; });
        u.key("Return");
        u.waitUntil("the notice closed", [&] { return QApplication::activeModalWidget() == nullptr; });
        u.key("Escape");
        u.waitUntil("the codes replaced", [&] { return text(2, 5) == "control"; });

        goTo("D2:D6");
        u.key("ctrl+1");
        u.waitUntil("the Format Cells dialog", [&] { return QApplication::activeModalWidget() != nullptr; });
        u.clickWidget([] { return QApplication::activeModalWidget()->findChild<QComboBox*>("category"); },
                      "the category");
        u.type("P");
        u.key("Return");
        u.clickWidget([] { return QApplication::activeModalWidget()->findChild<QSpinBox*>("decimals"); },
                      "the decimals");
        u.key("ctrl+a");
        u.type("1");
        u.screenshot("format-cells");
        u.key("Return");
        u.waitUntil("the percent format", [&] { return text(2, 4) == "45.0%"; });

        const QString pdf = m_folder + "/study.pdf";
        u.chooseMenu([&] { return w.menuBar(); }, {"File", "Export as PDF..."});
        u.waitUntil("the page options", [&] { return QApplication::activeModalWidget() != nullptr; });
        u.key("Return");
        u.waitUntil("the PDF file dialog", [&] {
            auto* m = QApplication::activeModalWidget();
            return m && m->objectName() == "saveAsDialog";
        });
        u.key("ctrl+a");
        u.type(pdf);
        u.key("Return");
        u.waitUntil("the PDF", [&] { return QFileInfo(pdf).size() > 0; });

        u.key("ctrl+s");
        u.waitUntil("the Save As dialog", [&] {
            auto* m = QApplication::activeModalWidget();
            return m && m->objectName() == "saveAsDialog";
        });
        u.key("ctrl+a");
        u.type(m_folder + "/study.xlsx");
        u.key("Return");
        u.waitUntil("the saved workbook", [&] { return QFileInfo(m_folder + "/study.xlsx").size() > 0; });
        u.screenshot("saved");
    }

private:
    // Widgets are read on the program's thread; waitUntil's conditions already run there.
    template <typename F>
    auto onUi(F f) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) return f();
        return u.onScreen(f);
    }
    QString text(int row, int column) {
        return onUi([&] {
            const QModelIndex i = w.sheetView()->model()->index(row - 1, column - 1);
            return i.data(Qt::DisplayRole).toString();
        });
    }
    QString focusName() {
        return onUi([] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); });
    }
    QPoint cellCentre(int row, int column) {
        return onUi([&] {
            auto* view = w.sheetView();
            const QRect r = view->visualRect(view->model()->index(row - 1, column - 1));
            return view->viewport()->mapToGlobal(r.center());
        });
    }
    void goTo(const QString& address) {
        u.key("F5");
        u.waitUntil("the Name Box", [&] { return focusName() == "addressBox"; });
        u.type(address);
        u.key("Return");
        u.waitUntil("the grid again", [&] { return focusName().isEmpty() || focusName() != "addressBox"; });
    }

    DesktopUser& u;
    vello::window::SpreadsheetWindow& w;
    QString m_folder;
};

// LibreOffice's reading of the saved workbook, as CSV with the cells as they are shown.
QStringList libreOfficeRows(const QString& xlsx, const QString& folder) {
    const QString profile = "file://" + folder + "/lo-profile";
    QProcess soffice;
    // The CSV filter's ninth option writes each cell as it is shown, in its number format.
    soffice.start("soffice",
                  {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                   "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir", folder + "/lo", xlsx});
    soffice.waitForFinished(120000);
    QFile csv(folder + "/lo/study.csv");
    if (!csv.open(QIODevice::ReadOnly)) return {};
    QStringList rows = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString& r : rows) r = r.trimmed();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELLO"));
    QApplication::setApplicationName(QStringLiteral("VELLO"));
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    QTemporaryDir folder;

    DesktopUser user(QStringLiteral(VELLO_SCREENSHOTS));
    auto app = vello::engine::createApplication();
    vello::window::SpreadsheetWindow window(*app);
    app->addWorkbook();
    app->setVisible(true);
    window.activateWindow();
    std::thread person([&] {
        Cleaning(user, window, folder.path()).run();
        if (!user.failures().isEmpty()) user.screenshot("last");
        QMetaObject::invokeMethod(
            &application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    person.join();

    const QString xlsx = folder.filePath("study.xlsx");
    if (QFileInfo::exists(xlsx)) {
        const QStringList rows = libreOfficeRows(xlsx, folder.path());
        user.check(rows == kExpected, "LibreOffice reads the cleaned study: " + rows.join(" | "));
        QProcess pdftotext;
        pdftotext.start("pdftotext", {folder.filePath("study.pdf"), "-"});
        pdftotext.waitForFinished(30000);
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        user.check(printed.contains("control") && printed.contains("45.0%"),
                   "the PDF shows the sheet: " + printed.left(200));
    }
    app->setDisplayAlerts(false);
    const QStringList failures = user.failures();
    if (!failures.isEmpty()) {
        folder.setAutoRemove(false); // the files stay to be looked at
        std::fprintf(stderr, "the files are kept in %s\n", qPrintable(folder.path()));
    }
    for (const QString& f : failures) std::fprintf(stderr, "  %s\n", qPrintable(f));
    std::fprintf(stderr, "%s: %lld failure(s)\n", failures.isEmpty() ? "PASS" : "FAIL",
                 static_cast<long long>(failures.size()));
    return failures.isEmpty() ? 0 : 1;
}
