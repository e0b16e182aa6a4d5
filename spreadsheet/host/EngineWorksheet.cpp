// The engine's worksheet and chart sheet handles.
#include "spreadsheet/host/EngineWorksheet.h"

#include "core/Application.h"
#include "core/ChartValuesReader.h"
#include "core/HostError.h"
#include "core/NumericText.h"
#include "core/TextCase.h"
#include "core/Utf8.h"
#include "core/UserInterface.h"
#include "spreadsheet/host/EngineWorkbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vello::engine {

namespace {
// Gives callers sheet handles that hold no cells themselves. A call goes through owner(), which
// checks that the workbook is still open, and data(), which finds the sheet in the Book by its id.
// Changes to cells and formatting go through writable(), which also refuses a protected sheet and
// marks the workbook unsaved; notify() then has the changed area redrawn where the book does not
// report it. Renaming, removing and hiding are free functions shared by worksheets and chart
// sheets, since they change the workbook's set of sheets or its active one.
bool isNonEmpty(const Column* col, int row) { return col && col->kindAt(row) != 0; }

// Characters shown for a value in the General format, for fitting column widths.
size_t displayLength(const Book& book, std::uint8_t kind, double n) {
    // The kind byte carries more than the kind, so it is masked before it is compared.
    switch (static_cast<CellValue::Kind>(kind & cellbits::KindMask)) {
    case CellValue::Kind::Empty: return 0;
    case CellValue::Kind::Number:
        if (n == std::floor(n) && std::fabs(n) < 1e15) {
            // Integers: count digits without formatting.
            size_t len = n < 0 ? 2 : 1;
            // The count starts at 1 for the last digit, or 2 with a minus sign. For -120 the loop
            // divides twice, 120 to 12 to 1.2, and gives 4, the length of "-120".
            for (double a = std::fabs(n); a >= 10; a /= 10) ++len;
            return len;
        }
        return generalDisplayText(n).size();
    // A date counts as ten characters whatever its format is.
    case CellValue::Kind::Date: return 10;
    // The lengths of TRUE and FALSE.
    case CellValue::Kind::Boolean: return n != 0 ? 4 : 5;
    case CellValue::Kind::Error: return errorText(static_cast<ErrorCode>(static_cast<int>(n))).size();
    case CellValue::Kind::Text: {
        // For a text cell the number is its index in the book's string table. The length is
        // counted in characters, not bytes, so accented letters do not widen the column.
        return utf8Length(book.strings().text(static_cast<std::uint32_t>(n)));
    }
    }
    return 0;
}
} // namespace

// ---- what both kinds of sheet share ------------------------------------------------------------

namespace {
template <class Kind>
constexpr const char* kSheetKind = std::is_same_v<Kind, ChartSheet> ? "chart sheet" : "worksheet";
} // namespace

// The weak pointer is tested first because m_owner is a plain pointer that is only valid while the
// workbook exists; the || keeps isOpen from being called on a destroyed one.
template <class Kind>
EngineWorkbook& EngineSheet<Kind>::owner() const {
    // Asked on every call, so without locking the weak pointer: whether the workbook still exists is
    // all that matters, and a reference would not keep it alive beyond the call anyway.
    if (m_workbook.expired() || !m_owner->isOpen())
        throw HostError(std::string("The workbook of this ") + kSheetKind<Kind> + " has been closed.");
    return *m_owner;
}

// The sheet is looked up by id on each call and no pointer to it is kept, so a handle to a deleted
// sheet gets an error. If undo brings the sheet back under its id, the old handle works again.
template <class Kind>
SheetData& EngineSheet<Kind>::data() const {
    SheetData* s = owner().book().sheetById(m_id);
    if (!s) throw HostError(std::string("The ") + kSheetKind<Kind> + " has been deleted.");
    return *s;
}

// The way to the data for changes that sheet protection forbids. It marks the workbook unsaved
// before the change is made, so its callers do not call touch themselves. Settings that stay open
// on a protected sheet use data() and touch instead.
SheetData& EngineWorksheet::writable() const {
    SheetData& s = data();
    if (s.isProtected)
        throw HostError("The cell or chart you're trying to change is on a protected sheet. To make a change, "
                        "unprotect the sheet.");
    owner().touch();
    return s;
}

Book& EngineWorksheet::book() const { return owner().book(); }

void EngineWorksheet::notify(const CellArea& area) {
    // Cell writes are reported by the book as they happen; formats, widths and shapes are reported here.
    owner().application().userInterface().cellsChanged(*this, area);
}


