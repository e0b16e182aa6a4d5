// The pictures of the analysis sheets as the window draws them: each analysis built on a small study,
// its picture's charts painted, then a data cell changed and the charts painted again: the live cells
// behind them make the second picture differ. With VELLO_CHART_PICTURES set to a folder, each sheet's
// charts are saved there side by side to be looked at.
#include "spreadsheet/window/ChartPainter.h"

#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace vello;
using vello::window::ChartPainter;

// Checks that the charts of each analysis sheet react to their data, with one test row for each
// study. studies() holds the input columns, the build call and the cell to change; the data
// function passes on just the names, and the test body looks the study up again by name. init()
// and cleanup() run around each row, so each study gets its own application in the global
// ExcelApp, which has to exist before a workbook can be added. paintCharts() turns the charts into
// one image, and the test rests on comparing two such images.
class AnalysisPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void picturesFollowTheData_data();
    void picturesFollowTheData();
};

namespace {

// A study on the data sheet and the analysis of it.
struct Study {
    // Element i of a column goes to sheet row i + 2, because row 1 holds the header.
    std::vector<std::vector<double>> columns; // each with its header "V1", "V2", ...
    // The lambdas take v[0] as V1, v[1] as V2 and so on, so the order of `columns` and the indices
    // in the lambda have to change together.
    std::function<std::shared_ptr<Worksheet>(const std::vector<Variable>&, const std::shared_ptr<Workbook>&)> build;
    // Doubles as the index of the first chart to paint: with 1, chart 0 is left out.
    int firstPictureChart; // the sheet's charts before the picture's
    // Rows and columns count from 1, so {3, 2} is B3, the second value of V2, and row 0 can't name
    // a cell.
    CellRef changed;       // a data cell changed to `changedTo`; row 0 for a sheet of fixed values
    // Has to differ from the value already in that cell, or both pictures would be equal and the
    // last check would fail.
    double changedTo;
};

// The key serves as the row's label, as the lookup key and as the name of the saved picture, so it
// has to be usable as a file name. Each entry is filled by position, in the order of Study's
// members. Every call builds the whole map anew.
std::map<QString, Study> studies() {
    std::map<QString, Study> all;
    // Hanley and McNeil's 109 images rated 1 to 5.
    std::vector<double> truth, rating;
    // Element r - 1 counts the images rated r: 33 + 6 + 6 + 11 + 2 = 58 normal and 3 + 2 + 2 + 11
    // + 33 = 51 abnormal ones, 109 together.
    const int normal[] = {33, 6, 6, 11, 2}, abnormal[] = {3, 2, 2, 11, 33};
    for (int r = 1; r <= 5; ++r) {
        // Both columns grow by the same count at each step, which keeps truth and rating paired
        // row by row. Rating 1 gives three rows with truth 1 (sheet rows 2 to 4), then 33 rows
        // with truth 0 (rows 5 to 37).
        truth.insert(truth.end(), abnormal[r - 1], 1);
        rating.insert(rating.end(), abnormal[r - 1], r);
        truth.insert(truth.end(), normal[r - 1], 0);
        rating.insert(rating.end(), normal[r - 1], r);
    }
    // The changed cell B2 is the rating of the first abnormal image, which goes from 1 to 3. The
    // sheet's chart 0 is not part of the picture.
    all["roc-picture"] = {{truth, rating},
                          [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                              RocAnalysis roc;
                              roc.criterion = v[0];
                              // The truth column holds only 0 and 1, so this value lies between
                              // the two groups.
                              roc.criterionThreshold = "0.5";
                              roc.rating = v[1];
                              return roc.Build(book);
                          },
                          1,
                          CellRef{2, 2},
                          3};
    // A2, the first value of V1, goes from 3 to 9 while V2 keeps 4 beside it.
    all["skill-score-picture"] = {{{3, 5, 2, 8, 6, 4, 7, 5}, {4, 5, 1, 7, 8, 3, 9, 6}},
                                  [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                                      return SkillScoreAnalysis{v[0], v[1]}.Build(book);
                                  },
                                  0,
                                  CellRef{2, 1},
                                  9};
    // B3 goes from 0.3 to 0.9 while V1 keeps 0.1 in that row. The values of both columns, the new
    // one included, stay within 0 to 1.
    all["fuzzy-sdt-picture"] = {{{0.9, 0.1, 0.8, 0.3, 0.0, 1.0, 0.6, 0.2, 0.7, 0.4, 0.95, 0.05, 0.5, 0.55, 0.5, 0.65},
                                 {0.8, 0.3, 0.6, 0.2, 0.1, 0.9, 0.7, 0.1, 0.4, 0.5, 1.0, 0.0, 0.6, 0.5, 0.3, 0.45}},
                                [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                                    FuzzySdtAnalysis fuzzy;
                                    fuzzy.s = v[0];
                                    fuzzy.r = v[1];
                                    return fuzzy.Build(book);
                                },
                                0,
                                CellRef{3, 2},
                                0.9};
    // Criterion, judgment and four cues over twenty cases. Row 0 in `changed` ends the test after
    // the first picture, so the 0 after it is never written to a cell.
    all["subset-regression-picture"] = {
        {{21, 30, 17, 38, 26, 19, 35, 29, 12, 31, 25, 18, 40, 22, 28, 15, 36, 24, 33, 16},
         {20, 28, 19, 35, 27, 21, 33, 27, 14, 29, 24, 20, 37, 23, 27, 17, 34, 25, 30, 18},
         {4, 7, 2, 9, 5, 3, 8, 6, 1, 7, 5, 2, 9, 4, 6, 3, 8, 5, 7, 2},
         {1, 3, 5, 2, 4, 6, 2, 5, 3, 1, 4, 6, 2, 3, 5, 1, 4, 2, 6, 3},
         {12, 15, 11, 18, 14, 10, 17, 16, 9, 13, 15, 11, 19, 12, 14, 10, 18, 13, 16, 11},
         {0.5, 1.2, 0.3, 2.1, 0.9, 0.4, 1.8, 1.1, 0.2, 1.5, 0.7, 0.6, 2.0, 0.8, 1.3, 0.1, 1.9, 1.0, 1.4, 0.3}},
        [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
            LensAnalysis lens;
            lens.criterion = v[0];
            lens.judgment = v[1];
            lens.cues = {v[2], v[3], v[4], v[5]};
            return lens.BuildSubsetRegression(book);
        },
        0,
        CellRef{0, 0},
        0};
    // The same column order as the subset regression, but with three cues and twelve cases, and
    // built by another method of LensAnalysis. This one is not changed afterwards either.
    all["lens-model-picture"] = {{{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22},
                                  {22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25},
                                  {3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3},
                                  {2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5},
                                  {10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11}},
                                 [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                                     LensAnalysis lens;
                                     lens.criterion = v[0];
                                     lens.judgment = v[1];
                                     lens.cues = {v[2], v[3], v[4]};
                                     return lens.BuildModel(book);
                                 },
                                 0,
                                 CellRef{0, 0},
                                 0};
    // The judgments come last here, V5 to V8 with a column for each judge, so the indices differ
    // from the other two lens studies. F3, the second judge's second value, goes from 30 to 40.
    all["lens-judges-picture"] = {{{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22},
                                   {3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3},
                                   {2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5},
                                   {10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11},
                                   {22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25},
                                   {25, 30, 15, 28, 35, 20, 30, 18, 33, 25, 30, 20},
                                   {18, 26, 22, 33, 27, 28, 31, 12, 35, 30, 24, 19},
                                   {21, 29, 17, 30, 28, 27, 32, 16, 36, 26, 27, 23}},
                                  [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                                      LensJudgesAnalysis judges;
                                      judges.criterion = v[0];
                                      judges.cues = {v[1], v[2], v[3]};
                                      judges.judgments = {v[4], v[5], v[6], v[7]};
                                      return judges.Build(book);
                                  },
                                  0,
                                  CellRef{3, 6},
                                  40};
    // All columns go in as one list, so a further column needs no change to the lambda. A3 goes
    // from 4 to 8.
    all["descriptive-picture"] = {{{2, 4, 4, 5, 7, 9, 3, 6, 8, 1, 5, 6, 4, 7, 5, 3, 6, 5, 8, 4},
                                   {-3.2, -1.5, 0.4,  -0.8, 2.1,  -2.6, 1.3,  -0.2, -4.1, 0.9,
                                    -1.1, 3.0,  -0.5, 0.2,  -1.9, 1.7,  -0.6, 0.8,  -2.2, 0.1}},
                                  [](const std::vector<Variable>& v, const std::shared_ptr<Workbook>& book) {
                                      DescriptiveStatisticsAnalysis descriptive;
                                      descriptive.variables = v;
                                      return descriptive.Build(book);
                                  },
                                  0,
                                  CellRef{3, 1},
                                  8};
    return all;
}

// The picture's charts painted side by side.
QImage paintCharts(const Worksheet& sheet, int first) {
    const std::vector<Chart> charts = sheet.chartObjects();
    QSizeF size;
    for (std::size_t i = first; i < charts.size(); ++i) {
        const QSizeF s = ChartPainter::pixelSize(charts[i]);
        size = QSizeF(size.width() + s.width(), std::max(size.height(), s.height()));
    }
    QImage image(size.toSize(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels. Without the fill, two paintings of the same charts
    // could differ by chance and the test would pass for the wrong reason.
    image.fill(Qt::white);
    QPainter painter(&image);
    double x = 0;
    for (std::size_t i = first; i < charts.size(); ++i) {
        // The charts read their values through the workbook at the time of painting, which is why
        // a second call can give another picture.
        ChartPainter::paint(painter, charts[i], *sheet.workbook(), QPointF(x, 0));
        x += ChartPainter::pixelSize(charts[i]).width();
    }
    return image;
}

} // namespace

void AnalysisPicturesTest::init() {
    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_TEST_APPLICATION_FOLDER;
    // The handler drops messages, so one raised during a build neither waits for an answer nor
    // fails the row by itself.
    StartExcel(engine::applicationFactory(settings), [](const Message&) {});
}

// Runs after a failed row too, so the next init() doesn't meet the old application.
void AnalysisPicturesTest::cleanup() { ExcelApp.reset(); }

void AnalysisPicturesTest::picturesFollowTheData_data() {
    QTest::addColumn<QString>("name");
    // Only the name travels in the table, as a QString needs no metatype registration, unlike
    // Study. The temporary UTF-8 bytes live until the end of the statement, long enough for
    // newRow().
    for (const auto& [name, study] : studies()) QTest::newRow(name.toUtf8().constData()) << name;
}

void AnalysisPicturesTest::picturesFollowTheData() {
    QFETCH(QString, name);
    // A copy, because at() refers into a temporary map that is gone after this statement; a
    // reference would dangle.
    const Study study = studies().at(name);
    std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
    std::shared_ptr<Worksheet> data = book->worksheet(1);
    data->setName("Data");
    for (std::size_t c = 0; c < study.columns.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        data->setValue(1, column, CellValue::text("V" + std::to_string(column)));
        for (std::size_t r = 0; r < study.columns[c].size(); ++r)
            data->setValue(static_cast<int>(r) + 2, column, CellValue::number(study.columns[c][r]));
    }
    std::shared_ptr<Worksheet> sheet = study.build(GetVariables(data), book);
    book->setSaved(true);
    // Strictly greater, so that at least one chart is left to paint from firstPictureChart on.
    QVERIFY(static_cast<int>(sheet->chartObjects().size()) > study.firstPictureChart);
    const QImage before = paintCharts(*sheet, study.firstPictureChart);
    // Saved ahead of the early return and the final check, so the file shows the unchanged data,
    // and sheets of fixed values and failing rows get one too. QImage::save() doesn't create the
    // folder, and its result is not checked.
    if (const QByteArray folder = qgetenv("VELLO_CHART_PICTURES"); !folder.isEmpty())
        before.save(QString::fromUtf8(folder) + "/" + name + ".png");
    if (study.changed.row == 0) return; // a sheet of fixed values: nothing to follow
    data->setValue(study.changed.row, study.changed.column, CellValue::number(study.changedTo));
    // One differing pixel is enough: this proves that the charts moved with the cell, not that
    // they moved to the right place. Nothing asks for a recalculation or rebuilds the sheet in
    // between.
    QVERIFY(paintCharts(*sheet, study.firstPictureChart) != before);
}

QTEST_MAIN(AnalysisPicturesTest)
#include "AnalysisPicturesTest.moc"
