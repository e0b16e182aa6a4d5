// The spreadsheet grid view.
#include "spreadsheet/window/SheetView.h"

#include "core/CellValue.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/CellDelegate.h"
#include "spreadsheet/window/ChartPainter.h"
#include "spreadsheet/window/CellEditor.h"
#include "spreadsheet/window/CellTextPainter.h"
#include "spreadsheet/window/ClipboardText.h"
#include "spreadsheet/window/FormulaPointing.h"
#include "spreadsheet/window/FunctionCompleter.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/ShapePainter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vello::window {

namespace {
// Copying more than this many cells as text would freeze the window for a block no one pastes by hand.
constexpr long long kMaxCopiedCells = 1'000'000;
} // namespace

SheetView::SheetView(SheetModel* model, CellEditor* editor, QWidget* parent)
    : QTableView(parent), m_model(model), m_editor(editor) {
    setUp();
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_startPending = true;
        applySheetLayout();
    });
}

// A frozen pane: a view of the same cells and selection inside the scrolling view, without scroll
// bars or a frame, that passes the keyboard on to it.
SheetView::SheetView(SheetModel* model, CellEditor* editor, SheetView* main, Pane pane)
    : QTableView(main), m_model(model), m_editor(editor), m_main(main), m_pane(pane) {
    setUp();
    setSelectionModel(main->selectionModel());
    setFocusProxy(main);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCornerButtonEnabled(pane == Pane::Corner);
    horizontalHeader()->setVisible(pane == Pane::Corner);
    verticalHeader()->setVisible(pane == Pane::Corner);
    // The panes scroll with the scrolling view: the top pane across, the left pane down.
    // A pane scrolled by itself (to show its current cell) scrolls the view, except while it only
    // takes over the view's range.
    auto follow = [this](QScrollBar* mains, QScrollBar* own) {
        connect(mains, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
        connect(own, &QScrollBar::valueChanged, mains, [this, mains](int value) {
            if (!m_placingPanes) mains->setValue(value);
        });
    };
    if (pane == Pane::Top) follow(main->horizontalScrollBar(), horizontalScrollBar());
    else if (pane == Pane::Left) follow(main->verticalScrollBar(), verticalScrollBar());
    // A width dragged in the corner's column headers is the scrolling view's too.
    connect(horizontalHeader(), &QHeaderView::sectionResized, main, [main](int column, int, int size) {
        if (main->columnWidth(column) != size) main->setColumnWidth(column, size);
    });
    auto* own = qobject_cast<CellDelegate*>(itemDelegate());
    auto* mains = qobject_cast<CellDelegate*>(main->itemDelegate());
    if (own && mains) connect(own, &CellDelegate::arrayEntered, mains, &CellDelegate::arrayEntered);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applySheetLayout(); });
}

void SheetView::setUp() {
    setModel(m_model);
    setItemDelegate(new CellDelegate(m_model, this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(true);
    // Uniform, fixed row heights let the header place a row by arithmetic instead of summing a million
    // section sizes.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultSectionSize(columnPixels(8.43));
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(true);

    // The table is only as wide as the data plus a margin; reaching its right end extends it.
    if (!m_main)
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (value == horizontalScrollBar()->maximum() && m_model->sheet())
                m_model->growColumns(SheetModel::kColumnMargin);
        });
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyColumnWidths(first + 1, last + 1); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyRows(first + 1, last + 1); });
    // Widths dragged in the scrolling view's headers reach the panes.
    if (!m_main)
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            for (SheetView* pane : m_panes)
                if (pane && pane->columnWidth(column) != size) pane->setColumnWidth(column, size);
            if (m_frozen.any()) updateGeometries();
        });
}

int SheetView::columnPixels(double characters) {
    if (characters <= 0) return 0;
    return static_cast<int>(std::lround(characters * 7 + 5));
}

void SheetView::applyColumnWidths() { applyColumnWidths(1, m_model->columnCount()); }

void SheetView::applyColumnWidths(int firstColumn, int lastColumn) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    lastColumn = std::min(lastColumn, m_model->columnCount());
    try {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            int px = scaled(columnPixels(sheet->columnWidth(c)));
            // A width of zero is a hidden column.
            setColumnHidden(c - 1, px == 0);
            if (px > 0 && horizontalHeader()->sectionSize(c - 1) != px) setColumnWidth(c - 1, px);
        }
    } catch (const HostError&) {
    }
}

void SheetView::applyRows(int firstRow, int lastRow) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    lastRow = std::min(lastRow, m_model->rowCount());
    try {
        for (const LineRun& run : sheet->rowRuns()) {
            for (int r = std::max(firstRow, run.first); r <= std::min(lastRow, run.last); ++r) {
                if (run.format.hidden) setRowHidden(r - 1, true);
                else if (run.format.size > 0) setRowHeight(r - 1, scaled(static_cast<int>(std::lround(run.format.size * 4 / 3))));
                else continue;
                m_formattedRows.push_back(r - 1);
            }
        }
    } catch (const HostError&) {
    }
}