namespace {

// Chart series refer to their cells by sheet name, as formulas do in a file; a renamed sheet takes its
// charts' references along, as it takes the formulas that refer to it.
void followRenamedSheet(Book& book, const std::string& oldName, const std::string& newName) {
    // Only text that parses as a sheet reference to the old name, in any letter case, is
    // rewritten; the area stays the same. When Data becomes Sales, a series on A1:A9 of Data
    // points to A1:A9 of Sales, and other text is left alone.
    auto follow = [&](std::string& reference) {
        std::optional<SheetReference> ref = parseSheetReference(reference);
        if (ref && equalsIgnoreCase(ref->sheetName, oldName))
            reference = quotedSheetName(newName) + "!" + areaAddress(ref->area);
    };
    // All sheets are searched, since a chart can draw on cells of a sheet other than its own.
    for (int i = 0; i < book.sheetCount(); ++i)
        for (Chart& chart : book.sheetAt(i).charts)
            for (ChartSeries& series : chart.series) {
                follow(series.x);
                follow(series.y);
            }
}

} // namespace

void renameSheet(EngineWorkbook& wb, int sheetId, const std::string& name) {
    wb.checkStructureChange();
    SheetData* s = wb.book().sheetById(sheetId);
    if (!s) throw HostError("The sheet has been deleted.");
    // The old name is copied before the rename, because the charts are searched for it afterwards.
    // If the book refuses the new name, the charts have not been changed yet.
    const std::string oldName = s->name();
    wb.book().renameSheet(*s, name);
    followRenamedSheet(wb.book(), oldName, name);
    wb.touch();
    wb.application().userInterface().workbooksChanged();
}

// Removes a sheet and records how to undo it. Undo and redo pass the detached sheet back and forth
// through kept: it is full while the sheet is deleted and empty while the sheet is in the book.
void removeSheet(EngineWorkbook& wb, int sheetId) {
    wb.checkStructureChange();
    Book& b = wb.book();
    SheetData* s = b.sheetById(sheetId);
    if (!s) throw HostError("The sheet has been deleted.");
    int visible = 0;
    for (int i = 0; i < b.sheetCount(); ++i)
        if (b.sheetAt(i).visible()) ++visible;
    // Deleting a hidden sheet does not lower the count of visible ones, so only a visible sheet
    // can be refused here.
    if (visible <= 1 && s->visible()) throw HostError("A workbook must contain at least one visible sheet.");
    int index = b.indexOf(*s);
    // Read before sheetRemoved, which resets the active id. The index too must be taken while the
    // sheet is still in the book.
    bool wasActive = wb.activeSheetId() == sheetId;
    // The deleted sheet is kept by the undo step, which puts it back where it was.
    auto kept = std::make_shared<Book::DetachedSheet>();
    b.removeSheet(index, kept.get());
    wb.sheetRemoved(sheetId);
    // The undo history belongs to the workbook. A shared pointer inside a step would make the
    // workbook keep itself alive, so the step holds a weak one and checks it when it runs.
    std::weak_ptr<EngineWorkbook> weak = std::static_pointer_cast<EngineWorkbook>(wb.shared_from_this());
    wb.addUndoStep({"Delete Sheet",
                    [weak, kept] {
                        auto w = weak.lock();
                        if (!w || !w->isOpen()) throw HostError("The workbook has been closed.");
                        w->checkStructureChange();
                        if (!kept->sheet) throw HostError("The sheet is no longer kept.");
                        // The id is read before the move below, which takes the sheet out of kept.
                        const int id = kept->sheet->id();
                        // Moving hands the sheet back to the book. Resetting kept afterwards makes
                        // it clearly empty, so that the check above can tell, until a redo fills
                        // it again.
                        w->book().restoreSheet(std::move(*kept));
                        *kept = Book::DetachedSheet{};
                        w->activateSheet(id);
                        w->touch();
                        w->application().userInterface().workbooksChanged();
                    },
                    [weak, sheetId, kept] {
                        auto w = weak.lock();
                        if (!w || !w->isOpen()) throw HostError("The workbook has been closed.");
                        w->checkStructureChange();
                        Book& book = w->book();
                        // Sheets may have been added or removed around it since, so redo finds the
                        // sheet by id and takes its present position rather than the old one.
                        SheetData* again = book.sheetById(sheetId);
                        if (!again) throw HostError("The sheet has been deleted.");
                        const int at = book.indexOf(*again);
                        const bool active = w->activeSheetId() == sheetId;
                        // The sheet goes back into the same kept object that the undo function
                        // shares, which lets undo and redo be repeated.
                        book.removeSheet(at, kept.get());
                        w->sheetRemoved(sheetId);
                        if (active) w->activateSheet(book.sheetAt(std::min(at, book.sheetCount() - 1)).id());
                        w->touch();
                        w->application().userInterface().workbooksChanged();
                    }});
    if (wasActive) {
        // The next sheet to the right becomes active, or the one to the left at the end.
        int next = std::min(index, b.sheetCount() - 1);
        wb.activateSheet(b.sheetAt(next).id());
    }
    wb.touch();
    wb.application().userInterface().workbooksChanged();
}

