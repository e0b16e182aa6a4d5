// Painting embedded charts.
#include "spreadsheet/window/ChartPainter.h"

#include "core/ChartValuesReader.h"
#include "core/NumberFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vello::window {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kPad = 8;

struct Scale {
    double min = 0, max = 1, step = 0.2;
    double position(double v, double from, double to) const { return from + (v - min) / (max - min) * (to - from); }
};

double niceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// The axis's fixed bounds and unit where it has them; elsewhere bounds on whole steps around the data,
// starting from zero when the data lie well above it, as spreadsheets draw their automatic axes.
Scale scaleFor(const ChartAxis& axis, std::optional<double> low, std::optional<double> high) {
    double lo = axis.minimum ? *axis.minimum : low.value_or(0);
    double hi = axis.maximum ? *axis.maximum : high.value_or(1);
    if (!axis.minimum && lo > 0 && lo < hi * 5 / 6) lo = 0;
    if (!axis.maximum && hi < 0 && hi > lo * 5 / 6) hi = 0;
    if (!(hi > lo)) {
        if (!axis.maximum) hi = lo + (lo == 0 ? 1 : std::fabs(lo));
        else if (!axis.minimum) lo = hi - (hi == 0 ? 1 : std::fabs(hi));
        else hi = lo + 1;
    }
    Scale s;
    s.step = axis.majorUnit && *axis.majorUnit > 0 ? *axis.majorUnit : niceStep((hi - lo) / 5);
    if ((hi - lo) / s.step > 50) s.step = niceStep((hi - lo) / 10);
    s.min = axis.minimum ? lo : std::floor(lo / s.step + 1e-9) * s.step;
    s.max = axis.maximum ? hi : std::ceil(hi / s.step - 1e-9) * s.step;
    if (!(s.max > s.min)) s.max = s.min + s.step;
    return s;
}

std::vector<double> ticks(const Scale& s) {
    std::vector<double> out;
    const double first = std::ceil(s.min / s.step - 1e-9) * s.step;
    for (double t = first; t <= s.max + s.step * 1e-9 && out.size() < 100; t += s.step)
        out.push_back(std::fabs(t) < s.step * 1e-9 ? 0.0 : t);
    return out;
}