void SheetView::applySheetLayout() {
    applyColumnWidths();
    for (int r : m_formattedRows) {
        setRowHidden(r, false);
        setRowHeight(r, scaled(kRowHeight));
    }
    m_formattedRows.clear();
    applyRows(1, m_model->rowCount());
    clearSpans();
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    try {
        for (const CellArea& m : sheet->mergedAreas()) {
            if (m.firstRow > m_model->rowCount() || m.firstColumn > m_model->columnCount()) continue;
            setSpan(m.firstRow - 1, m.firstColumn - 1, std::min(m.lastRow, m_model->rowCount()) - m.firstRow + 1,
                    std::min(m.lastColumn, m_model->columnCount()) - m.firstColumn + 1);
        }
    } catch (const HostError&) {
    }
    if (m_main) return;
    for (SheetView* pane : m_panes)
        if (pane) pane->applySheetLayout();
    applyFrozenPanes();
}

void SheetView::applyFrozenPanes() {
    if (m_main) return;
    FrozenPanes panes;
    try {
        if (m_model->sheet()) panes = m_model->sheet()->frozenPanes();
    } catch (const HostError&) {
    }
    panes.rows = std::min(panes.rows, m_model->rowCount());
    panes.columns = std::min(panes.columns, m_model->columnCount());
    const bool changed = panes != m_frozen;
    m_frozen = panes;
    if (changed) {
        if (panes.any() && !m_panes[0]) {
            m_panes = {new SheetView(m_model, m_editor, this, Pane::Corner),
                       new SheetView(m_model, m_editor, this, Pane::Top),
                       new SheetView(m_model, m_editor, this, Pane::Left)};
            for (SheetView* pane : m_panes) {
                pane->setZoom(m_zoom);
                pane->applySheetLayout();
            }
        }
        if (!panes.any()) {
            // Back to one view: the scroll bars reach the first row and column again.
            for (SheetView* pane : m_panes)
                if (pane) pane->hide();
        }
        updateGeometries();
    }
    // Unfreezing leaves the view where it is.
    if ((changed && panes.any()) || m_startPending) scrollToStart();
    m_startPending = false;
}

CellRef SheetView::startCell() const {
    return {m_frozen.topRow > m_frozen.rows ? m_frozen.topRow : m_frozen.rows + 1,
            m_frozen.leftColumn > m_frozen.columns ? m_frozen.leftColumn : m_frozen.columns + 1};
}

void SheetView::scrollToStart() {
    updateGeometries();
    // The scroll bars count sections (ScrollPerItem): the value is the first row or column shown.
    const int row = startCell().row - 1, column = startCell().column - 1;
    if (column + SheetModel::kColumnMargin > m_model->columnCount()) m_model->ensureCovers(row + 1, column + 1);
    else if (row + SheetModel::kRowMargin > m_model->rowCount()) m_model->ensureCovers(row + 1, column + 1);
    updateGeometries();
    verticalScrollBar()->setValue(row);
    horizontalScrollBar()->setValue(column);
}

SheetView* SheetView::paneFor(const QModelIndex& index) const {
    if (m_main || !m_frozen.any() || !index.isValid()) return nullptr;
    const bool top = index.row() < m_frozen.rows, left = index.column() < m_frozen.columns;
    if (top && left) return m_panes[0];
    if (top) return m_panes[1];
    if (left) return m_panes[2];
    return nullptr;
}

const QTableView* SheetView::viewShowing(const CellRef& cell) const {
    const SheetView* pane = paneFor(m_model->index(cell.row - 1, cell.column - 1));
    return pane ? pane : this;
}

bool SheetView::isEditing() const {
    if (state() == EditingState) return true;
    for (const SheetView* pane : m_panes)
        if (pane && pane->state() == EditingState) return true;
    return false;
}

bool SheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A frozen cell is edited where it shows: in its pane, not under it.
    if (SheetView* pane = paneFor(index)) return pane->edit(index, trigger, event);
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == EditingState) {
        const bool editKey = event && event->type() == QEvent::KeyPress &&
                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2;
        (m_main ? m_main : this)->startEntry(qobject_cast<QLineEdit*>(indexWidget(index)), editKey || trigger == DoubleClicked);
    }
    return opened;
}

void SheetView::updateGeometries() {
    if (m_placingPanes) return;
    QTableView::updateGeometries();
    m_placingPanes = true;
    limitScrolling();
    if (!m_main && m_frozen.any()) placePanes();
    m_placingPanes = false;
}

