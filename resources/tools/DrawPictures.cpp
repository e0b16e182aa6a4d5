// Draws the program's pictures (application icon, toolbar images, logo, gradient) as PNG files into
// the folder given on the command line. The PNGs in resources/pictures/ were made with it; run it
// again after changing a drawing: vello_draw_pictures resources/pictures
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <cstdio>

namespace {

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The icon: a lens (circle) bending two rays from a cue side to a judgment side, on a blue tile.
QImage icon(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, QColor(90, 150, 230));
    tile.setColorAt(1, QColor(20, 60, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 8, 8);
    p.setPen(QPen(QColor(255, 220, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 14), QPointF(24, 24));
    p.drawLine(QPointF(6, 34), QPointF(24, 24));
    p.drawLine(QPointF(24, 24), QPointF(42, 14));
    p.drawLine(QPointF(24, 24), QPointF(42, 34));
    QRadialGradient glass(QPointF(21, 21), 12);
    glass.setColorAt(0, QColor(255, 255, 255, 230));
    glass.setColorAt(1, QColor(170, 210, 255, 200));
    p.setBrush(glass);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawEllipse(QPointF(24, 24), 10, 10);
    return image;
}

// A sheet of paper with a folded corner, the base of the "new" and "data" images.
void paper(QPainter& p, const QRectF& r)
{
    QPolygonF shape;
    shape << r.topLeft() << QPointF(r.right() - 4, r.top()) << QPointF(r.right(), r.top() + 4)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(shape);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

QImage toolbarImage(const QString& key)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.5);
    if (key == "new") {
        paper(p, QRectF(2, 0, 11, 15));
        p.setPen(QPen(QColor(0, 120, 0), 1.5));
        p.drawLine(QPointF(10, 10), QPointF(10, 14));
        p.drawLine(QPointF(8, 12), QPointF(12, 12));
    } else if (key == "open") {
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(250, 215, 100));
        p.drawRect(QRectF(0, 4, 12, 10));
        p.setBrush(QColor(255, 235, 150));
        QPolygonF flap;
        flap << QPointF(3, 7) << QPointF(15, 7) << QPointF(12, 14) << QPointF(0, 14);
        p.drawPolygon(flap);
        p.setPen(QPen(QColor(0, 90, 180), 1.5));
        p.drawLine(QPointF(9, 3), QPointF(12, 0));
        p.drawLine(QPointF(12, 0), QPointF(14, 3));
    } else if (key == "save") {
        p.setPen(QPen(QColor(20, 40, 90), 1));
        p.setBrush(QColor(60, 100, 190));
        p.drawRect(QRectF(1, 1, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 9, 7, 5));
    } else if (key == "data") {
        paper(p, QRectF(1, 0, 12, 15));
        p.setPen(QPen(QColor(200, 40, 40), 1.2));
        p.drawEllipse(QPointF(7, 7), 3.5, 3.5);
        p.drawLine(QPointF(7, 2), QPointF(7, 12));
        p.drawLine(QPointF(2, 7), QPointF(12, 7));
    } else if (key == "calc") {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(230, 230, 220));
        p.drawRoundedRect(QRectF(2, 0, 11, 15), 1.5, 1.5);
        p.setBrush(QColor(150, 200, 150));
        p.drawRect(QRectF(4, 2, 7, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(4 + col * 2.5, 7 + row * 2.5, 1.5, 1.5));
    } else if (key == "graph") {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawLine(QPointF(1, 0), QPointF(1, 14));
        p.drawLine(QPointF(1, 14), QPointF(15, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 200));
        p.drawRect(QRectF(3, 8, 3, 6));
        p.setBrush(QColor(220, 80, 60));
        p.drawRect(QRectF(7, 4, 3, 10));
        p.setBrush(QColor(80, 170, 80));
        p.drawRect(QRectF(11, 1, 3, 13));
    } else if (key == "help") {
        p.setPen(QPen(QColor(20, 60, 150), 1));
        p.setBrush(QColor(70, 130, 220));
        p.drawEllipse(QPointF(7.5, 7.5), 7, 7);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 15, 15), Qt::AlignCenter, "?");
    }
    return image;
}

// The product logo: the name in large letters beside the icon, 203 x 50 pixels.
QImage logo()
{
    QImage image = blank(203, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(QRectF(2, 2, 46, 46), icon(48));
    QFont font("DejaVu Serif");
    font.setPixelSize(32);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QPainterPath text;
    text.addText(58, 37, font, "VELLO");
    p.setPen(QPen(QColor(10, 40, 100), 1));
    QLinearGradient fill(0, 6, 0, 44);
    fill.setColorAt(0, QColor(40, 100, 200));
    fill.setColorAt(1, QColor(10, 40, 110));
    p.setBrush(fill);
    p.drawPath(text);
    return image;
}

// The window background: light blue at the left fading to white, 371 x 94 pixels.
QImage gradient()
{
    QImage image(371, 94, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 371, 0);
    fill.setColorAt(0, QColor(166, 202, 240));
    fill.setColorAt(1, Qt::white);
    p.fillRect(image.rect(), fill);
    return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(".");
    bool ok = true;
    for (int size : {16, 32, 48})
        ok &= save(icon(size), folder, QString("vello-%1.png").arg(size));
    for (const char* key : {"new", "open", "save", "data", "calc", "graph", "help"})
        ok &= save(toolbarImage(key), folder, QString("%1.png").arg(key));
    ok &= save(logo(), folder, "logo.png");
    ok &= save(gradient(), folder, "gradient.png");
    return ok ? 0 : 1;
}
