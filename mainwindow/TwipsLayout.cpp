// Placing the picture windows' controls at positions given in twips.
#include "mainwindow/TwipsLayout.h"

#include "mainwindow/GlobalDeclarations.h"
#include "mainwindow/Pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace vello {

namespace {

QRect toPixels(const QWidget* window, const TwipsRect& r) {
    return QRect(TwipsToPixels(r.left, window), TwipsToPixels(r.top, window), TwipsToPixels(r.width, window),
                 TwipsToPixels(r.height, window));
}

} // namespace

QLabel* AddPicture(QWidget* window, const QString& pictureName, const TwipsRect& rect, bool stretched) {
    auto* label = new QLabel(window);
    const QPixmap picture = Picture(pictureName);
    label->setPixmap(picture);
    label->setScaledContents(stretched);
    QRect area = toPixels(window, rect);
    if (!stretched) area.setSize(picture.size());
    label->setGeometry(area);
    return label;
}

QFrame* AddHorizontalLine(QWidget* window, int left, int right, int y) {
    auto* line = new QFrame(window);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 64));
    line->setPalette(palette);
    const int x1 = TwipsToPixels(left, window);
    line->setGeometry(x1, TwipsToPixels(y, window), TwipsToPixels(right, window) - x1, 1);
    return line;
}

QLabel* AddLabel(QWidget* window, const QString& text, const TwipsRect& rect, Qt::Alignment alignment, bool bold,
                 double pointSize) {
    auto* label = new QLabel(text, window);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(toPixels(window, rect));
    return label;
}

void SetClientSizeCentred(QWidget* window, int widthTwips, int heightTwips) {
    const QSize size(TwipsToPixels(widthTwips, window), TwipsToPixels(heightTwips, window));
    window->setFixedSize(size);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace vello
