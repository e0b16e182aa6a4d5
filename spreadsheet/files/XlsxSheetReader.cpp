// Reading one xlsx worksheet part.
#include "spreadsheet/files/XlsxSheetReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/PartSchema.h"
#include "spreadsheet/files/WorkbookPartReader.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/SerialDate.h"
#include "spreadsheet/files/SharedStrings.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsxStyles.h"
#include "spreadsheet/files/XmlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vello::files {

namespace {
bool toInt(std::string_view text, long long& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Reads "B3" into row and column; false for text that is no cell within the sheet. (Every cell of a
// sheet has one, so the letters are read here rather than through the general address parser.)
bool parseCellRef(std::string_view ref, int& row, int& column) {
    size_t i = 0;
    int c = 0;
    for (; i < ref.size() && i <= 3; ++i) {
        char ch = ref[i];
        if (ch >= 'A' && ch <= 'Z') c = c * 26 + (ch - 'A' + 1);
        else if (ch >= 'a' && ch <= 'z') c = c * 26 + (ch - 'a' + 1);
        else break;
    }
    if (i == 0 || i > 3 || c > kMaxColumns) return false;
    long long r = 0;
    if (!toInt(ref.substr(i), r) || r < 1 || r > kMaxRows) return false;
    row = static_cast<int>(r);
    column = c;
    return true;
}

bool isTrue(std::string_view v) { return v == "1" || v == "true"; }

// The width of a column without a width of its own, in characters of the standard font.
constexpr double kStandardColumnWidth = 8.43;

// A cell's number as the file writes it: a decimal read exactly (from_chars rounds as strtod does);
// anything else strtod takes whole (a sign, blanks before it, hexadecimal) read as strtod reads it.
// NaN and infinity are read too; the caller makes them #NUM!.
bool readNumber(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return true;
    const std::string copy(text);
    char* stop = nullptr;
    out = std::strtod(copy.c_str(), &stop);
    return stop != copy.c_str() && *stop == '\0';
}
} // namespace

XlsxSheetReader::XlsxSheetReader(Worksheet& sheet, const XlsxStyles& styles, const SharedStrings& strings,
                                 WorkbookBuilder& builder, bool date1904, KeptSheet& kept, const SheetLinks& links)
    : m_sheet(sheet), m_kept(kept), m_links(links), m_sheetName(sheet.name()), m_styles(styles), m_strings(strings),
      m_builder(builder), m_date1904(date1904) {}

void XlsxSheetReader::reachColumn(int column) {
    // Grown to the widest column seen, so that a workbook of many small sheets does not pay for
    // 16,384 columns per sheet.
    if (static_cast<size_t>(column) >= m_valueRuns.size()) {
        m_valueRuns.resize(static_cast<size_t>(column) + 1);
        m_styleRuns.resize(static_cast<size_t>(column) + 1);
        m_columnStyles.resize(static_cast<size_t>(column) + 1, 0);
    }
}

void XlsxSheetReader::queueValue(int row, int column, CellValue value) {
    reachColumn(column);
    ValueRun& run = m_valueRuns[static_cast<size_t>(column)];
    if (!run.values.empty() && run.firstRow + static_cast<int>(run.values.size()) != row) flushValues(column);
    if (run.values.empty()) {
        run.firstRow = row;
        m_columnsWithValues.push_back(column);
    }
    run.values.push_back(std::move(value));
    if (++m_queuedValues >= static_cast<size_t>(kRowChunk) * 16) flushAllValues();
}

void XlsxSheetReader::flushValues(int column) {
    ValueRun& run = m_valueRuns[static_cast<size_t>(column)];
    if (run.values.empty()) return;
    const int last = run.firstRow + static_cast<int>(run.values.size()) - 1;
    if (run.values.size() == 1) m_sheet.setValue(run.firstRow, column, run.values.front());
    else m_sheet.setValues({run.firstRow, column, last, column}, run.values);
    m_queuedValues -= run.values.size();
    run.values.clear();
}

void XlsxSheetReader::flushAllValues() {
    for (int c : m_columnsWithValues) flushValues(c);
    m_columnsWithValues.clear();
}

void XlsxSheetReader::fail(const std::string& problem) const {
    throw openError(m_builder.path(), "its sheet \"" + m_sheetName + "\" " + problem);
}

void XlsxSheetReader::startElement(std::string_view name, const XmlAttributes& a) {
    ++m_depth;
    if (m_inSheetData) {
        if (name == "row") {
            startRow(a);
        } else if (name == "c") {
            startCell(a);
        } else if (name == "v") {
            m_collect = Collect::Value;
        } else if (name == "f") {
            beginFormula(a.value("t"), a.value("ref"), a.value("si"));
            m_collect = Collect::Formula;
        } else if (name == "rPh") {
            m_inPhonetic = true;
        } else if (name == "t" && !m_inPhonetic) {
            m_collect = Collect::Inline;
        }
        return;
    }
    if (m_keptDepth) return;
    if (m_depth == 1) {
        m_kept.rootAttributes = attributesText(a);
    } else if (m_depth == 2) {
        startSheetChild(name, a);
    } else {
        startNested(name, a);
    }
}

void XlsxSheetReader::keepElement(int order) {
    m_keptDepth = m_depth;
    m_kept.elements.push_back({order, {}});
    capture = &m_kept.elements.back().xml;
}

void XlsxSheetReader::startSheetChild(std::string_view name, const XmlAttributes& a) {
    m_parent = std::string(name);
    int order = childOrder(PartKind::Worksheet, name);
    if (order >= 0) m_lastOrder = order;
    if (name == "sheetData") {
        m_inSheetData = true;
    } else if (name == "sheetPr") {
        m_kept.sheetPrAttributes = attributesText(a);
    } else if (name == "sheetFormatPr") {
        m_kept.sheetFormatPrAttributes = attributesText(a, {"outlineLevelRow", "outlineLevelCol"});
    } else if (name == "dimension" || name == "sheetViews" || name == "cols" || name == "mergeCells" ||
               name == "hyperlinks") {
        // Read below, or written anew from what the sheet holds.
    } else if ((name == "drawing" || name == "legacyDrawing") && m_links.modelledIds.count(std::string(a.value("id")))) {
        // VELLO writes this drawing anew from the shapes or notes it read.
    } else {
        if (name == "drawing") m_kept.drawingId = a.value("id");
        if (name == "legacyDrawing") m_kept.legacyDrawingId = a.value("id");
        keepElement(m_lastOrder);
    }
}

void XlsxSheetReader::startNested(std::string_view name, const XmlAttributes& a) {
    if (m_parent == "sheetPr" && m_depth == 3) {
        if (name == "tabColor") {
            m_sheet.setTabColor(m_styles.color(a));
        } else {
            m_keptDepth = m_depth;
            capture = &m_kept.sheetPrChildren;
        }
    } else if (m_parent == "sheetViews") {
        if (m_depth == 3 && name == "sheetView") {
            m_inFirstView = m_firstView;
            m_firstView = false;
            if (m_inFirstView) m_kept.sheetViewAttributes = attributesText(a, {"tabSelected"});
        } else if (m_depth == 4 && m_inFirstView && name == "pane") {
            auto state = a.value("state");
            if (state == "frozen" || state == "frozenSplit") {
                long long rows = 0, columns = 0;
                double x = std::strtod(std::string(a.value("xSplit")).c_str(), nullptr);
                double y = std::strtod(std::string(a.value("ySplit")).c_str(), nullptr);
                rows = static_cast<long long>(y), columns = static_cast<long long>(x);
                if (rows >= 0 && rows < kMaxRows && columns >= 0 && columns < kMaxColumns) {
                    FrozenPanes panes{static_cast<int>(rows), static_cast<int>(columns)};
                    // The pane's top-left cell is where its scrolling part stood when the file was saved.
                    if (auto start = parseAreaAddress(a.value("topLeftCell")); start && start->isValid()) {
                        if (panes.rows > 0 && start->firstRow > panes.rows + 1) panes.topRow = start->firstRow;
                        if (panes.columns > 0 && start->firstColumn > panes.columns + 1)
                            panes.leftColumn = start->firstColumn;
                    }
                    m_kept.frozenAsRead = panes;
                    m_sheet.setFrozenPanes(panes);
                }
            }
            m_keptDepth = m_depth;
            capture = &m_kept.sheetViewPane;
        } else if (m_depth == 4 && m_inFirstView) {
            m_keptDepth = m_depth;
            capture = &m_kept.sheetViewSelections;
        }
    } else if (m_parent == "cols" && name == "col") {
        readColumn(a);
    } else if (m_parent == "mergeCells" && name == "mergeCell") {
        auto area = parseAreaAddress(a.value("ref"));
        if (!area || !area->isValid()) return;
        try {
            m_sheet.merge(*area);
        } catch (const HostError&) {
            m_builder.notice("The merged cells " + std::string(a.value("ref")) + " on sheet \"" + m_sheetName +
                             "\" overlap others and were left unmerged.");
        }
    } else if (m_parent == "hyperlinks" && name == "hyperlink") {
        auto area = parseAreaAddress(a.value("ref"));
        if (!area || !area->isValid()) return;
        Hyperlink link;
        link.area = *area;
        if (auto id = a.value("id"); !id.empty())
            if (auto it = m_links.hyperlinkTargets.find(std::string(id)); it != m_links.hyperlinkTargets.end())
                link.address = it->second;
        link.subAddress = a.value("location");
        link.screenTip = a.value("tooltip");
        link.display = a.value("display");
        if (!link.address.empty() || !link.subAddress.empty()) m_sheet.addHyperlink(link);
    }
}

void XlsxSheetReader::readColumn(const XmlAttributes& a) {
    long long first = 0, last = 0;
    if (!toInt(a.value("min"), first) || !toInt(a.value("max"), last)) return;
    first = std::max(1LL, first);
    last = std::min(static_cast<long long>(kMaxColumns), last);
    if (first > last) return;
    LineFormat f;
    double width = std::strtod(std::string(a.value("width")).c_str(), nullptr);
    // The file counts the cell padding of the standard font (5 of 7 pixels) in its widths.
    // Wider than a column may be (some programs write such widths) is read as the widest column.
    // Some programs give widths without the custom flag: a width other than the standard one counts.
    if (width > 0) {
        const double characters = std::clamp(std::round((width * 7 - 5) / 7 * 100) / 100, 0.0, 255.0);
        if (isTrue(a.value("customWidth")) || characters != kStandardColumnWidth) f.size = characters;
    }
    f.hidden = isTrue(a.value("hidden"));
    long long level = 0;
    if (toInt(a.value("outlineLevel"), level)) f.outlineLevel = static_cast<int>(std::clamp(level, 0LL, 7LL));
    f.collapsed = isTrue(a.value("collapsed"));
    if (!f.isDefault()) m_sheet.setColumnFormat(static_cast<int>(first), static_cast<int>(last), f);
    long long style = 0;
    if (toInt(a.value("style"), style) && style > 0 && style < (1 << 30) && !m_styles.isPlain(static_cast<int>(style))) {
        m_sheet.setFormat(CellArea::wholeColumns(static_cast<int>(first), static_cast<int>(last)),
                          m_styles.format(static_cast<int>(style)));
        reachColumn(static_cast<int>(last));
        for (long long c = first; c <= last; ++c) m_columnStyles[static_cast<size_t>(c)] = static_cast<int>(style);
    }
}

void XlsxSheetReader::startRow(const XmlAttributes& a) {
    long long r = m_row + 1;
    if (auto v = a.value("r"); !v.empty() && (!toInt(v, r) || r < 1)) fail("has a row with an unreadable number");
    if (r > kMaxRows) fail("has cells beyond the last row (1,048,576)");
    m_row = static_cast<int>(r);
    m_nextColumn = 1;
    LineFormat f;
    if (isTrue(a.value("customHeight"))) {
        double height = std::strtod(std::string(a.value("ht")).c_str(), nullptr);
        if (height >= 0 && height <= 409.5) f.size = height;
    }
    f.hidden = isTrue(a.value("hidden"));
    long long level = 0;
    if (toInt(a.value("outlineLevel"), level)) f.outlineLevel = static_cast<int>(std::clamp(level, 0LL, 7LL));
    f.collapsed = isTrue(a.value("collapsed"));
    if (!f.isDefault()) m_sheet.setRowFormat(m_row, m_row, f);
    long long style = 0;
    m_rowStyled = isTrue(a.value("customFormat")) && toInt(a.value("s"), style) && style > 0 && style < (1 << 30) &&
                  !m_styles.isPlain(static_cast<int>(style));
    if (m_rowStyled) m_sheet.setFormat(CellArea::wholeRows(m_row, m_row), m_styles.format(static_cast<int>(style)));
}

void XlsxSheetReader::startCell(const XmlAttributes& a) {
    beginCell(a.value("t"), a.value("s"), a.value("r"), a.value("cm"));
}

void XlsxSheetReader::beginFormula(std::string_view type, std::string_view ref, std::string_view shared) {
    m_hasFormula = true;
    m_formulaType = type;
    m_formulaRef = ref;
    m_sharedIndex = sharedIndex(shared);
}

int XlsxSheetReader::sharedIndex(std::string_view shared) {
    long long si = -1;
    return toInt(shared, si) && si >= 0 && si < (1 << 30) ? static_cast<int>(si) : -1;
}

void XlsxSheetReader::scannedCell(const ScannedCell& cell) {
    // What the element events of the cell do, in one call, reading the texts where the scanner has
    // them rather than copying them.
    if (!m_inSheetData) return;
    placeCell(cell.style, cell.ref);
    if (cell.formula.size() > kMaxTextNodeBytes || cell.value.size() > kMaxTextNodeBytes)
        fail("has a cell text longer than a cell can hold");
    m_hasFormula = cell.hasFormula;
    m_sharedIndex = cell.hasFormula ? sharedIndex(cell.formulaShared) : -1;
    endCell({cell.type, cell.value, cell.formula, cell.formulaType, cell.formulaRef, cell.cellMetadata});
}

void XlsxSheetReader::beginCell(std::string_view type, std::string_view style, std::string_view ref,
                                std::string_view cellMetadata) {
    m_type = type;
    m_cellMetadata = cellMetadata;
    m_value.clear();
    m_formula.clear();
    m_formulaType.clear();
    m_formulaRef.clear();
    m_sharedIndex = -1;
    m_hasFormula = false;
    placeCell(style, ref);
}

void XlsxSheetReader::placeCell(std::string_view style, std::string_view ref) {
    long long s = 0;
    m_cellStyle = toInt(style, s) && s >= 0 && s < (1 << 30) ? static_cast<int>(s) : 0;
    if (!ref.empty()) {
        if (!parseCellRef(ref, m_cellRow, m_cellColumn))
            fail("has a cell \"" + std::string(ref) + "\" beyond the last row (1,048,576) or column (XFD)");
        if (m_row == 0) m_row = m_cellRow;
    } else {
        if (m_nextColumn > kMaxColumns) fail("has cells beyond the last column (XFD)");
        m_cellRow = std::max(m_row, 1);
        m_cellColumn = m_nextColumn;
    }
    m_nextColumn = m_cellColumn + 1;
}

void XlsxSheetReader::characters(std::string_view text) {
    std::string* target = m_collect == Collect::Value    ? &m_value
                          : m_collect == Collect::Formula ? &m_formula
                          : m_collect == Collect::Inline  ? &m_value
                                                          : nullptr;
    if (!target) return;
    if (target->size() + text.size() > kMaxTextNodeBytes) fail("has a cell text longer than a cell can hold");
    target->append(text);
}

void XlsxSheetReader::endElement(std::string_view name) {
    const int depth = m_depth--;
    if (m_keptDepth == depth) {
        m_keptDepth = 0;
        capture = nullptr;
    }
    if (depth == 3 && name == "sheetView") m_inFirstView = false;
    if (!m_inSheetData) return;
    if (name == "v" || name == "f" || name == "t") {
        m_collect = Collect::None;
    } else if (name == "rPh") {
        m_inPhonetic = false;
    } else if (name == "c") {
        endCell({m_type, m_value, m_formula, m_formulaType, m_formulaRef, m_cellMetadata});
    } else if (name == "sheetData") {
        m_inSheetData = false;
    }
}

void XlsxSheetReader::endCell(const CellTexts& cell) {
    const int row = m_cellRow, column = m_cellColumn;
    noteStyle(row, column, m_cellStyle);
    for (const auto& area : m_arrays)
        if (area.contains(row, column) && !(area.firstRow == row && area.firstColumn == column)) return;

    if (!m_hasFormula || (cell.formula.empty() && cell.formulaType != "shared")) {
        enterValue(cell.type, cell.value);
        return;
    }
    if (cell.formulaType == "shared" && m_sharedIndex >= 0) {
        if (m_sharedIndex != m_lastSharedIndex || !m_lastShared) {
            m_lastShared = &m_shared[m_sharedIndex]; // map nodes stay put
            m_lastSharedIndex = m_sharedIndex;
        }
        SharedGroup& g = *m_lastShared;
        if (!cell.formula.empty() && !g.hasMaster) {
            std::string text(cell.formula);
            g.hasMaster = true;
            g.row = row, g.column = column, g.text = text;
            g.masterOk = m_builder.enterFormula(m_sheet, row, column, text);
        }
        auto& runs = g.runs[column];
        if (!runs.empty() && runs.back().second == row - 1) runs.back().second = row;
        else runs.emplace_back(row, row);
        return;
    }
    std::string text(cell.formula);
    if (cell.formulaType == "array") {
        auto area = parseAreaAddress(cell.formulaRef);
        if (!area || area->firstRow != row || area->firstColumn != column) area = CellArea::cell(row, column);
        if (area->cellCount() > 1) m_arrays.push_back(*area);
        m_builder.enterArrayFormula(m_sheet, *area, text);
        // The mark of a dynamic array (its entry in the cell-metadata part, which is kept) goes back
        // on the formula's cell when it is saved.
        if (!cell.cellMetadata.empty()) m_kept.arrayCellMetadata[{row, column}] = std::string(cell.cellMetadata);
        return;
    } else if (cell.formulaType == "dataTable") {
        m_builder.notice("The data table at " + cellLabel(m_sheetName, row, column) + " was kept as values.");
        enterValue(cell.type, cell.value);
        return;
    }
    m_builder.enterFormula(m_sheet, row, column, text);
}

void XlsxSheetReader::enterValue(std::string_view type, std::string_view text) {
    const int row = m_cellRow, column = m_cellColumn;
    CellValue value;
    if (type == "s") {
        long long index = -1;
        const std::string* shared = toInt(text, index) ? m_strings.text(index) : nullptr;
        if (!shared) fail("refers to a shared text that the file does not contain");
        value = CellValue::text(*shared);
    } else if (type == "inlineStr" || type == "str") {
        value = CellValue::text(decodeXlsxEscapes(text));
    } else if (type == "b") {
        value = CellValue::boolean(isTrue(text));
    } else if (type == "e") {
        auto code = parseErrorText(text);
        value = code ? CellValue::error(*code) : CellValue::text(std::string(text));
    } else if (type == "d") {
        auto serial = isoDateToSerial(text);
        if (!serial) fail("has an unreadable date \"" + std::string(text) + "\" at " + cellAddress(row, column, false));
        value = CellValue::date(*serial);
        if (m_styles.isPlain(m_cellStyle)) m_sheet.setNumberFormat(CellArea::cell(row, column), "yyyy-mm-dd");
    } else {
        if (text.empty()) return;
        double v = 0;
        if (!readNumber(text, v))
            fail("has an unreadable number \"" + std::string(text) + "\" at " + cellAddress(row, column, false));
        if (!std::isfinite(v)) value = CellValue::error(ErrorCode::Num);
        else value = m_styles.isDate(m_cellStyle) ? CellValue::date(v, m_date1904) : CellValue::number(v);
    }
    queueValue(row, column, std::move(value));
}

void XlsxSheetReader::noteStyle(int row, int column, int style) {
    reachColumn(column);
    StyleRun& run = m_styleRuns[static_cast<size_t>(column)];
    if (run.style == style && run.lastRow == row - 1) {
        run.lastRow = row;
        return;
    }
    flushStyle(column);
    const int columnStyle = m_columnStyles[static_cast<size_t>(column)];
    // A cell with its column's style says nothing new; outside a formatted row it leaves the column's
    // format whole, so that it is written back as one column format. A cell of the plain style in a
    // formatted row or column is plain all the same.
    if (!m_rowStyled && (columnStyle ? style == columnStyle : m_styles.isPlain(style))) return;
    run = {style, row, row};
}

void XlsxSheetReader::flushStyle(int column) {
    StyleRun& run = m_styleRuns[static_cast<size_t>(column)];
    if (run.style >= 0) m_sheet.setFormat({run.firstRow, column, run.lastRow, column}, m_styles.format(run.style));
    run = {};
}

void XlsxSheetReader::finish() {
    flushAllValues();
    for (int c = 1; c < static_cast<int>(m_styleRuns.size()); ++c) flushStyle(c);
    for (auto& [si, g] : m_shared) {
        if (!g.hasMaster) {
            m_builder.notice("A shared formula on sheet \"" + m_sheetName +
                             "\" has no cell that holds its text; its cells were left empty.");
            continue;
        }
        if (!g.masterOk) continue;
        for (auto& [column, runs] : g.runs) {
            for (auto [first, last] : runs) {
                if (column == g.column && first <= g.row && g.row <= last) {
                    if (first < g.row) {
                        // Cells above the master: enter their own shifted copy first.
                        std::string t = shiftReferences(g.text, first - g.row, 0);
                        if (m_builder.enterFormula(m_sheet, first, column, t) && g.row - 1 > first)
                            m_builder.autoFill(m_sheet, CellArea::cell(first, column), {first, column, g.row - 1, column});
                    }
                    if (last > g.row)
                        m_builder.autoFill(m_sheet, CellArea::cell(g.row, column), {g.row, column, last, column});
                    continue;
                }
                std::string t = shiftReferences(g.text, first - g.row, column - g.column);
                if (m_builder.enterFormula(m_sheet, first, column, t) && last > first)
                    m_builder.autoFill(m_sheet, CellArea::cell(first, column), {first, column, last, column});
            }
        }
    }
}

} // namespace vello::files