// The scrolling view gives up the room of the frozen rows and columns to the panes: its cells start
// right of and below them, its column headers stay at the top and its row headers at the left.
void SheetView::placePanes() {
    const int headerWidth = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    auto frozenLength = [](const QHeaderView* header, int sections) {
        if (sections <= 0) return 0;
        if (sections >= header->count()) return header->length();
        return header->sectionPosition(sections);
    };
    const int width = frozenLength(horizontalHeader(), m_frozen.columns);
    const int height = frozenLength(verticalHeader(), m_frozen.rows);
    setViewportMargins(headerWidth + width, headerHeight + height, 0, 0);
    const QRect cells = viewport()->geometry();
    horizontalHeader()->setGeometry(cells.left(), cells.top() - height - headerHeight, cells.width(), headerHeight);
    verticalHeader()->setGeometry(cells.left() - width - headerWidth, cells.top(), headerWidth, cells.height());

    auto [corner, top, left] = m_panes;
    corner->verticalHeader()->setFixedWidth(headerWidth);
    corner->horizontalHeader()->setFixedHeight(headerHeight);
    corner->setGeometry(cells.left() - width - headerWidth, cells.top() - height - headerHeight, headerWidth + width,
                        headerHeight + height);
    top->setGeometry(cells.left(), cells.top() - height, cells.width(), height);
    left->setGeometry(cells.left() - width, cells.top(), width, cells.height());
    top->setVisible(height > 0);
    left->setVisible(width > 0);
    corner->show();
    for (SheetView* pane : m_panes) {
        pane->m_frozen = m_frozen;
        pane->raise();
        pane->updateGeometries();
    }
}

// Scroll bars count sections. The scrolling part starts at the first unfrozen row and column; the
// panes do not scroll where they are frozen.
// A pane that scrolls along takes the view's range and place, so that the two never disagree.
void SheetView::limitScrolling() {
    if (m_main) {
        auto follow = [](QScrollBar* bar, const QScrollBar* mains, bool fixed) {
            bar->setRange(fixed ? 0 : mains->minimum(), fixed ? 0 : mains->maximum());
            if (!fixed) bar->setValue(mains->value());
        };
        follow(verticalScrollBar(), m_main->verticalScrollBar(), m_pane != Pane::Left);
        follow(horizontalScrollBar(), m_main->horizontalScrollBar(), m_pane != Pane::Top);
        return;
    }
    if (!m_frozen.any()) return;
    // The range was worked out for the room before the panes took theirs: as many sections more.
    auto limit = [](QScrollBar* bar, int first) { bar->setRange(first, std::max(first, bar->maximum() + first)); };
    limit(verticalScrollBar(), m_frozen.rows);
    limit(horizontalScrollBar(), m_frozen.columns);
}

CellRef SheetView::currentCell() const {
    QModelIndex i = currentIndex();
    if (!i.isValid()) return {1, 1};
    return {i.row() + 1, i.column() + 1};
}

void SheetView::setCurrentCell(const CellRef& cell) {
    if (m_main) return m_main->setCurrentCell(cell);
    m_model->ensureCovers(cell.row, cell.column);
    QModelIndex i = m_model->index(cell.row - 1, cell.column - 1);
    // The cell alone is selected, whatever modifier keys are down as it moves there.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void SheetView::selectArea(const CellArea& area) {
    setCurrentCell({area.firstRow, area.firstColumn});
    if (area.lastRow < kMaxRows && area.lastColumn < kMaxColumns) m_model->ensureCovers(area.lastRow, area.lastColumn);
    const int bottom = std::min(area.lastRow, m_model->rowCount()) - 1;
    const int right = std::min(area.lastColumn, m_model->columnCount()) - 1;
    if (bottom < area.firstRow - 1 || right < area.firstColumn - 1) return;
    const QItemSelection selection(m_model->index(area.firstRow - 1, area.firstColumn - 1), m_model->index(bottom, right));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

CellArea SheetView::selectedArea() const {
    const QItemSelection selection = selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (selection.isEmpty()) {
        CellRef c = currentCell();
        return CellArea::cell(c.row, c.column);
    }
    CellArea a{kMaxRows, kMaxColumns, 1, 1};
    for (const QItemSelectionRange& r : selection) {
        a.firstRow = std::min(a.firstRow, r.top() + 1);
        a.firstColumn = std::min(a.firstColumn, r.left() + 1);
        a.lastRow = std::max(a.lastRow, r.bottom() + 1);
        a.lastColumn = std::max(a.lastColumn, r.right() + 1);
    }
    return a;
}

CellArea SheetView::selectedLines() const {
    CellArea a = selectedArea();
    if (a.firstColumn == 1 && a.lastColumn >= m_model->columnCount()) a.lastColumn = kMaxColumns;
    if (a.firstRow == 1 && a.lastRow >= m_model->rowCount()) a.lastRow = kMaxRows;
    return a;
}

std::optional<std::pair<CellArea, CellBlock>> SheetView::copiedBlock() const {
    const auto& sheet = m_model->sheet();
    if (!sheet) return std::nullopt;
    CellArea area = selectedArea();
    try {
        // Whole columns or a select-all copy only the part that holds data.
        if (auto used = sheet->usedArea()) {
            area.lastRow = std::max(area.firstRow, std::min(area.lastRow, used->lastRow));
            area.lastColumn = std::max(area.firstColumn, std::min(area.lastColumn, used->lastColumn));
        }
        if (area.cellCount() > kMaxCopiedCells) return std::nullopt;
        std::vector<CellValue> values = sheet->values(area);
        CellBlock block(static_cast<std::size_t>(area.rowCount()));
        std::size_t i = 0;
        for (auto& row : block) {
            row.reserve(static_cast<std::size_t>(area.columnCount()));
            for (int c = 0; c < area.columnCount(); ++c) row.push_back(values[i++].toDisplayText());
        }
        return std::make_pair(area, std::move(block));
    } catch (const HostError&) {
        return std::nullopt;
    }
}

void SheetView::copySelection() {
    if (auto copied = copiedBlock()) QApplication::clipboard()->setText(QString::fromStdString(toClipboardText(copied->second)));
}

void SheetView::paste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    pasteBlock(parseClipboardText(text.toStdString()));
}

