// The grid: a table view over a SheetModel with a spreadsheet's keys (typing starts an entry, Enter
// moves down, Tab right, Delete clears, F2 edits in place, copy and paste of blocks), column widths,
// hidden rows and columns, custom row heights and merged cells from the worksheet, uniform row heights
// elsewhere so a million rows scroll as fast as a hundred, text running on into empty cells without
// grid lines through it, and the sheet's drawing objects and embedded charts painted on top.
//
// Frozen panes: the worksheet's frozen rows and columns are shown by up to three more views of the
// same model and selection (the corner, the rows at the top, the columns at the left) laid over this
// one, which keeps the part that scrolls and starts scrolling at the first unfrozen row and column.
// The panes lay out the cells as this view does; keys, editing and the current cell go through it.
#pragma once

#include "core/CellArea.h"
#include "core/SheetLayout.h"
#include "spreadsheet/window/ClipboardText.h"

#include <QTableView>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QPainter;

namespace vello::window {

class CellEditor;
class FunctionCompleter;
class SheetModel;

class SheetView : public QTableView {
    Q_OBJECT

    std::vector<int> m_formattedRows; // rows given a height or hidden, 0-based, to undo on the next pass

public:
    static constexpr int kRowHeight = 20; // 15 points at 96 dpi

    SheetView(SheetModel* model, CellEditor* editor, QWidget* parent = nullptr);

    // Pixels for a width in characters of the standard font.
    static int columnPixels(double characters);
    // Completes function names in the entries typed into the grid.
    void setFunctionCompleter(FunctionCompleter* completer) { m_completer = completer; }
    // The zoom in percent (50-400): cells, fonts and headers drawn larger or smaller.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    static constexpr int kMinZoom = 50, kMaxZoom = 400;
    // Re-reads column widths of the worksheet for every column of the table.
    void applyColumnWidths();
    void applyColumnWidths(int firstColumn, int lastColumn); // 1-based
    // Re-reads the widths, the rows' heights and hidden states, and the merged cells.
    void applySheetLayout();

    // The current cell (1-based); A1 when there is none.
    CellRef currentCell() const;
    void setCurrentCell(const CellRef& cell);
    // Selects an area (1-based) with its top-left cell current and in view; whole rows and columns are
    // selected as far as the table reaches.
    void selectArea(const CellArea& area);
    // The selection's bounding area (1-based), or the current cell.
    CellArea selectedArea() const;
    // The same, with rows (columns) selected across the whole table taken as whole rows (columns) of
    // the sheet.
    CellArea selectedLines() const;

    // True while a cell's entry is open for typing (in the grid or in one of its frozen panes).
    bool isEditing() const;
    // The open entry's editor, or null.
    QLineEdit* openEditor() const;
    // True while a formula being typed takes a reference from a click, a drag or an arrow key (point
    // mode), and while the reference last pointed at is still being chosen.
    bool isPointing() const;

    // The frozen rows and columns shown, as the worksheet had them at the last layout pass.
    FrozenPanes frozenPanes() const { return m_frozen; }
    // Reads the worksheet's frozen panes again and shows them; a change scrolls to where the sheet
    // starts (the first unfrozen cell, or the one the file named).
    void applyFrozenPanes();
    // The first cell of the scrolling part as the sheet opens: A1, the first unfrozen cell, or the one
    // the file named.
    CellRef startCell() const;
    // The view showing the frozen part a cell lies in (the corner, top or left pane), or this view for
    // a cell of the scrolling part.
    const QTableView* viewShowing(const CellRef& cell) const;

    // Where a cell's top-left corner lies in the viewport (scrolled, beyond the table's end too).
    QPointF cellCorner(const CellRef& cell) const;
    // Scrolls so that the cell is near the view's top left, one column and one row from its edges.
    void scrollToCorner(const CellRef& cell);

