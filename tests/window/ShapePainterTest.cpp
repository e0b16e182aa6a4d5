// Drawing objects land where their point positions say: 72 points are one inch, 96 pixels.
#include "spreadsheet/window/ShapePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using vello::Shape;
using vello::ShapeKind;

class ShapePainterTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

namespace {
// The background is blue and fills are white, so black ink, even antialiased, is what lowers blue.
bool isDark(QRgb c) { return qBlue(c) < 200; }
bool isBackground(QRgb c) { return c == qRgb(0, 0, 255); }
} // namespace

void ShapePainterTest::placement_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("points");     // left, top, width, height in points
    QTest::addColumn<QPointF>("origin");    // sheet corner in pixels
    QTest::addColumn<QPoint>("inkPixel");   // must be drawn (outline)
    QTest::addColumn<QPoint>("emptyPixel"); // must be untouched
    // 72 pt = 96 px, 36 pt = 48 px: a rectangle from (96, 48) to (192, 96).
    QTest::newRow("rectangle left edge") << int(ShapeKind::Rectangle) << QRectF(72, 36, 72, 36) << QPointF(0, 0)
                                         << QPoint(96, 70) << QPoint(92, 70);
    QTest::newRow("rectangle bottom edge") << int(ShapeKind::Rectangle) << QRectF(72, 36, 72, 36)
                                           << QPointF(0, 0) << QPoint(150, 96) << QPoint(150, 100);
    // Scrolled by 40 pixels down: the box moves from y 48..96 to y 8..56.
    QTest::newRow("scrolled rectangle") << int(ShapeKind::Rectangle) << QRectF(72, 36, 72, 36)
                                        << QPointF(0, -40) << QPoint(150, 8) << QPoint(150, 60);
    // An oval touches its box in the middle of each side, not in the corners.
    QTest::newRow("oval") << int(ShapeKind::Oval) << QRectF(72, 36, 72, 36) << QPointF(0, 0) << QPoint(96, 72)
                          << QPoint(97, 49);
    // A line from (30, 30) pt = (40, 40) px to (90, 60) pt = (120, 80) px passes (80, 60).
    QTest::newRow("line") << int(ShapeKind::Line) << QRectF(30, 30, 60, 30) << QPointF(0, 0) << QPoint(80, 60)
                          << QPoint(80, 40);
    // Negative width and height draw from the start point up and to the left.
    QTest::newRow("line drawn backwards") << int(ShapeKind::Line) << QRectF(90, 60, -60, -30) << QPointF(0, 0)
                                          << QPoint(80, 60) << QPoint(80, 40);
    // An arrow's head fills beside its end point (120, 80).
    QTest::newRow("arrow head") << int(ShapeKind::Arrow) << QRectF(30, 30, 60, 30) << QPointF(0, 0)
                                << QPoint(115, 79) << QPoint(125, 79);
}

void ShapePainterTest::placement() {
    QFETCH(int, kind);
    QFETCH(QRectF, points);
    QFETCH(QPointF, origin);
    QFETCH(QPoint, inkPixel);
    QFETCH(QPoint, emptyPixel);
    Shape s;
    s.kind = static_cast<ShapeKind>(kind);
    s.left = points.x();
    s.top = points.y();
    s.width = points.width();
    s.height = points.height();
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    {
        QPainter painter(&image);
        vello::window::ShapePainter::paint(painter, {s}, origin);
    }
    QVERIFY2(isDark(image.pixel(inkPixel)), qPrintable(QStringLiteral("no ink at %1,%2").arg(inkPixel.x()).arg(inkPixel.y())));
    QVERIFY2(isBackground(image.pixel(emptyPixel)),
             qPrintable(QStringLiteral("unexpected paint at %1,%2").arg(emptyPixel.x()).arg(emptyPixel.y())));
}

QTEST_MAIN(ShapePainterTest)
#include "ShapePainterTest.moc"