// Setting the present visibility again changes nothing and leaves the saved flag alone. Both kinds
// of sheet come here through setVisibility.
void setSheetVisibility(EngineWorkbook& wb, int sheetId, SheetVisibility visibility) {
    wb.checkOpen();
    Book& b = wb.book();
    SheetData* s = b.sheetById(sheetId);
    if (!s) throw HostError("The sheet has been deleted.");
    if (s->visibility == visibility) return;
    if (visibility != SheetVisibility::Visible && s->visible()) {
        wb.checkStructureChange();
        int visible = 0;
        for (int i = 0; i < b.sheetCount(); ++i)
            if (b.sheetAt(i).visible()) ++visible;
        // The count still includes the sheet about to be hidden, so at least two must be visible.
        if (visible <= 1) throw HostError("A workbook must contain at least one visible sheet.");
    }
    s->visibility = visibility;
    // A hidden sheet cannot stay the active one: the next visible sheet takes its place.
    if (!s->visible() && wb.activeSheetId() == sheetId) {
        int index = b.indexOf(*s), count = b.sheetCount();
        // The search goes right and wraps round to the first tab. With 4 sheets and index 2 it
        // looks at 3, 0 and 1; k stops short of count, so the sheet itself is not tried. The check
        // above left another visible sheet to find.
        for (int k = 1; k < count; ++k) {
            const SheetData& next = b.sheetAt((index + k) % count);
            if (next.visible()) {
                wb.activateSheet(next.id());
                break;
            }
        }
    }
    wb.touch();
    wb.application().userInterface().workbooksChanged();
}

template <class Kind>
std::string EngineSheet<Kind>::name() const {
    return data().name();
}
template <class Kind>
void EngineSheet<Kind>::setName(const std::string& name) {
    renameSheet(owner(), m_id, name);
}
template <class Kind>
bool EngineSheet<Kind>::visible() const {
    return data().visible();
}
template <class Kind>
SheetVisibility EngineSheet<Kind>::visibility() const {
    return data().visibility;
}
template <class Kind>
void EngineSheet<Kind>::setVisibility(SheetVisibility visibility) {
    setSheetVisibility(owner(), m_id, visibility);
}
template <class Kind>
Color EngineSheet<Kind>::tabColor() const {
    return data().tabColor;
}
template <class Kind>
void EngineSheet<Kind>::setTabColor(const Color& color) {
    // Uses data(), so the tab of a protected sheet can still be coloured; touch is therefore
    // called here, and only for a real change.
    SheetData& s = data();
    if (s.tabColor == color) return;
    s.tabColor = color;
    owner().touch();
    owner().application().userInterface().workbooksChanged();
}
template <class Kind>
std::shared_ptr<const KeptContent> EngineSheet<Kind>::keptContent() const {
    return data().kept;
}
template <class Kind>
void EngineSheet<Kind>::setKeptContent(std::shared_ptr<const KeptContent> content) {
    data().kept = std::move(content);
}
template <class Kind>
void EngineSheet<Kind>::activate() {
    // Called only for its check: it throws for a deleted sheet before that sheet's id could become
    // the active one.
    data();
    EngineWorkbook& wb = owner();
    wb.activateSheet(m_id);
    wb.activate();
}
template <class Kind>
void EngineSheet<Kind>::remove() {
    removeSheet(owner(), m_id);
}
// Returns null once the workbook is gone, where the other methods throw.
template <class Kind>
std::shared_ptr<Workbook> EngineSheet<Kind>::workbook() const {
    return m_workbook.lock();
}

// The template's members are defined in this source file, so both forms must be instantiated here
// for other source files to link to them.
template class EngineSheet<Worksheet>;
template class EngineSheet<ChartSheet>;

// ---- worksheets ---------------------------------------------------------------------------------

xl::SheetType EngineWorksheet::type() const {
    // The type is fixed; the call is there to throw if the sheet or its workbook is gone.
    data();
    return xl::Worksheet;
}

void EngineWorksheet::protect() { data().isProtected = true; }
// Goes through data(), because writable() would refuse the very sheet that is to be unprotected.
void EngineWorksheet::unprotect() { data().isProtected = false; }
bool EngineWorksheet::isProtected() const { return data().isProtected; }

namespace {
// A date given in the other date system, as a serial number of the workbook's own.
CellValue inDateSystem(const CellValue& v, bool date1904) {
    // The 1904 system starts counting later, so the same day has a smaller serial number in it.
    // The offset is subtracted on the way into it and added on the way back, which keeps the
    // calendar day.
    if (!v.isDate() || v.isDate1904() == date1904) return v;
    return CellValue::date(v.asNumber() + (date1904 ? -kDate1904Offset : kDate1904Offset), date1904);
}
} // namespace

// Reads one cell for both value and values, so that single and bulk reads agree on what is a date.
// The caller passes book and sheet in, which saves looking them up for each cell.
CellValue EngineWorksheet::valueIn(const Book& b, const SheetData& s, int row, int column) const {
    CellValue v = b.value(s, row, column);
    // In a 1904 workbook the date is made anew with its system marked, so a caller that copies it
    // elsewhere can have it converted.
    if (v.isDate()) return b.date1904() ? CellValue::date(v.asNumber(), true) : v;
    // A number shown with a date format is a date, as the spreadsheet reports it.
    if (v.isNumber() && !s.formats.empty() && isDateFormat(s.formats.formatAt(row, column).numberFormat))
        return CellValue::date(v.asNumber(), b.date1904());
    return v;
}

