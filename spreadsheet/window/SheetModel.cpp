// The worksheet as a Qt table model.
#include "spreadsheet/window/SheetModel.h"

#include "core/HostError.h"
#include "core/NumberFormat.h"
#include "core/Sheet.h"
#include "core/Workbook.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace vello::window {

namespace {

bool isGeneral(const std::string& code) { return code.empty() || code == "General" || code == "general"; }

// A number or date as its format shows it; "#" when the format cannot show it (a negative date).
std::string formattedText(const Worksheet& sheet, const CellValue& v, const std::string& code) {
    NumberFormatOptions options;
    options.gridGeneral = true;
    try {
        options.system1904 = sheet.workbook()->date1904();
    } catch (const HostError&) {
    }
    return formatNumber(v.asNumber(), code, options).value_or("#");
}

} // namespace

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetModel::setSheet(std::shared_ptr<Worksheet> sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    m_rows = kMinimumRows;
    m_columns = kMinimumColumns;
    if (m_sheet) {
        try {
            if (auto used = m_sheet->usedArea()) {
                m_rows = std::clamp(used->lastRow + kRowMargin, kMinimumRows, kMaxRows);
                m_columns = std::clamp(used->lastColumn + kColumnMargin, kMinimumColumns, kMaxColumns);
            }
        } catch (const HostError&) {
        }
    }
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !m_sheet ? 0 : m_rows; }

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_sheet ? 0 : m_columns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!m_sheet || !index.isValid()) return {};
    const int row = index.row() + 1, column = index.column() + 1;
    // A sheet deleted under the view throws until the window has switched to another sheet; paint
    // nothing meanwhile rather than let the exception through the event loop.
    try {
        switch (role) {
        case Qt::DisplayRole: {
            const CellValue v = m_sheet->value(row, column);
            if (v.isNumber() || v.isDate() || v.isText()) {
                const std::string code = m_sheet->format(row, column).numberFormat;
                if (!isGeneral(code)) {
                    return QString::fromStdString(v.isText() ? formatText(v.asText(), code)
                                                             : formattedText(*m_sheet, v, code));
                }
            }
            return QString::fromStdString(v.toGridText());
        }
        case FormattedRole: {
            const CellValue v = m_sheet->value(row, column);
            return (v.isNumber() || v.isDate()) && !isGeneral(m_sheet->format(row, column).numberFormat);
        }
        case Qt::EditRole:
            return QString::fromStdString(m_sheet->formula(row, column));
        case Qt::TextAlignmentRole: {
            // The cell's own alignment where it has one, else numbers right and text left. The default,
            // bottom, shows centred in rows of one line as the grid's are.
            const CellAlignment a = m_sheet->format(row, column).alignment;
            Qt::Alignment vertical = a.vertical == VerticalAlignment::Top ? Qt::AlignTop : Qt::AlignVCenter;
            switch (a.horizontal) {
            case HorizontalAlignment::Left: return QVariant::fromValue(Qt::AlignLeft | vertical);
            case HorizontalAlignment::Center:
            case HorizontalAlignment::CenterAcrossSelection: return QVariant::fromValue(Qt::AlignHCenter | vertical);
            case HorizontalAlignment::Right: return QVariant::fromValue(Qt::AlignRight | vertical);
            case HorizontalAlignment::Justify:
            case HorizontalAlignment::Distributed: return QVariant::fromValue(Qt::AlignJustify | vertical);
            default: break;
            }
            switch (m_sheet->value(row, column).kind()) {
            case CellValue::Kind::Number:
            case CellValue::Kind::Date:
                return QVariant::fromValue(Qt::AlignRight | vertical);
            case CellValue::Kind::Boolean:
            case CellValue::Kind::Error:
                return QVariant::fromValue(Qt::AlignHCenter | vertical);
            default:
                return QVariant::fromValue(Qt::AlignLeft | vertical);
            }
        }
        case Qt::BackgroundRole: {
            // The fill's true colour; a palette entry set by ColorIndex carries its colour too.
            const CellFormat f = m_sheet->format(row, column);
            if (f.interior.isSet() && f.interior.kind != Color::Kind::Automatic)
                return QBrush(QColor::fromRgb(f.interior.rgb));
            if (!xl::isPaletteEntry(f.interiorColorIndex)) return {};
            return QBrush(QColor::fromRgb(paletteColor(f.interiorColorIndex)));
        }
        case Qt::ForegroundRole: {
            const CellFormat f = m_sheet->format(row, column);
            // A colour named by the number format's section ([Red], [Color10]) paints over the font's.
            if (!isGeneral(f.numberFormat)) {
                const CellValue v = m_sheet->value(row, column);
                std::optional<unsigned> rgb;
                if (v.isNumber() || v.isDate()) rgb = numberFormatColor(v.asNumber(), f.numberFormat);
                else if (v.isText()) rgb = textFormatColor(f.numberFormat);
                if (rgb) return QBrush(QColor::fromRgb(*rgb));
            }
            const Color c = f.font.color;
            if (!c.isSet() || c.kind == Color::Kind::Automatic) return {};
            return QBrush(QColor::fromRgb(c.rgb));
        }
        case Qt::FontRole: {
            const FontFormat f = m_sheet->format(row, column).font;
            if (f == FontFormat{} && m_zoom == 1) return {};
            QFont font;
            if (!f.name.empty()) font.setFamily(QString::fromStdString(f.name));
            if (f.size > 0 || m_zoom != 1) font.setPointSizeF((f.size > 0 ? f.size : font.pointSizeF()) * m_zoom);
            font.setBold(f.bold);
            font.setItalic(f.italic);
            font.setStrikeOut(f.strikethrough);
            font.setUnderline(f.underline != Underline::None);
            return font;
        }
        case KindRole:
            return static_cast<int>(m_sheet->value(row, column).kind());
        case NumberRole: {
            const CellValue v = m_sheet->value(row, column);
            return v.kind() == CellValue::Kind::Number || v.kind() == CellValue::Kind::Date ? QVariant(v.asNumber())
                                                                                          : QVariant();
        }
        default:
            return {};
        }
    } catch (const HostError&) {
        return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_sheet || !index.isValid() || role != Qt::EditRole || !m_editHandler) return false;
    // The worksheet reports the changed cells itself (cellsChanged), which repaints them and every
    // cell that depends on them.
    return m_editHandler(index.row() + 1, index.column() + 1, value.toString());
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return QString::fromStdString(columnLetters(section + 1));
    return section + 1;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool SheetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_sheet && m_rows < kMaxRows;
}

void SheetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    resize(std::min(kMaxRows, m_rows + kRowsPerFetch), m_columns);
}

CellFormat SheetModel::cellFormat(const QModelIndex& index) const {
    if (!m_sheet || !index.isValid()) return {};
    try {
        return m_sheet->format(index.row() + 1, index.column() + 1);
    } catch (const HostError&) {
        return {};
    }
}

void SheetModel::ensureCovers(int row, int column) {
    resize(std::max(m_rows, std::min(kMaxRows, row + kRowMargin)),
           std::max(m_columns, std::min(kMaxColumns, column + kColumnMargin)));
}

void SheetModel::growColumns(int count) { resize(m_rows, std::min(kMaxColumns, m_columns + count)); }

void SheetModel::resize(int rows, int columns) {
    if (!m_sheet) return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
}

void SheetModel::setZoom(double factor) {
    if (factor == m_zoom) return;
    m_zoom = factor;
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

void SheetModel::cellsChanged(const CellArea& area) {
    if (!m_sheet) return;
    // Whole columns or rows (a format of column A, a cleared sheet) only grow the table as far as data go.
    int lastRow = area.lastRow, lastColumn = area.lastColumn;
    if (area.lastRow == kMaxRows || area.lastColumn == kMaxColumns) {
        try {
            auto used = m_sheet->usedArea();
            if (area.lastRow == kMaxRows) lastRow = used ? std::min(used->lastRow, area.lastRow) : 1;
            if (area.lastColumn == kMaxColumns) lastColumn = used ? std::min(used->lastColumn, area.lastColumn) : 1;
        } catch (const HostError&) {
            return;
        }
    }
    ensureCovers(std::max(lastRow, area.firstRow), std::max(lastColumn, area.firstColumn));
    const int top = area.firstRow - 1, left = area.firstColumn - 1;
    const int bottom = std::min(area.lastRow, m_rows) - 1, right = std::min(area.lastColumn, m_columns) - 1;
    if (top > bottom || left > right) return;
    emit dataChanged(index(top, left), index(bottom, right));
}

} // namespace vello::window