void SheetView::pasteBlock(const CellBlock& block) {
    const CellArea target = selectedArea();
    if (m_editor->paste(m_model->sheet(), {target.firstRow, target.firstColumn}, block)) {
        std::size_t width = 0;
        for (const auto& row : block) width = std::max(width, row.size());
        QModelIndex tl = m_model->index(target.firstRow - 1, target.firstColumn - 1);
        QModelIndex br = m_model->index(std::min<int>(m_model->rowCount(), target.firstRow - 1 + int(block.size())) - 1,
                                        std::min<int>(m_model->columnCount(), target.firstColumn - 1 + int(width)) - 1);
        selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
    }
}

void SheetView::clearSelection() { m_editor->clear(m_model->sheet(), selectedArea()); }

CellRef SheetView::dataEdge(const CellRef& from, int rows, int columns) const {
    const auto& sheet = m_model->sheet();
    if (!sheet) return from;
    const xl::Direction direction = rows > 0 ? xl::Down : rows < 0 ? xl::Up : columns > 0 ? xl::ToRight : xl::ToLeft;
    try {
        return sheet->end(from, direction);
    } catch (const HostError&) {
        return from;
    }
}

void SheetView::extendSelectionTo(const CellRef& corner) {
    if (m_main) return m_main->extendSelectionTo(corner);
    const CellArea area = selectedArea();
    const CellRef current = currentCell();
    const CellRef anchor{current.row == area.firstRow ? area.lastRow : area.firstRow,
                         current.column == area.firstColumn ? area.lastColumn : area.firstColumn};
    m_model->ensureCovers(corner.row, corner.column);
    const QModelIndex to = m_model->index(corner.row - 1, corner.column - 1);
    selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    const QItemSelection selection(m_model->index(std::min(anchor.row, corner.row) - 1, std::min(anchor.column, corner.column) - 1),
                                   m_model->index(std::max(anchor.row, corner.row) - 1, std::max(anchor.column, corner.column) - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    scrollTo(to);
}

void SheetView::tabRight(int step) {
    if (m_main) return m_main->tabRight(step);
    const CellRef c = currentCell();
    if (m_tabStartColumn == 0) m_tabStartColumn = c.column;
    QScopedValueRollback guard(m_tabbing, true);
    moveCurrent(0, step);
}

void SheetView::enterDown(int step) {
    if (m_main) return m_main->enterDown(step);
    const CellRef c = currentCell();
    const int column = m_tabStartColumn > 0 ? m_tabStartColumn : c.column;
    QScopedValueRollback guard(m_tabbing, true);
    setCurrentCell({std::clamp(c.row + step, 1, kMaxRows), column});
    m_tabStartColumn = 0;
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Any other move (a click, an arrow) starts afresh.
    if (!m_tabbing) m_tabStartColumn = 0;
}

void SheetView::moveCurrent(int rows, int columns) {
    if (m_main) return m_main->moveCurrent(rows, columns);
    CellRef c = currentCell();
    c.row = std::clamp(c.row + rows, 1, kMaxRows);
    c.column = std::clamp(c.column + columns, 1, kMaxColumns);
    setCurrentCell(c);
}

void SheetView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    QTableView::dataChanged(topLeft, bottomRight, roles);
    // Text runs on into empty cells to its right, and a cell that fills up cuts off text from its left:
    // the changed rows are repainted from the changed cells to the right edge.
    const int left = std::max(0, columnViewportPosition(topLeft.column()));
    const int top = rowViewportPosition(topLeft.row()), bottom = rowViewportPosition(bottomRight.row());
    if (top < 0 || bottom < 0) return viewport()->update();
    viewport()->update(QRect(left, top, viewport()->width() - left, bottom + rowHeight(bottomRight.row()) - top));
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    if (state() == EditingState) {
        // While an entry is typed, the keys go to the cell's editor and what it leaves comes up here.
        // Enter, Tab and Escape belong to the item delegate, which confirms or abandons the entry and
        // closes the editor (closeEditor then moves on); taking them here too would confirm twice.
        // Up and Down confirm the entry and move, as arrows do in a spreadsheet's entry mode.
        if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier)
            return moveCurrent(event->key() == Qt::Key_Down ? 1 : -1, 0);
        // A pane's entry keys stop here: the scrolling view around it would take them as its own.
        if (m_main) event->accept();
        else event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Copy)) return copySelection();
    if (event->matches(QKeySequence::Paste)) return paste();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    const bool endMode = std::exchange(m_endMode, false);
    if (arrow && ((mods & Qt::ControlModifier) || endMode) && !(mods & Qt::AltModifier)) {
        // Ctrl+arrow (or End, then the arrow) goes to the edge of the data block; with Shift it selects.
        const int rows = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
        const int columns = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        const CellRef edge = dataEdge(currentCell(), rows, columns);
        if (mods & Qt::ShiftModifier) return extendSelectionTo(edge);
        return setCurrentCell(edge);
    }
    if (arrow && mods == Qt::ShiftModifier) {
        // Shift+arrow moves the selection's far corner, from the same anchor as Ctrl+Shift+arrow.
        const CellRef c = currentCell();
        const int rows = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
        const int columns = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        return extendSelectionTo({std::clamp(c.row + rows, 1, kMaxRows), std::clamp(c.column + columns, 1, kMaxColumns)});
    }
    if ((key == Qt::Key_PageDown || key == Qt::Key_PageUp) && mods == Qt::ControlModifier) {
        emit (m_main ? m_main : this)->sheetStepRequested(key == Qt::Key_PageDown ? 1 : -1);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterDown(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
    case Qt::Key_Tab:
        return tabRight(1);
    case Qt::Key_Backtab:
        return tabRight(-1);
    case Qt::Key_Delete:
        return clearSelection();
    case Qt::Key_End:
        if (mods == Qt::NoModifier) {
            m_endMode = true;
            return;
        }
        // Ctrl+End goes to the last cell in use (the last row and the last column that hold anything),
        // not to the end of the room the table keeps for scrolling.
        if (event->modifiers() == Qt::ControlModifier) {
            std::optional<CellArea> used;
            try {
                if (m_model->sheet()) used = m_model->sheet()->usedArea();
            } catch (const HostError&) {
            }
            return setCurrentCell(used ? CellRef{used->lastRow, used->lastColumn} : CellRef{1, 1});
        }
        break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first cell that scrolls, right of and below the frozen panes.
        if (event->modifiers() == Qt::ControlModifier && m_frozen.any()) {
            setCurrentCell({m_frozen.rows + 1, m_frozen.columns + 1});
            verticalScrollBar()->setValue(verticalScrollBar()->minimum());
            horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        // Moving past the table's end extends it, as a sheet has no end before its millionth row.
        if (event->modifiers() == Qt::NoModifier) {
            return moveCurrent(event->key() == Qt::Key_Down ? 1 : 0, event->key() == Qt::Key_Right ? 1 : 0);
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The delegate closes the current cell's editor when an entry is confirmed by a key, with a hint of
    // where to go. An editor closed because the current cell moved away (a click, an arrow key) belongs
    // to another cell by now, and that move has been made already.
    const bool confirmedByKey = editor && indexWidget(currentIndex()) == editor;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    (m_main ? m_main : this)->endEntry();
    if (!confirmedByKey) return;
    // Confirming an entry moves on: Enter down (Shift+Enter up), Tab right, Shift+Tab left; Escape stays.
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache:
        enterDown(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? -1 : 1);
        break;
    case QAbstractItemDelegate::EditNextItem: tabRight(1); break;
    case QAbstractItemDelegate::EditPreviousItem: tabRight(-1); break;
    default: break;
    }
}

void SheetView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0) return;
    QPainter painter(viewport());
    paintRunOnAcrossGrid(painter, event->rect());
    paintShapes(painter);
    paintFormulaReferences(painter);
    paintFillHandle(painter);
    paintDivider(painter);
}