QColor colorOf(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont sizedFont(const QFont& base, double points, bool bold) {
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString tickText(double v, const ChartAxis& axis) {
    if (!axis.numberFormat.empty())
        if (auto text = formatNumber(v, axis.numberFormat)) return QString::fromStdString(*text);
    return QString::number(v, 'g', 10);
}

void paintMarker(QPainter& painter, QPointF at, const QColor& color) {
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawEllipse(at, 3.5, 3.5);
}

QPen seriesPen(const ChartSeries& series, const QColor& color) {
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (series.dash == LineDash::Dash) pen.setStyle(Qt::DashLine);
    return pen;
}

bool isFilled(ChartType kind) { return kind == ChartType::Column || kind == ChartType::Bar || kind == ChartType::Area; }

// A series read from the cells: per point its position (the x value of a scatter chart, else the
// category's index from 0), its value where it has one as drawn (stacked on the series below it, for
// stacked columns and areas), the base it stands on, and its error bars.
struct SeriesData {
    ChartType kind = ChartType::Line;
    bool secondary = false;
    struct Point {
        double position = 0;
        double value = 0, base = 0;
        double plus = 0, minus = 0;
    };
    std::vector<std::optional<Point>> points;
};

struct Extent {
    std::optional<double> low, high;
    void add(double v) {
        low = low ? std::min(*low, v) : v;
        high = high ? std::max(*high, v) : v;
    }
};

struct ChartData {
    std::vector<SeriesData> series;
    std::size_t categories = 0;
    Extent x, y, y2;
    std::vector<QString> categoryLabels;
    std::size_t columnSeries = 0; // side-by-side column series on the category bands
};

std::vector<double> lengths(const Workbook& book, const std::string& reference, std::size_t count) {
    std::vector<double> out(count, 0);
    if (reference.empty()) return out;
    const std::vector<std::optional<double>> read = readChartValues(book, reference);
    for (std::size_t i = 0; i < count && i < read.size(); ++i)
        if (read[i] && std::isfinite(*read[i])) out[i] = std::fabs(*read[i]);
    return out;
}

ChartData readData(const Chart& chart, const Workbook& book) {
    const bool scatter = chart.type == ChartType::Scatter;
    ChartData data;
    // Running totals of stacked columns and areas per category, above and below zero.
    std::vector<double> stackUp, stackDown;
    for (const ChartSeries& series : chart.series) {
        SeriesData out;
        out.kind = seriesKind(chart, series);
        out.secondary = series.secondaryAxis;
        const std::vector<std::optional<double>> ys = readChartValues(book, series.y);
        std::vector<std::optional<double>> xs;
        if (scatter && !series.x.empty()) xs = readChartValues(book, series.x);
        std::vector<double> plus, minus;
        if (series.errorBars) {
            plus = lengths(book, series.errorBars->plus, ys.size());
            minus = lengths(book, series.errorBars->minus, ys.size());
        }
        const bool stacks = chart.stacked && isFilled(out.kind);
        if (stacks && stackUp.size() < ys.size()) stackUp.resize(ys.size(), 0), stackDown.resize(ys.size(), 0);
        Extent& valueExtent = out.secondary ? data.y2 : data.y;
        for (std::size_t i = 0; i < ys.size(); ++i) {
            std::optional<double> x = scatter ? (series.x.empty() ? std::optional<double>(double(i + 1))
                                                                  : (i < xs.size() ? xs[i] : std::nullopt))
                                              : std::optional<double>(double(i));
            if (!x || !ys[i] || !std::isfinite(*x) || !std::isfinite(*ys[i])) {
                out.points.push_back(std::nullopt);
                continue;
            }
            SeriesData::Point p;
            p.position = *x;
            p.value = *ys[i];
            if (stacks) {
                double& running = p.value >= 0 ? stackUp[i] : stackDown[i];
                p.base = running;
                p.value += running;
                running = p.value;
            }
            if (series.errorBars) {
                p.plus = plus[i];
                p.minus = minus[i];
            }
            if (scatter) data.x.add(p.position);
            valueExtent.add(p.value + p.plus);
            valueExtent.add(p.value - p.minus);
            // Columns and areas stand on zero, which the axis must then show.
            if (isFilled(out.kind)) valueExtent.add(p.base);
            out.points.push_back(p);
        }
        data.categories = std::max(data.categories, ys.size());
        if (out.kind == ChartType::Column || out.kind == ChartType::Bar) ++data.columnSeries;
        data.series.push_back(std::move(out));
    }
    if (chart.stacked && data.columnSeries > 0) data.columnSeries = 1;
    if (!scatter) {
        std::vector<std::string> labels;
        for (const ChartSeries& series : chart.series)
            if (!series.x.empty()) {
                labels = readChartLabels(book, series.x);
                break;
            }
        for (std::size_t i = 0; i < data.categories; ++i)
            data.categoryLabels.push_back(i < labels.size() ? QString::fromStdString(labels[i]) : QString::number(i + 1));
    }
    return data;
}

struct Fonts {
    QFont title, axis, tick;
    explicit Fonts(const QFont& base)
        : title(sizedFont(base, 12, true)), axis(sizedFont(base, 9, true)), tick(sizedFont(base, 8, false)) {}
};

// Where the chart's parts go: a value axis maps values to pixels along it, the category axis the
// categories' bands; a bar chart runs its categories down the left and its values along the bottom.
struct Geometry {
    bool scatter = false, horizontal = false;
    QRectF plot;
    Scale x, y, y2;
    std::size_t categories = 0;

    double band() const {
        return (horizontal ? plot.height() : plot.width()) / std::max<std::size_t>(1, categories);
    }
    // The pixel of a point: its position along the category (or x) axis, its value up the value axis.
    QPointF at(double position, double value, bool secondary) const {
        const Scale& v = secondary ? y2 : y;
        if (horizontal)
            return QPointF(v.position(value, plot.left(), plot.right()), plot.bottom() - (position + 0.5) * band());
        const double px = scatter ? x.position(position, plot.left(), plot.right()) : plot.left() + (position + 0.5) * band();
        return QPointF(px, v.position(value, plot.bottom(), plot.top()));
    }
};

double paintTitle(QPainter& painter, const Chart& chart, const Fonts& fonts, const QRectF& inner) {
    if (chart.title.empty()) return inner.top();
    painter.setFont(fonts.title);
    painter.setPen(Qt::black);
    const QRectF band(inner.left(), inner.top(), inner.width(), QFontMetricsF(fonts.title).height() + 4);
    painter.drawText(band, Qt::AlignCenter, QString::fromStdString(chart.title));
    return band.bottom() + 2;
}

// The legend along the bottom; returns its top.
double paintLegend(QPainter& painter, const Chart& chart, const ChartData& data, const Fonts& fonts, const QRectF& inner) {
    if (!chart.showLegend || chart.series.empty()) return inner.bottom();
    const QFontMetricsF metrics(fonts.tick);
    painter.setFont(fonts.tick);
    double width = 0;
    for (const ChartSeries& s : chart.series) width += 28 + metrics.horizontalAdvance(QString::fromStdString(s.name)) + 12;
    const double height = metrics.height() + 4;
    double x = inner.center().x() - std::min(width, inner.width()) / 2;
    const double y = inner.bottom() - height;
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        const QColor color = colorOf(seriesColor(s, i));
        const double mid = y + height / 2;
        if (isFilled(data.series[i].kind)) {
            painter.setPen(QPen(color, 1));
            QColor fill = color;
            if (data.series[i].kind == ChartType::Area) fill.setAlphaF(0.5);
            painter.setBrush(fill);
            painter.drawRect(QRectF(x + 5, mid - 5, 12, 10));
        } else {
            if (s.showLine) {
                painter.setPen(seriesPen(s, color));
                painter.drawLine(QPointF(x, mid), QPointF(x + 22, mid));
            }
            if (s.showMarkers) paintMarker(painter, QPointF(x + 11, mid), color);
        }
        painter.setPen(Qt::black);
        const QString name = QString::fromStdString(s.name);
        painter.drawText(QRectF(x + 26, y, metrics.horizontalAdvance(name) + 2, height), Qt::AlignVCenter | Qt::AlignLeft,
                         name);
        x += 28 + metrics.horizontalAdvance(name) + 12;
    }
    return y - 4;
}

double widestTick(const Scale& scale, const ChartAxis& axis, const QFontMetricsF& metrics) {
    double widest = 0;
    for (double t : ticks(scale)) widest = std::max(widest, metrics.horizontalAdvance(tickText(t, axis)));
    return widest;
}

// Value-axis ticks, gridlines and labels along one side of the plot.
void paintValueAxis(QPainter& painter, const Geometry& g, const Scale& scale, const ChartAxis& axis,
                    const QFontMetricsF& metrics, bool far, bool alongBottom) {
    const QColor grid(0xD9, 0xD9, 0xD9), axisColor(0x59, 0x59, 0x59);
    const QRectF& plot = g.plot;
    for (double t : ticks(scale)) {
        const QString text = tickText(t, axis);
        const double w = metrics.horizontalAdvance(text);
        if (alongBottom) {
            const double x = scale.position(t, plot.left(), plot.right());
            if (axis.gridlines && !far) {
                painter.setPen(QPen(grid, 1));
                painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
            painter.setPen(axisColor);
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
            painter.drawText(QRectF(x - w / 2 - 1, plot.bottom() + 5, w + 2, metrics.height()), Qt::AlignCenter, text);
            continue;
        }
        const double y = scale.position(t, plot.bottom(), plot.top());
        if (axis.gridlines && !far) {
            painter.setPen(QPen(grid, 1));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(axisColor);
        const double edge = far ? plot.right() : plot.left();
        painter.drawLine(QPointF(edge + (far ? 4 : -4), y), QPointF(edge, y));
        const QRectF box = far ? QRectF(edge + 8, y - metrics.height() / 2, w + 2, metrics.height())
                               : QRectF(edge - 8 - w, y - metrics.height() / 2, w, metrics.height());
        painter.drawText(box, (far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
    }
}

void paintCategoryAxis(QPainter& painter, const Geometry& g, const ChartData& data, const QFontMetricsF& metrics) {
    if (g.categories == 0) return;
    const QColor axisColor(0x59, 0x59, 0x59);
    const QRectF& plot = g.plot;
    const double band = g.band();
    painter.setPen(axisColor);
    if (g.horizontal) {
        // The first category at the bottom, next to the value axis, as other programs draw bars.
        for (std::size_t i = 0; i < g.categories; ++i) {
            const double y = plot.bottom() - band * (i + 1);
            painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
            if (band >= metrics.height() * 0.8 || i % static_cast<std::size_t>(std::ceil(metrics.height() / band)) == 0)
                painter.drawText(QRectF(0, y, plot.left() - 8, std::max(band, metrics.height())),
                                 Qt::AlignRight | Qt::AlignVCenter, data.categoryLabels[i]);
        }
        return;
    }
    double widest = 0;
    for (const QString& l : data.categoryLabels) widest = std::max(widest, metrics.horizontalAdvance(l));
    const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widest + 6) / band)));
    // Where the labels are spread out, so are the ticks: one at each label.
    for (std::size_t i = 0; i < g.categories; ++i) {
        if (i % every != 0) continue;
        const double x = plot.left() + band * i;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        painter.drawText(QRectF(x, plot.bottom() + 5, band * every, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             data.categoryLabels[i]);
    }
    painter.drawLine(QPointF(plot.right(), plot.bottom()), QPointF(plot.right(), plot.bottom() + 4));
}

void paintAxisTitles(QPainter& painter, const Chart& chart, const Geometry& g, const Fonts& fonts, const QRectF& inner,
                     bool secondary) {
    const QFontMetricsF axisMetrics(fonts.axis), tickMetrics(fonts.tick);
    painter.setFont(fonts.axis);
    painter.setPen(Qt::black);
    const ChartAxis& bottom = g.horizontal ? chart.yAxis : chart.xAxis;
    const ChartAxis& left = g.horizontal ? chart.xAxis : chart.yAxis;
    if (!bottom.title.empty())
        painter.drawText(QRectF(g.plot.left(), g.plot.bottom() + 7 + tickMetrics.height(), g.plot.width(),
                                axisMetrics.height() + 2),
                         Qt::AlignCenter, QString::fromStdString(bottom.title));
    auto vertical = [&](const std::string& text, double x) {
        painter.save();
        painter.translate(x, g.plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-g.plot.height() / 2, -axisMetrics.height() / 2, g.plot.height(), axisMetrics.height()),
                         Qt::AlignCenter, QString::fromStdString(text));
        painter.restore();
    };
    if (!left.title.empty()) vertical(left.title, inner.left() + axisMetrics.height() / 2 + 1);
    if (secondary && !g.horizontal && !chart.secondaryAxis.title.empty())
        vertical(chart.secondaryAxis.title, inner.right() - axisMetrics.height() / 2 - 1);
}

void paintFilled(QPainter& painter, const Geometry& g, const SeriesData& series, const QColor& color,
                 std::size_t slot, std::size_t sideBySide) {
    QColor fill = color;
    if (series.kind == ChartType::Area) {
        // A polygon from the values back along the base, one per unbroken run of points.
        fill.setAlphaF(0.5);
        painter.setPen(QPen(color, 1));
        painter.setBrush(fill);
        std::vector<SeriesData::Point> run;
        auto flush = [&] {
            if (run.size() >= 2) {
                QPolygonF polygon;
                for (const auto& p : run) polygon << g.at(p.position, p.value, series.secondary);
                for (auto p = run.rbegin(); p != run.rend(); ++p) polygon << g.at(p->position, p->base, series.secondary);
                painter.drawPolygon(polygon);
            }
            run.clear();
        };
        for (const auto& p : series.points) {
            if (p) run.push_back(*p);
            else flush();
        }
        flush();
        return;
    }
    // Columns share a category's band, side by side, with a gap around them.
    painter.setPen(QPen(color.darker(120), 1));
    painter.setBrush(fill);
    const double band = g.band();
    const double width = band / (double(sideBySide) + 0.6);
    for (const auto& p : series.points) {
        if (!p) continue;
        const double offset = -band / 2 + 0.3 * width + width * slot + width / 2;
        QPointF top = g.at(p->position, p->value, series.secondary);
        QPointF base = g.at(p->position, p->base, series.secondary);
        if (g.horizontal) {
            top.ry() += offset;
            base.ry() += offset;
            painter.drawRect(QRectF(QPointF(std::min(top.x(), base.x()), top.y() - width / 2),
                                    QPointF(std::max(top.x(), base.x()), top.y() + width / 2)));
        } else {
            top.rx() += offset;
            base.rx() += offset;
            painter.drawRect(QRectF(QPointF(top.x() - width / 2, std::min(top.y(), base.y())),
                                    QPointF(top.x() + width / 2, std::max(top.y(), base.y()))));
        }
    }
}

void paintLine(QPainter& painter, const Geometry& g, const ChartSeries& s, const SeriesData& series, const QColor& color) {
    if (s.showLine) {
        painter.setPen(seriesPen(s, color));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        bool open = false;
        for (const auto& p : series.points) {
            if (!p) {
                open = false;
                continue;
            }
            const QPointF at = g.at(p->position, p->value, series.secondary);
            if (open) path.lineTo(at);
            else path.moveTo(at);
            open = true;
        }
        painter.drawPath(path);
    }
    if (s.showMarkers)
        for (const auto& p : series.points)
            if (p) paintMarker(painter, g.at(p->position, p->value, series.secondary), color);
}

void paintErrorBars(QPainter& painter, const Geometry& g, const SeriesData& series) {
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    for (const auto& p : series.points) {
        if (!p || (p->plus == 0 && p->minus == 0)) continue;
        const QPointF high = g.at(p->position, p->value + p->plus, series.secondary);
        const QPointF low = g.at(p->position, p->value - p->minus, series.secondary);
        painter.drawLine(high, low);
        const QPointF cap = g.horizontal ? QPointF(0, 3) : QPointF(3, 0);
        painter.drawLine(high - cap, high + cap);
        painter.drawLine(low - cap, low + cap);
    }
}

} // namespace

