// The grid's model: one worksheet seen as a table. Every call reads one cell from the worksheet, which
// answers from the engine's computed results, so painting never evaluates anything. The table covers
// the used rows and columns plus a margin and grows as the user scrolls or types beyond it.
#pragma once

#include "core/CellArea.h"
#include "core/Formats.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

namespace vello {
class Worksheet;
}

namespace vello::window {

class SheetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Receives what the user typed into a cell (1-based row and column); false when it was refused.
    using EditHandler = std::function<bool(int row, int column, const QString& text)>;
    // KindRole: the value's CellValue::Kind; NumberRole: the number of a number or date;
    // FormattedRole: true when a number or date shows through a number format other than General
    // (its display text is then that format's text, or "#" when the format cannot show the number).
    enum Role { KindRole = Qt::UserRole + 1, NumberRole, FormattedRole };

    static constexpr int kRowMargin = 100;
    static constexpr int kColumnMargin = 10;
    static constexpr int kMinimumRows = 100;
    static constexpr int kMinimumColumns = 26;
    static constexpr int kRowsPerFetch = 1000;

    explicit SheetModel(QObject* parent = nullptr);

    void setSheet(std::shared_ptr<Worksheet> sheet);
    const std::shared_ptr<Worksheet>& sheet() const { return m_sheet; }
    void setEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The format of a cell (0-based model index); the default format when the sheet cannot answer.
    CellFormat cellFormat(const QModelIndex& index) const;
    // The grid's zoom factor: fonts are given at their size times it.
    void setZoom(double factor);
    // Makes the table reach at least this cell (1-based).
    void ensureCovers(int row, int column);
    void growColumns(int count);
    // The worksheet changed these cells (1-based): grows the table if needed and repaints what is shown.
    void cellsChanged(const CellArea& area);

private:
    void resize(int rows, int columns);

    std::shared_ptr<Worksheet> m_sheet;
    EditHandler m_editHandler;
    int m_rows = kMinimumRows;
    int m_columns = kMinimumColumns;
    double m_zoom = 1;
};

} // namespace vello::window
