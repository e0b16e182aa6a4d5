// The chart kinds drawn as their series say: columns and bars filled in their colour up to their value,
// areas half transparent down to zero, stacked columns one on another, error bars beyond the points, a
// second value axis on the right. With VELLO_CHART_PICTURES set to a folder, each case's picture is
// saved there to be looked at.
#include "spreadsheet/window/ChartPainter.h"

#include "core/Application.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace vello;
using vello::window::ChartPainter;

class ChartPainterTest : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
};

namespace {

// Category labels in A2:A6, values in B (1..5), C (5, 4, 3, 2, 1), D (error lengths 0.5) and E (100..500).
std::unique_ptr<Application> dataApplication() {
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setName("Data");
    for (int r = 2; r <= 6; ++r) {
        sheet->setValue(r, 1, CellValue::text(std::string(1, char('a' + r - 2))));
        sheet->setValue(r, 2, CellValue::number(r - 1));
        sheet->setValue(r, 3, CellValue::number(7 - r));
        sheet->setValue(r, 4, CellValue::number(0.5));
        sheet->setValue(r, 5, CellValue::number(100.0 * (r - 1)));
    }
    return app;
}

ChartSeries series(const std::string& name, const char* column, std::optional<ChartType> kind = std::nullopt) {
    ChartSeries s;
    s.name = name;
    s.x = "Data!$A$2:$A$6";
    s.y = std::string("Data!$") + column + "$2:$" + column + "$6";
    s.kind = kind;
    return s;
}

QColor palette(int index) {
    const std::uint32_t rgb = seriesColor(ChartSeries{}, static_cast<std::size_t>(index));
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool near(QColor a, QColor b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The share of the image's pixels close to `color`, in a band of columns (fractions of the width).
double share(const QImage& image, QColor color, double fromX, double toX) {
    int hits = 0, all = 0;
    for (int x = int(fromX * image.width()); x < int(toX * image.width()); ++x)
        for (int y = 0; y < image.height(); ++y, ++all)
            if (near(image.pixelColor(x, y), color)) ++hits;
    return all ? double(hits) / all : 0;
}

QColor halfOver(QColor c) { return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2); }

} // namespace

void ChartPainterTest::kinds_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("column") << "column";
    QTest::newRow("stacked columns") << "stacked";
    QTest::newRow("area with a line") << "area";
    QTest::newRow("bar") << "bar";
    QTest::newRow("error bars") << "errors";
    QTest::newRow("second axis") << "secondary";
}

void ChartPainterTest::kinds() {
    QFETCH(QString, name);
    auto app = dataApplication();
    Workbook& book = *app->workbook(1);
    Chart chart;
    chart.width = 300;
    chart.height = 225;
    chart.showLegend = false;
    // What each case checks, on the picture of its chart.
    std::function<void(const QImage&)> check;
    if (name == "column") {
        chart.type = ChartType::Column;
        chart.series = {series("Rising", "B")};
        check = [](const QImage& image) {
            // Rising columns: more blue on the right than on the left.
            QVERIFY(share(image, palette(0), 0.7, 0.95) > 2 * share(image, palette(0), 0.1, 0.35));
        };
    } else if (name == "stacked") {
        chart.type = ChartType::Column;
        chart.stacked = true;
        chart.series = {series("Rising", "B"), series("Falling", "C")};
        check = [](const QImage& image) {
            // Each stack is 6 high: as much red on the left as blue on the right, both well present.
            const double redLeft = share(image, palette(1), 0.1, 0.35), blueRight = share(image, palette(0), 0.7, 0.95);
            QVERIFY(redLeft > 0.1);
            QVERIFY(std::abs(redLeft - blueRight) < 0.05);
        };
    } else if (name == "area") {
        chart.type = ChartType::Area;
        chart.series = {series("Rising", "B"), series("Falling", "C", ChartType::Line)};
        check = [](const QImage& image) {
            QVERIFY(share(image, halfOver(palette(0)), 0.1, 0.95) > 0.1);
            QVERIFY(share(image, palette(1), 0.1, 0.95) > 0.003); // the line over it
        };
    } else if (name == "bar") {
        chart.type = ChartType::Bar;
        chart.series = {series("Rising", "B")};
        check = [](const QImage& image) {
            // Bars run from the left: the right part holds only the longest ones.
            QVERIFY(share(image, palette(0), 0.2, 0.4) > share(image, palette(0), 0.75, 0.95));
            QVERIFY(share(image, palette(0), 0.75, 0.95) > 0.02);
        };
    } else if (name == "errors") {
        chart.type = ChartType::Column;
        chart.series = {series("Rising", "B")};
        chart.series[0].errorBars = ChartErrorBars{"Data!$D$2:$D$6", "Data!$D$2:$D$6"};
        check = [](const QImage& image) { QVERIFY(share(image, QColor(0x40, 0x40, 0x40), 0.1, 0.95) > 0.002); };
    } else {
        chart.type = ChartType::Line;
        chart.series = {series("Rising", "B"), series("Hundreds", "E")};
        chart.series[1].secondaryAxis = true;
        chart.secondaryAxis.title = "Hundreds";
        chart.secondaryAxis.numberFormat = "0.0";
        check = [](const QImage& image) {
            // On its own axis the second series draws over the first: both lines have the same shape and
            // meet, so little red shows apart from blue... and the right-hand labels are drawn.
            QVERIFY(share(image, palette(1), 0.1, 0.9) > 0.002);
            QVERIFY(share(image, QColor(0x59, 0x59, 0x59), 0.85, 1.0) > 0.001);
        };
    }
    QImage image(ChartPainter::pixelSize(chart).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        window::ChartPainter::paint(painter, chart, book, QPointF(0, 0));
    }
    if (const QByteArray folder = qgetenv("VELLO_CHART_PICTURES"); !folder.isEmpty())
        image.save(QString::fromUtf8(folder) + "/chart-" + name + ".png");
    check(image);
}

QTEST_MAIN(ChartPainterTest)
#include "ChartPainterTest.moc"