// ---- the fill handle ----

QRect SheetView::fillHandleRect() const {
    const SheetView* main = m_main ? m_main : this;
    if (main->isEditing() || !m_model->sheet()) return {};
    const CellArea a = main->m_fillDragging ? main->m_fillTarget : main->selectedArea();
    if (a.lastRow > m_model->rowCount() || a.lastColumn > m_model->columnCount()) return {};
    const QRect corner = visualRect(m_model->index(a.lastRow - 1, a.lastColumn - 1));
    if (!corner.isValid() || !viewport()->rect().intersects(corner)) return {};
    return QRect(corner.right() - 2, corner.bottom() - 2, 6, 6);
}

void SheetView::paintFillHandle(QPainter& painter) {
    const SheetView* main = m_main ? m_main : this;
    if (main->m_fillDragging) {
        // The area the fill will reach, outlined while the handle is dragged.
        const CellArea& t = main->m_fillTarget;
        const QRect r = visualRect(m_model->index(t.firstRow - 1, t.firstColumn - 1))
                            .united(visualRect(m_model->index(t.lastRow - 1, t.lastColumn - 1)));
        painter.save();
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    const QRect handle = fillHandleRect();
    if (handle.isEmpty()) return;
    painter.fillRect(handle, palette().color(QPalette::Highlight));
}

CellArea SheetView::fillDestination(const CellRef& p) const {
    // The fill goes one way only: the way the pointer has gone farther beyond the source.
    const CellArea s = m_fillSource;
    const int down = p.row - s.lastRow, up = s.firstRow - p.row, right = p.column - s.lastColumn, left = s.firstColumn - p.column;
    const int most = std::max({down, up, right, left});
    CellArea d = s;
    if (most <= 0) return d;
    if (most == down) d.lastRow = p.row;
    else if (most == up) d.firstRow = p.row;
    else if (most == right) d.lastColumn = p.column;
    else d.firstColumn = p.column;
    return d;
}

// ---- point mode ----

QLineEdit* SheetView::openEditor() const {
    if (m_main) return m_main->openEditor();
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(currentIndex()))) return editor;
    for (const SheetView* pane : m_panes)
        if (pane)
            if (auto* editor = qobject_cast<QLineEdit*>(pane->indexWidget(pane->currentIndex()))) return editor;
    return nullptr;
}