QSizeF ChartPainter::pixelSize(const Chart& chart) {
    return QSizeF(std::max(0.0, chart.width) * kPixelsPerPoint, std::max(0.0, chart.height) * kPixelsPerPoint);
}

void ChartPainter::paint(QPainter& painter, const Chart& chart, const Workbook& book, QPointF topLeft) {
    const QRectF frame(topLeft, pixelSize(chart));
    if (frame.width() < 4 || frame.height() < 4) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(frame.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    painter.setPen(QPen(QColor(0xA6, 0xA6, 0xA6), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));

    const Fonts fonts(painter.font());
    const QFontMetricsF axisMetrics(fonts.axis), tickMetrics(fonts.tick);
    const ChartData data = readData(chart, book);
    const bool secondary = usesSecondaryAxis(chart);

    Geometry g;
    g.scatter = chart.type == ChartType::Scatter;
    g.horizontal = chart.type == ChartType::Bar;
    g.categories = data.categories;
    g.y = scaleFor(chart.yAxis, data.y.low, data.y.high);
    if (secondary) g.y2 = scaleFor(chart.secondaryAxis, data.y2.low, data.y2.high);
    if (g.scatter) g.x = scaleFor(chart.xAxis, data.x.low, data.x.high);

    // Layout from the outside in: title, legend, axis titles, tick labels, the plot area.
    QRectF inner = frame.adjusted(kPad, kPad, -kPad, -kPad);
    inner.setTop(paintTitle(painter, chart, fonts, inner));
    inner.setBottom(paintLegend(painter, chart, data, fonts, inner));
    const ChartAxis& leftAxis = g.horizontal ? chart.xAxis : chart.yAxis;
    const ChartAxis& bottomAxis = g.horizontal ? chart.yAxis : chart.xAxis;
    double leftLabels = widestTick(g.y, chart.yAxis, tickMetrics);
    if (g.horizontal) {
        leftLabels = 0;
        for (const QString& l : data.categoryLabels) leftLabels = std::max(leftLabels, tickMetrics.horizontalAdvance(l));
    }
    QRectF& plot = g.plot;
    plot = inner;
    plot.setLeft(inner.left() + (leftAxis.title.empty() ? 0 : axisMetrics.height() + 6) + leftLabels + 8);
    plot.setBottom(inner.bottom() - (bottomAxis.title.empty() ? 0 : axisMetrics.height() + 4) - tickMetrics.height() - 6);
    plot.setTop(inner.top() + tickMetrics.height() / 2);
    double right = 4;
    if (g.scatter) right = tickMetrics.horizontalAdvance(tickText(g.x.max, chart.xAxis)) / 2;
    if (g.horizontal) right = tickMetrics.horizontalAdvance(tickText(g.y.max, chart.yAxis)) / 2;
    if (secondary && !g.horizontal)
        right = widestTick(g.y2, chart.secondaryAxis, tickMetrics) + 10 +
                (chart.secondaryAxis.title.empty() ? 0 : axisMetrics.height() + 6);
    plot.setRight(inner.right() - right);
    if (plot.width() < 20 || plot.height() < 20) {
        painter.restore();
        return;
    }

    painter.setFont(fonts.tick);
    paintValueAxis(painter, g, g.y, chart.yAxis, tickMetrics, false, g.horizontal);
    if (secondary && !g.horizontal) paintValueAxis(painter, g, g.y2, chart.secondaryAxis, tickMetrics, true, false);
    if (g.scatter) {
        // A scatter chart's x axis is a value axis along the bottom.
        paintValueAxis(painter, g, g.x, chart.xAxis, tickMetrics, false, true);
    } else {
        paintCategoryAxis(painter, g, data, tickMetrics);
    }
    const QColor axisColor(0x59, 0x59, 0x59);
    painter.setPen(QPen(axisColor, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    if (secondary && !g.horizontal) painter.drawLine(plot.bottomRight(), plot.topRight());
    paintAxisTitles(painter, chart, g, fonts, inner, secondary);

    // Areas first, then columns, then lines and markers, then error bars on top, as the file's chart
    // groups are drawn by other programs.
    painter.setClipRect(plot.adjusted(-5, -5, 5, 5), Qt::IntersectClip);
    for (std::size_t i = 0; i < data.series.size(); ++i)
        if (data.series[i].kind == ChartType::Area) paintFilled(painter, g, data.series[i], colorOf(seriesColor(chart.series[i], i)), 0, 1);
    for (std::size_t i = 0, slot = 0; i < data.series.size(); ++i) {
        const ChartType kind = data.series[i].kind;
        if (kind != ChartType::Column && kind != ChartType::Bar) continue;
        paintFilled(painter, g, data.series[i], colorOf(seriesColor(chart.series[i], i)), chart.stacked ? 0 : slot++,
                    std::max<std::size_t>(1, data.columnSeries));
    }
    for (std::size_t i = 0; i < data.series.size(); ++i)
        if (!isFilled(data.series[i].kind)) paintLine(painter, g, chart.series[i], data.series[i], colorOf(seriesColor(chart.series[i], i)));
    for (const SeriesData& series : data.series) paintErrorBars(painter, g, series);
    painter.restore();
}

} // namespace vello::window
