// Takes screenshots of the analyses of many participants on the sample memory study, for looking at the
// dialogs and the sheets on a desktop: run on an X display with a window manager at 1600 x 1000,
//   xvfb-run -s "-screen 0 1600x1000x24" tests/e2e/with-openbox.sh \
//       build/participants_screenshots resources/samples/memory-study.csv OUTPUT_FOLDER
// Each picture is the whole screen, window frames included.
#include "DialogTestBench.h"

#include "core/Application.h"
#include "core/Workbook.h"
#include "spreadsheet/window/SpreadsheetWindow.h"
#include "workbooks/ExcelInterface.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 40; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

bool shoot(const QDir& folder, const QString& name)
{
    settle();
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(name));
    if (!saved)
        std::fprintf(stderr, "could not save %s\n", qPrintable(name));
    return saved;
}

std::vector<vello::DialogTestBench::Column> readStudy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QTextStream in(&file);
    const QStringList header = in.readLine().split(u',');
    std::vector<vello::DialogTestBench::Column> columns;
    for (const QString& name : header)
        columns.push_back({name.toStdString(), {}});
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u',');
        for (int c = 0; c < fields.size() && c < int(columns.size()); ++c) {
            bool number = false;
            const double x = fields[c].toDouble(&number);
            columns[c].second.push_back(number ? vello::CellValue::number(x)
                                               : vello::CellValue::text(fields[c].toStdString()));
        }
    }
    return columns;
}

// Scrolls the active sheet so that the cell is in view.
void showCell(vello::window::SpreadsheetWindow& window, int row, int column)
{
    auto sheet = std::dynamic_pointer_cast<vello::Worksheet>(vello::ExcelApp->activeWorkbook()->activeSheet());
    if (sheet)
        window.showCell(*sheet, vello::CellRef{row, column});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STUDY.csv OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[2]));
    folder.mkpath(".");
    vello::DialogTestBench bench(readStudy(QString::fromLocal8Bit(argv[1])));
    bool ok = true;

    vello::window::SpreadsheetWindow window(*vello::ExcelApp);
    window.resize(1580, 940);
    window.move(0, 0);
    window.show();
    auto run = [&](int kind, const char* settings, const char* dialogShot) {
        bench.book()->worksheet("Data")->activate();
        auto dialog = bench.open(kind);
        vello::DialogTestBench::set(dialog.get(), QString::fromLatin1(settings));
        dialog->show();
        dialog->move(500, 300);
        if (dialogShot)
            ok = shoot(folder, QString::fromLatin1(dialogShot)) && ok;
        vello::DialogTestBench::click(dialog.get(), "cmdOk");
    };
    run(2,
        "cmbCriterion=Old;txtCriterionLevel=0;cmbJudgment=Response;cmbOperator==;txtValue=yes;cmbParticipant=Participant;"
        "cmbCondition=Condition",
        "participants-dialog-sdt.png");
    ok = shoot(folder, "participants-sdt-sheet.png") && ok;
    showCell(window, 62, 1);
    ok = shoot(folder, "participants-sdt-summary.png") && ok;
    run(7, "cmbCriterion=Old;txtCriterionLevel=0;cmbRating=Confidence;cmbParticipant=Participant",
        "participants-dialog-roc.png");
    ok = shoot(folder, "participants-roc-sheet.png") && ok;
    // The one-observer SDT sheet of the whole table, for its intervals beside the corrections.
    run(2, "cmbCriterion=Old;txtCriterionLevel=0;cmbJudgment=Response;cmbOperator==;txtValue=yes", nullptr);
    showCell(window, 1, 20);
    ok = shoot(folder, "sdt-intervals.png") && ok;
    for (const vello::Message& m : bench.messages)
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
    return ok && bench.messages.empty() ? 0 : 1;
}