    void copySelection();
    void paste();
    // The texts of the selection (within the used area) as the clipboard takes them, or nothing for a
    // block too big to copy as text.
    std::optional<std::pair<CellArea, CellBlock>> copiedBlock() const;
    // Enters a block of texts from the selection's top-left cell, as if typed, and selects it.
    void pasteBlock(const CellBlock& block);
    void clearSelection();

    // Ctrl+arrow: the cell where the data block ends in a direction, or the sheet's edge.
    CellRef dataEdge(const CellRef& from, int rows, int columns) const;

signals:
    // Ctrl+Page Down (1) and Ctrl+Page Up (-1): the next or the previous sheet.
    void sheetStepRequested(int step);
    // An entry was opened or closed (in the grid or a pane).
    void entryStateChanged();
    // Ctrl+wheel changed the zoom.
    void zoomChanged(int percent);
    // The fill handle at the selection's corner was dragged: `destination` starts with `source` and
    // reaches as far as the drag went, down, up, right or left.
    void fillHandleDragged(const CellArea& source, const CellArea& destination);

protected:
    void updateGeometries() override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    enum class Pane { Scrolling, Corner, Top, Left };
    static constexpr std::size_t kPaneCount = 3;

    SheetView(SheetModel* model, CellEditor* editor, SheetView* main, Pane pane);
    void setUp();
    SheetView* paneFor(const QModelIndex& index) const;
    void placePanes();
    void limitScrolling();
    void scrollToStart();
    void paintDivider(QPainter& painter);

    void moveCurrent(int rows, int columns);
    // Tab and Enter as in a spreadsheet: Enter after Tabs goes down to the column the Tabs started in.
    void tabRight(int step);
    void enterDown(int step);
    // Extends the selection from its anchor (the corner opposite the current cell) to a cell.
    void extendSelectionTo(const CellRef& corner);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void applyRows(int firstRow, int lastRow); // 1-based
    void paintRunOnAcrossGrid(QPainter& painter, const QRect& dirty);
    void paintShapes(QPainter& painter);
    void paintFormulaReferences(QPainter& painter);
    void paintFillHandle(QPainter& painter);
    // The fill handle's square in this view's viewport, or an empty rectangle when it is not shown.
    QRect fillHandleRect() const;
    CellArea fillDestination(const CellRef& pointer) const;
    // Point mode: puts the area's address into the formula in place of the one pointed at before.
    void pointAt(const CellArea& area);
    void startEntry(QLineEdit* editor, bool editKey);
    void endEntry();

    SheetModel* m_model;
    CellEditor* m_editor;
    SheetView* m_main = nullptr;     // the scrolling view, for a frozen pane
    Pane m_pane = Pane::Scrolling;
    std::array<SheetView*, kPaneCount> m_panes{}; // corner, top, left; made when panes are first frozen
    FrozenPanes m_frozen;
    bool m_placingPanes = false;
    bool m_startPending = false;      // a new sheet: scroll to where it starts once laid out
    int m_zoom = 100;
    FunctionCompleter* m_completer = nullptr;
    int scaled(int pixels) const { return static_cast<int>(std::lround(pixels * m_zoom / 100.0)); }
    int m_tabStartColumn = 0;         // where a row of Tabs began (1-based), 0 when none
    bool m_tabbing = false;           // the current cell moves by Tab or Enter
    bool m_endMode = false;           // End was pressed: the next arrow goes to the data's edge
    // Point mode, kept by the scrolling view: the span of the formula's text holding the reference
    // pointed at (start -1 when none), the area's fixed corner and the corner that moves.
    int m_pointStart = -1, m_pointLength = 0;
    CellRef m_pointAnchor, m_pointCell;
    bool m_pointDragging = false;
    // A drag of the fill handle: the selection it started from and the area it reaches so far.
    bool m_fillDragging = false;
    CellArea m_fillSource, m_fillTarget;
    bool m_arrowsMoveCaret = false; // the entry was opened with F2: arrows move in the text
};

} // namespace vello::window
