// Long work tells the user interface how far it has got: opening a workbook file (which the user can
// stop, leaving nothing loaded), saving one, and recalculating.
#include "core/UserInterface.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "tests/engine/EngineFixture.h"
#include "tests/files/SavWriter.h"

#include <filesystem>

namespace vello::test {
namespace {

class RecordingInterface : public UserInterface {
public:
    std::vector<std::pair<std::string, double>> reports;
    int allowed = -1; // how many reports pass before the user stops the work; -1: never stops
    bool progress(const std::string& task, double fraction) override {
        reports.emplace_back(task, fraction);
        return allowed < 0 || static_cast<int>(reports.size()) <= allowed;
    }
    // The reports of one task, which must only go forward and stay within 0..1.
    std::vector<double> of(const std::string& task) const {
        std::vector<double> out;
        for (const auto& [t, f] : reports)
            if (t == task) out.push_back(f);
        return out;
    }
};

void expectForwardWithinZeroToOne(const std::vector<double>& fractions) {
    ASSERT_FALSE(fractions.empty());
    for (size_t i = 0; i < fractions.size(); ++i) {
        EXPECT_GE(fractions[i], 0);
        EXPECT_LE(fractions[i], 1);
        if (i > 0) {
            EXPECT_GE(fractions[i], fractions[i - 1]);
        }
    }
}

class ProgressReports : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        app->setUserInterface(&ui);
        path = (std::filesystem::temp_directory_path() / ("vello-progress-" + std::to_string(::getpid()) + ".xlsx")).string();
        // A workbook big enough to be saved and read in many pieces.
        const int rows = 100000;
        std::vector<CellValue> values(rows, num(1));
        sheet->setValues({1, 1, rows, 1}, values);
        sheet->setFormula(1, 2, "=A1*2");
        sheet->autoFill({1, 2, 1, 2}, {1, 2, rows, 2});
    }
    void TearDown() override {
        std::filesystem::remove(path);
        app->setUserInterface(nullptr);
    }
    RecordingInterface ui;
    std::string path;
};

TEST_F(ProgressReports, SavingAndOpeningReportHowFarTheyGot) {
    const std::string name = std::filesystem::path(path).filename().string();
    book->saveAs(path);
    expectForwardWithinZeroToOne(ui.of("Saving " + name));
    book->close(false);
    ui.reports.clear();
    auto opened = app->openWorkbook(path);
    expectForwardWithinZeroToOne(ui.of("Opening " + name));
    EXPECT_GT(ui.of("Opening " + name).size(), 10u);
    EXPECT_EQ(opened->worksheet(1)->value(100000, 2), num(2));
}

TEST_F(ProgressReports, AnOpenTheUserStopsLeavesNothingLoaded) {
    book->saveAs(path);
    book->close(false);
    const int before = app->workbookCount();
    for (int allowed : {0, 5}) {
        ui.reports.clear();
        ui.allowed = allowed;
        EXPECT_THROW(app->openWorkbook(path), files::OpenCancelled) << allowed;
        EXPECT_EQ(app->workbookCount(), before) << allowed;
    }
    // Without the stop the same file opens.
    ui.allowed = -1;
    EXPECT_EQ(app->openWorkbook(path)->worksheet(1)->value(2, 2), num(2));
}

// A statistics program's data file reports its progress and stops the same way.
TEST_F(ProgressReports, AnSpssFileReportsItsProgressAndCanBeStopped) {
    const std::string sav = path + ".sav", name = std::filesystem::path(sav).filename().string();
    ASSERT_TRUE(writeSav(sav, 3, 0, 50000, [](long k, int i) { return static_cast<double>(k + i); }));
    const int before = app->workbookCount();
    auto opened = app->openWorkbook(sav);
    expectForwardWithinZeroToOne(ui.of("Opening " + name));
    EXPECT_GT(ui.of("Opening " + name).size(), 10u);
    opened->close(false);
    for (int allowed : {0, 5}) {
        ui.reports.clear();
        ui.allowed = allowed;
        EXPECT_THROW(app->openWorkbook(sav), files::OpenCancelled) << allowed;
        EXPECT_EQ(app->workbookCount(), before) << allowed;
    }
    std::filesystem::remove(sav);
}

TEST_F(ProgressReports, AnOpenStoppedWhileItCalculatesLeavesNothingLoaded) {
    const std::string name = std::filesystem::path(path).filename().string();
    book->saveAs(path);
    book->close(false);
    // A whole open first, to count its reports: reading, then calculating.
    ui.reports.clear();
    app->openWorkbook(path)->close(false);
    const auto reading = ui.of("Opening " + name).size();
    ASSERT_FALSE(ui.of("Calculating " + name).empty());
    const int before = app->workbookCount();
    // Stopped at the first report of the calculation.
    ui.reports.clear();
    ui.allowed = static_cast<int>(reading);
    EXPECT_THROW(app->openWorkbook(path), files::OpenCancelled);
    EXPECT_EQ(app->workbookCount(), before);
    EXPECT_EQ(ui.of("Calculating " + name).size(), 1u);
    // A calculation after the open is not stopped.
    ui.allowed = -1;
    auto opened = app->openWorkbook(path);
    ui.allowed = 0;
    opened->worksheet(1)->fill({1, 1, 100000, 1}, num(3));
    EXPECT_EQ(opened->worksheet(1)->value(100000, 2), num(6));
}

TEST_F(ProgressReports, ALongRecalculationReportsAndCannotBeStopped) {
    ui.allowed = 0;
    sheet->setValue(1, 1, num(5)); // marks B1 only
    sheet->setFormula(1, 3, "=SUM(A:A)");
    ui.reports.clear();
    sheet->fill({1, 1, 100000, 1}, num(3)); // every formula of B and C again
    expectForwardWithinZeroToOne(ui.of("Calculating " + book->name()));
    EXPECT_EQ(sheet->value(100000, 2), num(6));
    EXPECT_EQ(sheet->value(1, 3), num(300000));
}

} // namespace
} // namespace vello::test
