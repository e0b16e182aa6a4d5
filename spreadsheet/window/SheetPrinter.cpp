// Laying out and painting a worksheet's pages. Sizes are in points: a column of w characters is
// w * 7 + 5 pixels at 96 dpi as on screen, a row its height in points (15 by default).
#include "spreadsheet/window/SheetPrinter.h"

#include "core/CellValue.h"
#include "core/HostError.h"
#include "core/NumberFormat.h"
#include "core/Sheet.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace vello::window {

namespace {

// Prints a worksheet by first reducing it to lists of visible columns and rows with their sizes in
// points, then splitting each list into pages and painting every pairing of a column page with a
// row page. Hidden lines are dropped before the split, so they take no room. The painter is scaled
// so that one unit is one point, and all sizes, fonts and positions rely on that. Room for
// headings and repeated title rows is taken off the page before the split and used again, in the
// same amounts, when painting.
constexpr double kHeadingWidth = 30, kHeadingHeight = 15, kPadding = 2;

struct Line {
    int index; // 1-based row or column
    double size;
};

// Breaks lines into pages of at most `room` points each (a line wider than a page gets a page of its own).
std::vector<std::vector<Line>> paginate(const std::vector<Line>& lines, double room) {
    // Starts with one open page, so an empty list would still give one empty page; the caller
    // returns before that can happen.
    std::vector<std::vector<Line>> pages(1);
    double used = 0;
    for (const Line& l : lines) {
        // Sizes 40, 40 and 40 with room for 100 give two pages, of two lines and one. The check
        // for an empty page lets an oversized line in without leaving a blank page before it.
        if (used + l.size > room && !pages.back().empty()) {
            pages.emplace_back();
            used = 0;
        }
        pages.back().push_back(l);
        used += l.size;
    }
    return pages;
}

// Falls back to the plain grid text when the format cannot show the number.
QString cellText(const CellValue& v, const std::string& code) {
    if ((v.isNumber() || v.isDate()) && code != "General" && !code.empty())
        if (auto text = formatNumber(v.asNumber(), code)) return QString::fromStdString(*text);
    return QString::fromStdString(v.toGridText());
}

} // namespace