CellValue EngineWorksheet::value(int row, int column) const { return valueIn(book(), data(), row, column); }

void EngineWorksheet::setValue(int row, int column, const CellValue& value) {
    // A date from a workbook with the other date system is converted first, so it still shows the
    // same day here.
    book().setValue(writable(), row, column, inDateSystem(value, book().date1904()));
}

std::vector<CellValue> EngineWorksheet::values(const CellArea& area) const {
    if (!area.isValid()) throw HostError("The range lies outside the worksheet.");
    // The result is one vector with an entry for every cell, empty ones included, so the size is
    // limited before memory is reserved.
    if (area.cellCount() > 50'000'000) throw HostError("The range is too large to read at once.");
    std::vector<CellValue> out;
    out.reserve(static_cast<size_t>(area.cellCount()));
    const Book& b = book();
    const SheetData& s = data();
    // Values come row by row: A1:B2 gives A1, B1, A2, B2.
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) out.push_back(valueIn(b, s, r, c));
    return out;
}

// Reads a column as plain doubles without making a CellValue for each cell. Empty cells give 0,
// true gives -1, text gives the number it spells, and whatever is no number gives otherwise.
std::vector<double> EngineWorksheet::numericColumn(int column, int firstRow, int lastRow, double otherwise) const {
    const CellArea area{firstRow, column, lastRow, column};
    if (!area.isValid()) throw HostError("The range lies outside the worksheet.");
    const Book& b = book();
    const SheetData& s = data();
    std::vector<double> out(static_cast<size_t>(area.rowCount()), 0.0); // empty cells read as 0
    const engine::Column* col = s.findColumn(column);
    if (!col) return out;
    const bool formatted = !s.formats.empty();
    // Rows below the last stored one are empty, and their entries already hold 0. If firstRow lies
    // beyond it, the loop does not run at all.
    const int last = std::min(lastRow, col->storedRows());
    for (int r = firstRow; r <= last; ++r) {
        // Slot 0 belongs to firstRow: with firstRow 5, row 7 goes into slot 2.
        double& x = out[static_cast<size_t>(r - firstRow)];
        // What this number means depends on the kind: the value itself, true or false, an error
        // code, or an index into the string table. It must not be used before the switch has told
        // them apart.
        const double n = col->numberAt(r);
        switch (static_cast<CellValue::Kind>(col->kindAt(r) & engine::cellbits::KindMask)) {
        case CellValue::Kind::Empty: break;
        case CellValue::Kind::Number:
            // A number shown with a date format is a date (valueIn), which reads as no number.
            x = formatted && isDateFormat(s.formats.formatAt(r, column).numberFormat) ? otherwise : n;
            break;
        case CellValue::Kind::Boolean: x = n != 0 ? -1.0 : 0.0; break;
        case CellValue::Kind::Text:
            x = parseNumericText(b.strings().text(static_cast<std::uint32_t>(n))).value_or(otherwise);
            break;
        case CellValue::Kind::Date:
        case CellValue::Kind::Error: x = otherwise; break;
        }
    }
    return out;
}

void EngineWorksheet::setValues(const CellArea& area, const std::vector<CellValue>& values) {
    const bool date1904 = book().date1904();
    auto other = [&](const CellValue& v) { return v.isDate() && v.isDate1904() != date1904; };
    // When no date needs converting, the common case, the values go to the book without a copy.
    // One date of the other system is enough to take the slower way below.
    if (std::none_of(values.begin(), values.end(), other)) {
        book().setValues(writable(), area, values);
        return;
    }
    std::vector<CellValue> converted;
    converted.reserve(values.size());
    for (const auto& v : values) converted.push_back(inDateSystem(v, date1904));
    book().setValues(writable(), area, converted);
}

void EngineWorksheet::fill(const CellArea& area, const CellValue& value) {
    book().fill(writable(), area, inDateSystem(value, book().date1904()));
}

// Gives what a user would edit in the cell: the formula, or else the constant. A number comes in
// its shortest text form, not as its number format shows it.
std::string EngineWorksheet::formula(int row, int column) const {
    SheetData& s = data();
    if (book().hasFormula(s, row, column)) return book().formulaText(s, row, column, false);
    CellValue v = book().value(s, row, column);
    if (v.isNumber()) return shortestNumberText(v.asNumber());
    return v.toDisplayText();
}

bool EngineWorksheet::hasFormula(int row, int column) const { return book().hasFormula(data(), row, column); }

std::string EngineWorksheet::fileFormula(int row, int column) const {
    // The last argument asks for the formula as files spell it, where formula() passes false for
    // the form shown to users.
    return book().formulaText(data(), row, column, true);
}