bool SheetView::isPointing() const {
    if (m_main) return m_main->isPointing();
    const QLineEdit* editor = openEditor();
    if (!editor) return false;
    if (m_pointStart >= 0 && editor->cursorPosition() == m_pointStart + m_pointLength) return true;
    return acceptsReferenceAt(editor->text(), editor->cursorPosition());
}

void SheetView::startEntry(QLineEdit* editor, bool editKey) {
    m_pointStart = -1;
    m_pointDragging = false;
    m_arrowsMoveCaret = editKey;
    if (editor) {
        if (m_completer) m_completer->attach(editor);
        editor->installEventFilter(this);
        // Typing anything ends the choice of the reference pointed at; the outlines follow the text.
        connect(editor, &QLineEdit::textEdited, this, [this] { m_pointStart = -1; });
        connect(editor, &QLineEdit::textChanged, this, [this] {
            viewport()->update();
            for (SheetView* pane : m_panes)
                if (pane) pane->viewport()->update();
            emit entryStateChanged();
        });
        connect(editor, &QLineEdit::cursorPositionChanged, this, &SheetView::entryStateChanged);
        // A click on a cell while a formula is typed must not take the keyboard from the entry.
        for (SheetView* view : {this, m_panes[0], m_panes[1], m_panes[2]})
            if (view) view->setFocusPolicy(Qt::NoFocus);
    }
    emit entryStateChanged();
}

void SheetView::endEntry() {
    const bool hadFocus = QApplication::focusWidget() == nullptr || isAncestorOf(QApplication::focusWidget());
    for (SheetView* view : {this, m_panes[0], m_panes[1], m_panes[2]})
        if (view) view->setFocusPolicy(Qt::StrongFocus);
    m_pointStart = -1;
    m_pointDragging = false;
    if (hadFocus && isVisible()) setFocus();
    viewport()->update();
    for (SheetView* pane : m_panes)
        if (pane) pane->viewport()->update();
    emit entryStateChanged();
}

void SheetView::pointAt(const CellArea& area) {
    if (m_main) return m_main->pointAt(area);
    QLineEdit* editor = openEditor();
    if (!editor) return;
    QString text = editor->text();
    int at = editor->cursorPosition();
    if (m_pointStart >= 0 && at == m_pointStart + m_pointLength) {
        text.remove(m_pointStart, m_pointLength);
        at = m_pointStart;
    }
    const QString address = QString::fromStdString(areaAddress(area, false));
    text.insert(at, address);
    editor->setText(text);
    m_pointStart = at;
    m_pointLength = static_cast<int>(address.size());
    editor->setCursorPosition(at + m_pointLength);
    editor->setFocus();
}

namespace {
CellArea spanning(const CellRef& a, const CellRef& b) {
    return {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row), std::max(a.column, b.column)};
}
} // namespace