int printWorksheet(const Worksheet& sheet, QPagedPaintDevice& device, const PrintOptions& options) {
    const PrintSetup setup = sheet.printSetup();
    // Only the first print area is printed; without one, the used cells are.
    std::optional<CellArea> area = setup.area.empty() ? sheet.usedArea() : std::optional<CellArea>(setup.area.front());
    if (!area) return 0;
    // The page layout is set before the painter opens the device, so it holds from the first page
    // on and paintRect below already reflects it. 36 points are half an inch.
    device.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);

    std::vector<Line> columns, rows, titles;
    for (int c = area->firstColumn; c <= area->lastColumn; ++c) {
        const double width = sheet.columnWidth(c);
        // A width of 8.43 characters is about 64 pixels, or 48 points.
        if (width > 0 && !sheet.columnFormat(c).hidden) columns.push_back({c, (width * 7 + 5) * 0.75});
    }
    auto rowLine = [&](int r) -> std::optional<Line> {
        const LineFormat f = sheet.rowFormat(r);
        if (f.hidden) return std::nullopt;
        return Line{r, f.size > 0 ? f.size : 15.0};
    };
    // Title rows count only as a valid 1-based range; a first row of 0 means there are none. They
    // may lie outside the print area.
    const bool hasTitles = setup.firstTitleRow > 0 && setup.lastTitleRow >= setup.firstTitleRow;
    if (hasTitles)
        for (int r = setup.firstTitleRow; r <= setup.lastTitleRow; ++r)
            if (auto l = rowLine(r)) titles.push_back(*l);
    for (int r = area->firstRow; r <= area->lastRow; ++r) {
        // Title rows inside the area are painted at the top of each page already and would
        // otherwise print twice.
        if (hasTitles && r >= setup.firstTitleRow && r <= setup.lastTitleRow) continue;
        if (auto l = rowLine(r)) rows.push_back(*l);
    }
    // Checked before the painter opens the device, so a sheet with all its lines hidden starts no
    // page.
    if (columns.empty() || (rows.empty() && titles.empty())) return 0;

    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    // One unit a point, from the top left of the page's printable part.
    const QRectF page = device.pageLayout().paintRect(QPageLayout::Point);
    const double toDevice = device.logicalDpiX() / 72.0;
    painter.scale(toDevice, device.logicalDpiY() / 72.0);

    // Fonts are sized in the painter's units, which are points here rather than the device's pixels.
    const double fontScale = 72.0 / device.logicalDpiY();
    auto font = [fontScale](double points) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPointSizeF(points * fontScale);
        return f;
    };
    const double headingW = options.headings ? kHeadingWidth : 0, headingH = options.headings ? kHeadingHeight : 0;
    double titleHeight = 0;
    for (const Line& t : titles) titleHeight += t.size;
    double scale = 1;
    if (options.fitToWidth) {
        double total = headingW;
        for (const Line& c : columns) total += c.size;
        // Shrinks only, never enlarges. With 970 points of columns, 30 of headings and a page 500
        // wide, the scale is 0.5.
        scale = std::min(1.0, page.width() / total);
    }
    // Lines are measured before shrinking, so the page is enlarged by the same factor: 500 / 0.5 -
    // 30 leaves the 970 points those columns need.
    const auto columnPages = paginate(columns, page.width() / scale - headingW);
    // When every row in the area is a title row, the titles themselves are paged as the rows.
    const auto rowPages = paginate(rows.empty() ? titles : rows, page.height() / scale - headingH - titleHeight);

    int pages = 0;
    for (const auto& across : columnPages) {
        for (const auto& down : rowPages) {
            // The device is already on its first page when painting starts, so a new one is begun
            // only between pages.
            if (pages > 0) device.newPage();
            ++pages;
            // Undone by the restore at the page's end; otherwise the scale would multiply from
            // page to page, 0.5 and then 0.25.
            painter.save();
            painter.scale(scale, scale);
            // Paints one row's part of the current column page, with its top at y; the caller
            // moves y on. Within a cell the fill comes first, so that it does not cover the text
            // and grid lines.
            auto paintRow = [&](const Line& row, double y) {
                double x = headingW;
                for (const Line& column : across) {
                    const QRectF cell(x, y, column.size, row.size);
                    const CellFormat f = sheet.format(row.index, column.index);
                    if (f.interior.kind == Color::Kind::Rgb) painter.fillRect(cell, QColor::fromRgb(f.interior.rgb));
                    const CellValue v = sheet.value(row.index, column.index);
                    if (!v.isEmpty()) {
                        QFont text = font(f.font.size > 0 ? f.font.size : 10);
                        text.setBold(f.font.bold);
                        text.setItalic(f.font.italic);
                        text.setUnderline(f.font.underline != Underline::None);
                        painter.setFont(text);
                        painter.setPen(f.font.color.kind == Color::Kind::Rgb ? QColor::fromRgb(f.font.color.rgb)
                                                                             : Qt::black);
                        Qt::Alignment align = Qt::AlignVCenter;
                        switch (f.alignment.horizontal) {
                        case HorizontalAlignment::Left: align |= Qt::AlignLeft; break;
                        case HorizontalAlignment::Center: align |= Qt::AlignHCenter; break;
                        case HorizontalAlignment::Right: align |= Qt::AlignRight; break;
                        // Without one of these three alignments the value decides: text left,
                        // logical values and errors centred, numbers and dates right.
                        default:
                            align |= v.isText()                     ? Qt::AlignLeft
                                     : v.isBoolean() || v.isError() ? Qt::AlignHCenter
                                                                    : Qt::AlignRight;
                        }
                        painter.drawText(cell.adjusted(kPadding, 0, -kPadding, 0), align, cellText(v, f.numberFormat));
                    }
                    if (options.gridLines) {
                        painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0.5));
                        painter.drawRect(cell);
                    }
                    x += column.size;
                }
                // The row number goes in the strip left of the cells, which is why x starts at
                // headingW above.
                if (options.headings) {
                    const QRectF heading(0, y, headingW, row.size);
                    painter.setPen(QPen(Qt::black, 0.5));
                    painter.setFont(font(8));
                    painter.drawRect(heading);
                    painter.drawText(heading, Qt::AlignCenter, QString::number(row.index));
                }
            };
            // Column letters are repeated on every page, for the columns of that page only.
            if (options.headings) {
                double x = headingW;
                painter.setFont(font(8));
                painter.setPen(QPen(Qt::black, 0.5));
                for (const Line& column : across) {
                    const QRectF heading(x, 0, column.size, headingH);
                    painter.drawRect(heading);
                    painter.drawText(heading, Qt::AlignCenter, QString::fromStdString(columnLetters(column.index)));
                    x += column.size;
                }
            }
            // Titles come first, and the page's own rows go on from where they end.
            double y = headingH;
            for (const Line& t : titles) {
                if (rows.empty()) break; // the titles are the whole print, painted below
                paintRow(t, y);
                y += t.size;
            }
            for (const Line& row : down) {
                paintRow(row, y);
                y += row.size;
            }
            painter.restore();
        }
    }
    // Column pages times row pages: 2 across and 3 down give 6.
    return pages;
}

} // namespace vello::window