void EngineWorksheet::setFormula(int row, int column, const std::string& text) {
    try {
        book().setFormula(writable(), row, column, text);
    } catch (const FormulaSyntaxError& e) {
        // Only syntax errors are reworded for the user; an error from writable(), such as a
        // protected sheet, passes through unchanged.
        throw HostError(std::string("There's a problem with this formula: ") + e.what());
    }
}

void EngineWorksheet::keepUnreadFormula(int row, int column, const std::string& text) {
    book().keepUnreadFormula(writable(), row, column, text);
}

std::optional<CellArea> EngineWorksheet::formulaGroup(int row, int column) const {
    const FormulaGroup* g = book().groupAt(data(), row, column);
    if (!g) return std::nullopt;
    // A group lies in a single column, so the same column is both first and last.
    return CellArea{g->firstRow, g->column, g->lastRow, g->column};
}

void EngineWorksheet::setArrayFormula(const CellArea& area, const std::string& text) {
    try {
        book().setArrayFormula(writable(), area, text);
    } catch (const FormulaSyntaxError& e) {
        throw HostError(std::string("There's a problem with this formula: ") + e.what());
    }
}

std::optional<CellArea> EngineWorksheet::arrayArea(int row, int column) const {
    const ArrayBlock* block = book().arrayBlockAt(data(), row, column);
    if (!block) return std::nullopt;
    return block->area;
}

void EngineWorksheet::clearContents(const CellArea& area) { book().clearContents(writable(), area); }

void EngineWorksheet::autoFill(const CellArea& source, const CellArea& destination) {
    book().autoFill(writable(), source, destination);
}

// Moves as Ctrl with an arrow key does. If this cell and the next are filled, it runs to the end
// of the block; otherwise it jumps to the next filled cell, or to the edge of the sheet. With
// A1:A3 and A7 filled, going down leads from A1 to A3, from A3 to A7, and from A7 to the last row.
CellRef EngineWorksheet::end(const CellRef& from, xl::Direction direction) const {
    const SheetData& s = data();
    auto filled = [&](int r, int c) { return isNonEmpty(s.findColumn(c), r); };
    int r = from.row, c = from.column;
    switch (direction) {
    case xl::Down: {
        const Column* col = s.findColumn(c);
        // Below the last stored row nothing is filled, so the search ends there and does not walk
        // the whole sheet. A column without data gives 0 and leads straight to the bottom edge.
        int last = col ? col->storedRows() : 0;
        if (filled(r, c) && r < kMaxRows && filled(r + 1, c)) {
            while (r < last && filled(r + 1, c)) ++r;
            return {r, c};
        }
        for (int x = r + 1; x <= last; ++x)
            if (filled(x, c)) return {x, c};
        return {kMaxRows, c};
    }
    case xl::Up: {
        if (filled(r, c) && r > 1 && filled(r - 1, c)) {
            while (r > 1 && filled(r - 1, c)) --r;
            return {r, c};
        }
        // From row 1 the loop has nothing to look at, and the answer is row 1 again.
        for (int x = r - 1; x >= 1; --x)
            if (filled(x, c)) return {x, c};
        return {1, c};
    }
    case xl::ToRight: {
        // Columns after the last stored one are empty, so this bounds the search as the stored
        // rows do for moving down.
        int last = s.columnCount();
        if (filled(r, c) && c < kMaxColumns && filled(r, c + 1)) {
            while (c < last && filled(r, c + 1)) ++c;
            return {r, c};
        }
        for (int x = c + 1; x <= last; ++x)
            if (filled(r, x)) return {r, x};
        return {r, kMaxColumns};
    }
    case xl::ToLeft: {
        if (filled(r, c) && c > 1 && filled(r, c - 1)) {
            while (c > 1 && filled(r, c - 1)) --c;
            return {r, c};
        }
        for (int x = c - 1; x >= 1; --x)
            if (filled(r, x)) return {r, x};
        return {r, 1};
    }
    // The enum's other values name no direction to move in, so they are refused.
    default: throw HostError("End needs one of the directions up, down, left or right.");
    }
}

// The smallest rectangle around all filled cells, or nullopt for an empty sheet. Formats alone do
// not count. With B2:B5 and D1:D3 filled it grows from B2:B5 to B1:D5.
std::optional<CellArea> EngineWorksheet::usedArea() const {
    const SheetData& s = data();
    std::optional<CellArea> a;
    for (int c = 1; c <= s.columnCount(); ++c) {
        const Column* col = s.findColumn(c);
        int last = col->storedRows();
        while (last > 0 && col->kinds[last - 1] == 0) --last;
        // A column can have stored rows that are all empty; it must not widen the area.
        if (last == 0) continue;
        // This search needs no bound of its own, since the entry at last is known to be filled.
        // Rows count from 1 and the kinds array from 0, hence the - 1.
        int first = 1;
        while (col->kinds[first - 1] == 0) ++first;
        if (!a) a = CellArea{first, c, last, c};
        else {
            a->firstRow = std::min(a->firstRow, first);
            a->lastRow = std::max(a->lastRow, last);
            // Columns are visited from left to right, so the first filled one has set firstColumn
            // for good and the latest is always the last.
            a->lastColumn = c;
        }
    }
    return a;
}