void SheetView::mousePressEvent(QMouseEvent* event) {
    SheetView* main = m_main ? m_main : this;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && fillHandleRect().adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        main->m_fillDragging = true;
        main->m_fillSource = main->m_fillTarget = main->selectedArea();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && index.isValid() && main->isPointing()) {
        const CellRef cell{index.row() + 1, index.column() + 1};
        // Shift+click stretches the reference pointed at from its fixed corner.
        if (!(event->modifiers() & Qt::ShiftModifier) || main->m_pointStart < 0) main->m_pointAnchor = cell;
        main->m_pointCell = cell;
        main->m_pointDragging = true;
        main->pointAt(spanning(main->m_pointAnchor, cell));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
    SheetView* main = m_main ? m_main : this;
    if (main->m_fillDragging) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            const CellArea target = main->fillDestination({index.row() + 1, index.column() + 1});
            if (target != main->m_fillTarget) {
                main->m_fillTarget = target;
                main->viewport()->update();
                for (SheetView* pane : main->m_panes)
                    if (pane) pane->viewport()->update();
            }
        }
        event->accept();
        return;
    }
    // Over the handle the pointer shows that it can be dragged.
    if (!(event->buttons() & Qt::LeftButton))
        viewport()->setCursor(fillHandleRect().adjusted(-2, -2, 2, 2).contains(event->position().toPoint()) ? Qt::CrossCursor
                                                                                                           : Qt::ArrowCursor);
    if (main->m_pointDragging) {
        const QModelIndex index = indexAt(event->position().toPoint());
        const CellRef cell = index.isValid() ? CellRef{index.row() + 1, index.column() + 1} : main->m_pointCell;
        if (cell != main->m_pointCell) {
            main->m_pointCell = cell;
            main->pointAt(spanning(main->m_pointAnchor, cell));
        }
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
    SheetView* main = m_main ? m_main : this;
    if (main->m_fillDragging) {
        main->m_fillDragging = false;
        const CellArea source = main->m_fillSource, target = main->m_fillTarget;
        main->viewport()->update();
        if (target != source) {
            emit main->fillHandleDragged(source, target);
            main->selectArea(target);
        }
        event->accept();
        return;
    }
    if (main->m_pointDragging) {
        main->m_pointDragging = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

// The open entry's keys: in point mode the arrows choose the reference (Shift+arrow stretches it).
bool SheetView::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !m_main && object == openEditor() && !m_arrowsMoveCaret) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (arrow && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && isPointing()) {
            const int rows = k == Qt::Key_Down ? 1 : k == Qt::Key_Up ? -1 : 0;
            const int columns = k == Qt::Key_Right ? 1 : k == Qt::Key_Left ? -1 : 0;
            // The first arrow starts from the cell being entered.
            if (m_pointStart < 0) m_pointAnchor = m_pointCell = currentCell();
            m_pointCell = {std::clamp(m_pointCell.row + rows, 1, kMaxRows), std::clamp(m_pointCell.column + columns, 1, kMaxColumns)};
            if (mods != Qt::ShiftModifier) m_pointAnchor = m_pointCell;
            m_model->ensureCovers(m_pointCell.row, m_pointCell.column);
            pointAt(spanning(m_pointAnchor, m_pointCell));
            // The cell pointed at comes into view; the cell being entered stays current.
            const QModelIndex shown = m_model->index(m_pointCell.row - 1, m_pointCell.column - 1);
            if (!paneFor(shown)) scrollTo(shown);
            return true;
        }
    }
    return QTableView::eventFilter(object, event);
}