// Trims each column as usedArea does but keeps the areas apart: B2:B5 and D1:D3 give two entries,
// and the empty column C gives none.
std::vector<CellArea> EngineWorksheet::usedColumnAreas() const {
    const SheetData& s = data();
    std::vector<CellArea> out;
    for (int c = 1; c <= s.columnCount(); ++c) {
        const Column* col = s.findColumn(c);
        int last = col->storedRows();
        while (last > 0 && col->kinds[last - 1] == 0) --last;
        if (last == 0) continue;
        int first = 1;
        while (col->kinds[first - 1] == 0) ++first;
        out.push_back({first, c, last, c});
    }
    return out;
}

CellFormat EngineWorksheet::format(int row, int column) const { return data().formats.formatAt(row, column); }

void EngineWorksheet::setInteriorColorIndex(const CellArea& area, xl::ColorIndex colorIndex) {
    // As in the setters that follow, writable() comes first, so a protected sheet throws before
    // anything is changed or redrawn.
    writable().formats.setInterior(area, colorIndex);
    notify(area);
}

void EngineWorksheet::setBorderLineStyle(const CellArea& area, xl::BorderEdge edge, xl::LineStyle lineStyle) {
    // The three border setters share one store function, which takes the property to change and
    // its value as a plain number; the other properties of the edge are not passed.
    writable().formats.setBorderProperty(area, edge, BorderProperty::LineStyle, xl::number(lineStyle));
    notify(area);
}

void EngineWorksheet::setBorderWeight(const CellArea& area, xl::BorderEdge edge, xl::BorderWeight weight) {
    writable().formats.setBorderProperty(area, edge, BorderProperty::Weight, xl::number(weight));
    notify(area);
}

void EngineWorksheet::setBorderColorIndex(const CellArea& area, xl::BorderEdge edge, xl::ColorIndex colorIndex) {
    writable().formats.setBorderProperty(area, edge, BorderProperty::ColorIndex, xl::number(colorIndex));
    notify(area);
}

void EngineWorksheet::setNumberFormat(const CellArea& area, const std::string& numberFormat) {
    writable().formats.setNumberFormat(area, numberFormat);
    notify(area);
}

void EngineWorksheet::setInteriorColor(const CellArea& area, const Color& color) {
    writable().formats.setInteriorColor(area, color);
    notify(area);
}

void EngineWorksheet::setFont(const CellArea& area, const FontFormat& font) {
    writable().formats.setFont(area, font);
    notify(area);
}

void EngineWorksheet::setAlignment(const CellArea& area, const CellAlignment& alignment) {
    writable().formats.setAlignment(area, alignment);
    notify(area);
}

void EngineWorksheet::setFormat(const CellArea& area, const CellFormat& format) {
    if (!area.isValid()) throw HostError("The range lies outside the worksheet.");
    // Replaces the whole format of the cells, where the setters above each change one part of it.
    writable().formats.setWhole(area, format);
    notify(area);
}

double EngineWorksheet::columnWidth(int column) const {
    LineFormat f = data().columns.at(column);
    if (f.hidden) return 0;
    // A stored size of 0 stands for the default width, so it is translated here and does not reach
    // the caller as 0, which means hidden.
    return f.size > 0 ? f.size : kDefaultColumnWidth;
}

std::vector<std::pair<int, double>> EngineWorksheet::columnWidths() const {
    std::vector<std::pair<int, double>> out;
    for (const LineRun& run : data().columns.runs()) {
        // Lists only columns that differ from the default. A run over columns 3 to 5 with width 12
        // gives three pairs, one for each column, and hidden columns are given with 0.
        if (!run.format.hidden && run.format.size <= 0) continue;
        for (int c = run.first; c <= run.last; ++c) out.emplace_back(c, run.format.hidden ? 0.0 : run.format.size);
    }
    return out;
}

void EngineWorksheet::setColumnWidth(int column, double width) {
    if (width < 0 || width > 255) throw HostError("A column width must lie between 0 and 255 characters.");
    SheetData& s = writable();
    LineFormat f = s.columns.at(column);
    // A width of 0 hides the column, as the spreadsheet does it; a width given shows it again.
    f.hidden = width == 0;
    // The default width is stored as 0, so such a column counts as having no width of its own.
    // When the column is hidden the old size is left in place.
    if (width > 0) f.size = width == kDefaultColumnWidth ? 0 : width;
    s.columns.set(column, column, f);
    notify(CellArea::wholeColumns(column, column));
}