// While a formula is typed, each reference it holds is outlined on the grid in its own colour.
void SheetView::paintFormulaReferences(QPainter& painter) {
    const QLineEdit* editor = openEditor();
    if (!editor || !editor->text().startsWith(QLatin1Char('='))) return;
    const std::vector<FormulaReference> references = formulaReferences(editor->text());
    painter.save();
    for (std::size_t n = 0; n < references.size(); ++n) {
        const CellArea& a = references[n].area;
        if (a.firstRow > m_model->rowCount() || a.firstColumn > m_model->columnCount()) continue;
        const QModelIndex tl = m_model->index(a.firstRow - 1, a.firstColumn - 1);
        const QModelIndex br = m_model->index(std::min(a.lastRow, m_model->rowCount()) - 1,
                                              std::min(a.lastColumn, m_model->columnCount()) - 1);
        // The 2-pixel outline lies just inside the cells, over their grid lines.
        const QRect r = visualRect(tl).united(visualRect(br)).adjusted(1, 1, -1, -1);
        if (!r.isValid() || !r.intersects(viewport()->rect())) continue;
        painter.setPen(QPen(referenceColor(static_cast<int>(n)), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
    painter.restore();
}

void SheetView::setZoom(int percent) {
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (!m_main && percent == m_zoom) return;
    m_zoom = percent;
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * percent / 100.0);
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    verticalHeader()->setMinimumSectionSize(std::min(scaled(kRowHeight), 8));
    verticalHeader()->setDefaultSectionSize(scaled(kRowHeight));
    horizontalHeader()->setDefaultSectionSize(scaled(columnPixels(8.43)));
    if (!m_main) {
        m_model->setZoom(percent / 100.0);
        for (SheetView* pane : m_panes)
            if (pane) pane->setZoom(percent);
    }
    applySheetLayout();
    viewport()->update();
}

// The wheel over a pane scrolls the sheet, as it does over the part that scrolls; with Ctrl it zooms.
void SheetView::wheelEvent(QWheelEvent* event) {
    if (m_main) return m_main->wheelEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            setZoom(m_zoom + steps * 10);
            emit zoomChanged(m_zoom);
        }
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

// The line under the frozen rows and right of the frozen columns, drawn by the panes along their edges.
void SheetView::paintDivider(QPainter& painter) {
    if (!m_main) return;
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    const QRect r = viewport()->rect();
    if (m_pane != Pane::Left && m_main->m_frozen.rows > 0) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (m_pane != Pane::Top && m_main->m_frozen.columns > 0) painter.drawLine(r.topRight(), r.bottomRight());
}

// The table draws its grid lines after all cells, straight through text that runs on into the empty
// cells to its right; a spreadsheet leaves them out there. Each grid line the text crosses is painted
// over again as part of the empty cell to its right, so the line disappears under the text.
void SheetView::paintRunOnAcrossGrid(QPainter& painter, const QRect& dirty) {
    if (!showGrid()) return;
    const int firstRow = rowAt(dirty.top()), firstColumn = columnAt(dirty.left());
    if (firstRow < 0 || firstColumn < 0) return;
    const int rows = m_model->rowCount(), columns = m_model->columnCount();
    const int lastRow = rowAt(dirty.bottom()) < 0 ? rows - 1 : rowAt(dirty.bottom());
    const int lastColumn = columnAt(dirty.right()) < 0 ? columns - 1 : columnAt(dirty.right());
    const auto isEmpty = [this](int row, int column) {
        return static_cast<CellValue::Kind>(m_model->index(row, column).data(SheetModel::KindRole).toInt()) ==
               CellValue::Kind::Empty;
    };
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (isActiveWindow()) option.state |= QStyle::State_Active;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (isRowHidden(row)) continue;
        const int top = rowViewportPosition(row), height = rowHeight(row) - 1;
        // Text from as far left as text runs on can reach into the cells painted.
        for (int column = std::max(0, firstColumn - CellTextPainter::kMaxRunColumns); column < lastColumn; ++column) {
            if (isColumnHidden(column)) continue;
            const QModelIndex source = m_model->index(row, column);
            const int left = columnViewportPosition(column);
            const int right = CellTextPainter::runOnRight(option.font, source, left);
            if (right < 0) continue;
            int next = column + 1;
            for (; next < columns && next <= column + CellTextPainter::kMaxRunColumns && isEmpty(row, next); ++next) {
                const int gridX = columnViewportPosition(next) - 1;
                if (gridX >= right || gridX > dirty.right()) break;
                if (isColumnHidden(next) || gridX < dirty.left()) continue;
                // The empty cell to the right of the line is painted once more, stretched over the line: its
                // fill, highlight and borders, and the text running on through it.
                const QModelIndex target = m_model->index(row, next);
                QStyleOptionViewItem across = option;
                across.rect = QRect(gridX, top, columnWidth(next), height);
                if (selectionModel()->isSelected(target)) across.state |= QStyle::State_Selected;
                else across.state &= ~QStyle::State_Selected;
                const QRect strip(gridX, top, 1, height);
                painter.save();
                painter.setClipRect(strip);
                // The style paints only fills and highlights; a plain cell shows the viewport's base.
                painter.fillRect(strip, viewport()->palette().brush(viewport()->backgroundRole()));
                itemDelegate()->paint(&painter, across, target);
                painter.restore();
            }
            column = next - 1;
        }
    }
}

void SheetView::paintShapes(QPainter& painter) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    std::vector<vello::Shape> shapes;
    std::vector<vello::Chart> charts;
    std::shared_ptr<Workbook> book;
    try {
        shapes = sheet->shapes();
        charts = sheet->chartObjects();
        if (!charts.empty()) book = sheet->workbook();
    } catch (const HostError&) {
        return;
    }
    if (shapes.empty() && charts.empty()) return;
    if (!shapes.empty()) {
        // Position of the sheet's top-left corner in the viewport, whatever is scrolled into view.
        QPointF origin(columnViewportPosition(0), rowViewportPosition(0));
        if (isColumnHidden(0)) origin.setX(-horizontalHeader()->offset());
        ShapePainter::paint(painter, shapes, origin);
    }
    if (book) {
        // Charts are drawn above the shapes, each from its top-left cell.
        for (const vello::Chart& chart : charts) {
            const QPointF corner = cellCorner(chart.topLeft);
            if (QRectF(corner, ChartPainter::pixelSize(chart)).intersects(QRectF(viewport()->rect())))
                ChartPainter::paint(painter, chart, *book, corner);
        }
    }
}

void SheetView::scrollToCorner(const CellRef& cell) {
    // The table may end before the cell; it grows to hold it and a margin beyond.
    if (cell.column + SheetModel::kColumnMargin > m_model->columnCount())
        m_model->growColumns(cell.column + SheetModel::kColumnMargin - m_model->columnCount());
    // A scroll bar counts sections or pixels, depending on the scroll mode.
    auto scroll = [](QScrollBar* bar, const QHeaderView* header, ScrollMode mode, int index) {
        index = std::clamp(index, 0, std::max(0, header->count() - 1));
        bar->setValue(mode == ScrollPerItem ? header->visualIndex(index) : header->sectionPosition(index));
    };
    scroll(horizontalScrollBar(), horizontalHeader(), horizontalScrollMode(), cell.column - 2);
    scroll(verticalScrollBar(), verticalHeader(), verticalScrollMode(), cell.row - 2);
}

QPointF SheetView::cellCorner(const CellRef& cell) const {
    // Sections beyond the table's current end have the default size.
    auto position = [](const QHeaderView* header, int index) {
        const int count = header->count();
        double at = 0;
        if (index < count) {
            at = header->isSectionHidden(index) ? 0 : header->sectionPosition(index);
            if (header->isSectionHidden(index))
                for (int i = index - 1; i >= 0; --i)
                    if (!header->isSectionHidden(i)) {
                        at = header->sectionPosition(i) + header->sectionSize(i);
                        break;
                    }
        } else {
            at = count > 0 ? header->length() : 0;
            at += static_cast<double>(index - count) * header->defaultSectionSize();
        }
        return at - header->offset();
    };
    return QPointF(position(horizontalHeader(), cell.column - 1), position(verticalHeader(), cell.row - 1));
}

} // namespace vello::window