void EngineWorksheet::autoFitColumns(int firstColumn, int lastColumn) {
    SheetData& s = writable();
    const Book& b = book();
    // Columns beyond the stored ones hold nothing to measure, so a request for the whole sheet
    // costs no more than its filled part.
    int last = std::min(lastColumn, s.columnCount());
    for (int c = std::max(1, firstColumn); c <= last; ++c) {
        const Column* col = s.findColumn(c);
        size_t widest = 0;
        for (int r = 1; r <= col->storedRows(); ++r) {
            std::uint8_t k = col->kinds[r - 1];
            if ((k & cellbits::KindMask) == 0) continue;
            widest = std::max(widest, displayLength(b, k, col->numbers[r - 1]));
        }
        // An empty column keeps its width; otherwise the widest entry plus a margin. Widths count in
        // digit widths, and letters average a little narrower than digits.
        if (widest == 0) continue;
        LineFormat f = s.columns.at(c);
        // Ten characters give 10 * 0.95 + 1.5 = 11. Three hundred would give 286.5 and are cut to
        // 255, the widest that setColumnWidth allows too. The hidden flag in f is kept, so fitting
        // does not show a hidden column.
        f.size = std::min(255.0, static_cast<double>(widest) * 0.95 + 1.5);
        s.columns.set(c, c, f);
    }
    if (last >= firstColumn) notify(CellArea::wholeColumns(std::max(1, firstColumn), last));
}

std::vector<CellArea> EngineWorksheet::formatAreas() const { return data().formats.areas(); }

namespace {
// Checks rows and columns alike; limit and rows say which is meant. It runs before writable(), so
// bad input leaves both the sheet and the saved flag untouched.
void checkLines(int first, int last, int limit, const LineFormat& f, bool rows) {
    if (first < 1 || last > limit || first > last) throw HostError("The range lies outside the worksheet.");
    if (f.size < 0 || f.size > (rows ? 409 : 255))
        throw HostError(rows ? "A row height must lie between 0 and 409 points."
                             : "A column width must lie between 0 and 255 characters.");
    if (f.outlineLevel < 0 || f.outlineLevel > 7) throw HostError("An outline level must lie between 0 and 7.");
}

// True if the areas share at least one cell, as the ends are inclusive: A1:B2 and B2:C3 overlap in
// B2, while A1:B2 and C1:D2 do not.
bool overlaps(const CellArea& a, const CellArea& b) {
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn &&
           b.firstColumn <= a.lastColumn;
}
} // namespace

LineFormat EngineWorksheet::rowFormat(int row) const { return data().rows.at(row); }

void EngineWorksheet::setRowFormat(int firstRow, int lastRow, const LineFormat& format) {
    checkLines(firstRow, lastRow, kMaxRows, format, true);
    // Must be worked out before the new format is set, which overwrites the old hidden state. It
    // is true when rows are being hidden or when some were hidden before.
    const bool hiddenChanges = format.hidden || data().rows.anyHidden(firstRow, lastRow);
    writable().rows.set(firstRow, lastRow, format);
    // The book is told because hiding or showing rows can matter beyond their look; a mere change
    // of height does not go this way.
    if (hiddenChanges) book().rowsHiddenOrShown(writable(), firstRow, lastRow);
    notify(CellArea::wholeRows(firstRow, lastRow));
}

std::vector<LineRun> EngineWorksheet::rowRuns() const { return data().rows.runs(); }

LineFormat EngineWorksheet::columnFormat(int column) const { return data().columns.at(column); }

void EngineWorksheet::setColumnFormat(int firstColumn, int lastColumn, const LineFormat& format) {
    checkLines(firstColumn, lastColumn, kMaxColumns, format, false);
    writable().columns.set(firstColumn, lastColumn, format);
    notify(CellArea::wholeColumns(firstColumn, lastColumn));
}

std::vector<LineRun> EngineWorksheet::columnRuns() const { return data().columns.runs(); }

std::vector<CellArea> EngineWorksheet::mergedAreas() const { return data().merges; }

// Keeps the rule that merged areas on a sheet never overlap. A single cell is not a merge, and
// merging the same area again does nothing; an area that only partly meets another is refused.
void EngineWorksheet::merge(const CellArea& area) {
    if (!area.isValid()) throw HostError("The range lies outside the worksheet.");
    if (area.cellCount() < 2) return;
    SheetData& s = writable();
    for (const auto& m : s.merges)
        if (overlaps(m, area)) {
            if (m == area) return;
            throw HostError("Cannot merge " + areaAddress(area, false) + ": it overlaps the merged cells " +
                            areaAddress(m, false) + ".");
        }
    s.merges.push_back(area);
    notify(area);
}

void EngineWorksheet::unmerge(const CellArea& area) {
    SheetData& s = writable();
    // Touching a merge anywhere dissolves all of it: unmerging B2 alone also removes a merge over
    // A1:C3.
    auto gone = std::remove_if(s.merges.begin(), s.merges.end(), [&](const CellArea& m) { return overlaps(m, area); });
    if (gone == s.merges.end()) return;
    s.merges.erase(gone, s.merges.end());
    notify(area);
}

std::vector<CellNote> EngineWorksheet::notes() const {
    std::vector<CellNote> out;
    for (const auto& [cell, note] : data().notes) out.push_back(note);
    return out;
}

void EngineWorksheet::setNote(const CellNote& note) {
    if (!CellArea::cell(note.cell.row, note.cell.column).isValid()) throw HostError("The cell lies outside the worksheet.");
    // A cell has at most one note, so a note already there is replaced.
    writable().notes[{note.cell.row, note.cell.column}] = note;
    notify(CellArea::cell(note.cell.row, note.cell.column));
}

void EngineWorksheet::removeNote(int row, int column) {
    // erase returns how many notes it removed, so a cell without one causes no redraw.
    if (writable().notes.erase({row, column})) notify(CellArea::cell(row, column));
}

std::vector<Hyperlink> EngineWorksheet::hyperlinks() const { return data().hyperlinks; }

void EngineWorksheet::addHyperlink(const Hyperlink& link) {
    if (!link.area.isValid()) throw HostError("The range lies outside the worksheet.");
    // Links are simply added to the list; one that already covers the same cells stays.
    writable().hyperlinks.push_back(link);
    notify(link.area);
}

void EngineWorksheet::removeHyperlinks(const CellArea& area) {
    SheetData& s = writable();
    auto gone = std::remove_if(s.hyperlinks.begin(), s.hyperlinks.end(),
                               [&](const Hyperlink& h) { return overlaps(h.area, area); });
    s.hyperlinks.erase(gone, s.hyperlinks.end());
    notify(area);
}

FrozenPanes EngineWorksheet::frozenPanes() const { return data().frozen; }

void EngineWorksheet::setFrozenPanes(const FrozenPanes& panes) {
    // The frozen rows and columns must be fewer than the sheet has, so that at least one is left
    // to scroll.
    if (panes.rows < 0 || panes.columns < 0 || panes.rows >= kMaxRows || panes.columns >= kMaxColumns ||
        panes.topRow < 0 || panes.leftColumn < 0 || panes.topRow > kMaxRows || panes.leftColumn > kMaxColumns)
        throw HostError("The panes cannot be frozen there.");
    // Panes belong to the view, so protection does not stop the change; the saved flag is cleared
    // by hand, and only if something differs.
    SheetData& s = data();
    if (s.frozen == panes) return;
    s.frozen = panes;
    owner().touch();
    notify(CellArea{1, 1, kMaxRows, kMaxColumns});
}

PrintSetup EngineWorksheet::printSetup() const { return data().print; }

void EngineWorksheet::setPrintSetup(const PrintSetup& setup) {
    // All areas are checked before anything is stored, so one bad area leaves the old setup
    // complete. Nothing is redrawn, as the cells look the same.
    for (const auto& a : setup.area)
        if (!a.isValid()) throw HostError("The print area lies outside the worksheet.");
    SheetData& s = data();
    if (s.print == setup) return;
    s.print = setup;
    owner().touch();
}

namespace {

// Shapes and embedded charts are kept alike: a list on the sheet, in the order they were added, and any
// change to one repaints the whole sheet (they float over it).
constexpr CellArea kWholeSheet{1, 1, kMaxRows, kMaxColumns};

// Returns the position of the new drawing, counted from 0, which is the index that setShape and
// setChartObject take.
template <class Drawing>
int appended(std::vector<Drawing>& list, const Drawing& drawing) {
    list.push_back(drawing);
    return static_cast<int>(list.size()) - 1;
}

// Replaces one entry in place, so the other drawings keep their indexes. The caller passes the
// message to throw for an index outside the list.
template <class Drawing>
void replaced(std::vector<Drawing>& list, int index, const Drawing& drawing, const char* missing) {
    if (index < 0 || index >= static_cast<int>(list.size())) throw HostError(missing);
    list[static_cast<size_t>(index)] = drawing;
}

} // namespace

int EngineWorksheet::addShape(const Shape& shape) {
    // The sheet is redrawn only after the list has changed, so that the redraw finds the new
    // shape.
    const int index = appended(writable().shapes, shape);
    notify(kWholeSheet);
    return index;
}

std::vector<Shape> EngineWorksheet::shapes() const { return data().shapes; }

void EngineWorksheet::setShape(int index, const Shape& shape) {
    replaced(writable().shapes, index, shape, "There is no such shape on the sheet.");
    notify(kWholeSheet);
}

int EngineWorksheet::addChartObject(const Chart& chart) {
    const int index = appended(writable().charts, chart);
    notify(kWholeSheet);
    return index;
}

std::vector<Chart> EngineWorksheet::chartObjects() const { return data().charts; }

void EngineWorksheet::setChartObject(int index, const Chart& chart) {
    replaced(writable().charts, index, chart, "There is no such chart on the sheet.");
    notify(kWholeSheet);
}

// ---- chart sheets ------------------------------------------------------------------------------

xl::SheetType EngineChartSheet::type() const { return xl::Chart; }
// Answers false for a deleted chart sheet instead of throwing, as the shared version would. A
// closed workbook still throws, through owner().
bool EngineChartSheet::visible() const {
    SheetData* s = owner().book().sheetById(m_id);
    return s && s->visible();
}

} // namespace vello::engine
