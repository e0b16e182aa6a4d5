// Reading ods packages.
#include "spreadsheet/files/OdsReader.h"

#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/OdsNumberStyles.h"
#include "spreadsheet/files/OdsSettings.h"
#include "spreadsheet/files/OdsStyles.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/SerialDate.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/ZipArchive.h"

#include "core/DocumentProperties.h"
#include "core/HostError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vello::files {

namespace {

long long repeatOf(const XmlAttributes& a, std::string_view name) {
    long long v = 1;
    auto text = a.value(name);
    if (text.empty()) return 1;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && v >= 1 ? v : 1;
}

// styles.xml: every data style, and the named cell styles of office:styles.
class NamedStylesHandler : public XmlHandler {
public:
    NamedStylesHandler(OdsNumberStyles& numbers, OdsStyles& named) : m_numbers(numbers), m_named(named) {}
    void startElement(std::string_view name, const XmlAttributes& a) override {
        m_numbers.startElement(name, a);
        if (name == "styles" && m_depth == 1) m_inStyles = true;
        else if (m_inStyles) m_named.startElement(name, a);
        ++m_depth;
    }
    void endElement(std::string_view name) override {
        --m_depth;
        m_numbers.endElement(name);
        if (name == "styles" && m_depth == 1) m_inStyles = false;
        else if (m_inStyles) m_named.endElement(name);
    }
    void characters(std::string_view text) override { m_numbers.characters(text); }

private:
    OdsNumberStyles& m_numbers;
    OdsStyles& m_named;
    int m_depth = 0;
    bool m_inStyles = false;
};

// The sheet names, and from the automatic styles which sheets are hidden and their tab colours, and
// the styles of cells, rows and columns; the named ranges and expressions.
class SheetNamesHandler : public XmlHandler {
public:
    struct TableStyle {
        bool hidden = false;
        std::string tabColor;
    };
    std::vector<SheetEntry> entries;
    std::vector<std::string> styleNames;
    std::map<std::string, TableStyle> tableStyles;
    OdsStyles styles;
    OdsNumberStyles& numberStyles; // with those of styles.xml, read first

    explicit SheetNamesHandler(OdsNumberStyles& numbers) : numberStyles(numbers) {}
    std::vector<NameDefinition> definedNames;
    std::vector<int> definedNameEntries; // the entry of the sheet a name belongs to, or -1
    std::vector<bool> tableIsSheet;      // per table of the file: a sheet, or a linked file's cached copy
    int externalTables = 0;
    bool date1904 = false;               // the null date is 1904-01-01

    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "automatic-styles") m_inAutomaticStyles = true;
        else if (m_inAutomaticStyles) styles.startElement(name, a), numberStyles.startElement(name, a);
        if (name == "style" && a.value("family") == "table") {
            m_style = &tableStyles[std::string(a.value("name"))];
        } else if (name == "table-properties" && m_style) {
            m_style->hidden = a.value("display") == "false";
            m_style->tabColor = a.value("tab-color");
        } else if (name == "null-date" && m_depth == 0) {
            date1904 = a.value("date-value").substr(0, 10) == "1904-01-01";
        } else if (name == "table" && ++m_depth == 1) {
            // The cached copy of another file's sheet (LibreOffice names it "'file:///x.ods'#Sheet1") is
            // no sheet of this workbook: the formulas that refer to it hold its values.
            const std::string tableName(a.value("name"));
            const bool external = tableName.size() > 2 && tableName.front() == '\'' && tableName.find("'#") != std::string::npos;
            tableIsSheet.push_back(!external);
            if (external) {
                ++externalTables;
                return;
            }
            entries.push_back({tableName, false});
            styleNames.emplace_back(a.value("style-name"));
        } else if (name == "table") {
            ++m_depth; // a table inside a chart or a shape is no sheet
        } else if ((name == "named-range" || name == "named-expression") && m_depth <= 1 &&
                   !(m_depth == 1 && !tableIsSheet.back())) {
            NameDefinition d;
            d.name = std::string(a.value("name"));
            // A range is written as a bare address, an expression as a formula.
            d.refersTo = name == "named-range" ? "=" + translateOpenFormula("[" + std::string(a.value("cell-range-address")) + "]")
                                               : "=" + translateOpenFormula(a.value("expression"));
            definedNames.push_back(std::move(d));
            // Inside a table: that sheet's own name.
            definedNameEntries.push_back(m_depth == 1 ? static_cast<int>(entries.size()) - 1 : -1);
        }
    }
    void characters(std::string_view text) override {
        if (m_inAutomaticStyles) numberStyles.characters(text);
    }
    void endElement(std::string_view name) override {
        if (name == "automatic-styles") m_inAutomaticStyles = false;
        else if (m_inAutomaticStyles) styles.endElement(name), numberStyles.endElement(name);
        if (name == "table") --m_depth;
        else if (name == "style") m_style = nullptr;
    }

private:
    int m_depth = 0;
    bool m_inAutomaticStyles = false;
    TableStyle* m_style = nullptr;
};

// "Data.A1:Data.G20", "$Data.$A$1:.$G$20", "'My.data'.1:.1" without their sheet names: "A1:G20", "1:1".
std::optional<CellArea> odsRangeArea(std::string_view text) {
    std::string plain;
    bool quoted = false;
    size_t endpointStart = 0;
    for (char c : text) {
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '.') plain.resize(endpointStart); // what came before was the sheet name
        else if (c == ':') plain += c, endpointStart = plain.size();
        else if (c != '\'') plain += c;
    }
    auto area = parseAreaAddress(plain);
    if (!area || !area->isValid()) return std::nullopt;
    return area;
}

// The ranges of a list such as table:print-ranges, separated by spaces outside quoted sheet names.
std::vector<CellArea> odsRangeList(std::string_view text) {
    std::vector<CellArea> out;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\'') quoted = !quoted;
        if (i < text.size() && (quoted || text[i] != ' ')) continue;
        if (i > start)
            if (auto area = odsRangeArea(text.substr(start, i - start))) out.push_back(*area);
        start = i + 1;
    }
    return out;
}

// An internal link "#Sheet.B3" or "#'My sheet'.B3" as a place in the workbook ("Sheet!B3"); a name
// or anything else stays as written.
std::string odsLinkPlace(std::string_view target) {
    size_t dot = std::string_view::npos;
    bool quoted = false;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '\'') quoted = !quoted;
        else if (target[i] == '.' && !quoted) dot = i;
    }
    if (dot == std::string_view::npos) return std::string(target);
    return std::string(target.substr(0, dot)) + "!" + std::string(target.substr(dot + 1));
}

class ContentHandler : public XmlHandler {
public:
    ContentHandler(const std::vector<std::shared_ptr<Worksheet>>& sheets, const OdsStyles& styles,
                   WorkbookBuilder& builder, const std::vector<bool>& tableIsSheet, bool date1904, KeptOdsDocument& kept)
        : m_sheets(sheets), m_styles(styles), m_builder(builder), m_tableIsSheet(tableIsSheet), m_date1904(date1904),
          m_kept(kept) {}

    // Each sheet's kept content, once the part is read.
    std::vector<std::shared_ptr<KeptOdsTable>> keptTables;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        ++m_depth;
        if (!capture && !m_skippedTableDepth) keepElement(name, a);
        if (m_skippedTableDepth) {
            if (name == "table") ++m_skippedTableDepth;
            return;
        }
        if (name == "table") {
            if (m_tableDepth == 0 && m_tableIndex < m_tableIsSheet.size() && !m_tableIsSheet[m_tableIndex++]) {
                m_skippedTableDepth = 1;
                return;
            }
            if (++m_tableDepth == 1) {
                ++m_sheetIndex;
                keptTables.push_back(std::make_shared<KeptOdsTable>());
                keptTables.back()->name = a.value("name");
                m_seenTable = true;
                m_row = 1;
                m_arrays.clear();
                m_tableColumn = 1;
                m_columnDefaults.clear();
                m_budget = kMaxRepeatedContentCells;
                m_print = {};
                m_print.area = odsRangeList(a.value("print-ranges"));
            }
            return;
        }
        if (m_tableDepth != 1) return;
        if (name == "table-header-rows") {
            m_print.firstTitleRow = static_cast<int>(std::min<long long>(m_row, kMaxRows));
            m_print.lastTitleRow = 0;
        } else if (name == "table-header-columns") {
            m_print.firstTitleColumn = static_cast<int>(std::min<long long>(m_tableColumn, kMaxColumns));
            m_print.lastTitleColumn = 0;
        } else if (name == "named-range" && a.value("name") == "_xlnm.Print_Titles") {
            // Print titles of a sheet that came from an xlsx file, kept as the sheet's built-in name.
            for (const CellArea& area : odsRangeList(a.value("cell-range-address"))) {
                if (area.firstColumn == 1 && area.lastColumn == kMaxColumns)
                    m_print.firstTitleRow = area.firstRow, m_print.lastTitleRow = area.lastRow;
                else if (area.firstRow == 1 && area.lastRow == kMaxRows)
                    m_print.firstTitleColumn = area.firstColumn, m_print.lastTitleColumn = area.lastColumn;
            }
        } else if (m_inCell && !m_skipText && name == "a" && m_cell.link.empty()) {
            m_cell.link = a.value("href");
            m_inLink = true;
        }
        if (name == "annotation") {
            // A note: its author and paragraphs, for the cell it is in.
            m_inNote = true;
            m_note = {};
            m_note.cell = {static_cast<int>(std::min<long long>(m_row, kMaxRows)),
                           static_cast<int>(std::min<long long>(m_column, kMaxColumns))};
            m_note.visible = a.value("display") == "true";
            m_noteParagraphs = 0;
            ++m_skipText;
        } else if (m_inNote && name == "creator") {
            m_inCreator = true;
        } else if (m_inNote && name == "p") {
            if (m_noteParagraphs++) m_note.text += '\n';
        } else if (name == "table-row-group") {
            ++m_rowGroups; // rows grouped for the outline, one level per group around them
        } else if (name == "table-column-group") {
            ++m_columnGroups;
        } else if (name == "table-column") {
            long long repeat = repeatOf(a, "number-columns-repeated");
            LineFormat f;
            f.hidden = hiddenLine(a);
            f.size = m_styles.columnWidth(a.value("style-name"));
            f.outlineLevel = std::min(m_columnGroups, 7);
            if (!f.isDefault() && m_tableColumn <= kMaxColumns)
                sheet().setColumnFormat(static_cast<int>(m_tableColumn),
                                        static_cast<int>(std::min<long long>(kMaxColumns, m_tableColumn + repeat - 1)), f);
            // The style of the column's cells that have none of their own (LibreOffice keeps a column's
            // common cell style there): the whole column takes it, as cells typed there later would.
            if (const OdsCellStyle* style = m_styles.cellStyle(a.value("default-cell-style-name"));
                style && m_tableColumn <= kMaxColumns) {
                const int first = static_cast<int>(m_tableColumn);
                const int last = static_cast<int>(std::min<long long>(kMaxColumns, m_tableColumn + repeat - 1));
                applyStyle(sheet(), CellArea::wholeColumns(first, last), *style);
                m_columnDefaults.push_back({first, last, style});
            }
            m_tableColumn += repeat;
        } else if (name == "frame" || name == "custom-shape" || name == "rect" || name == "ellipse" || name == "line") {
            ++m_skipText; // kept as the file has it (keepElement), but not shown
        } else if (name == "table-row") {
            m_rowRepeat = repeatOf(a, "number-rows-repeated");
            m_column = 1;
            m_rowCells.clear();
            LineFormat f;
            f.hidden = hiddenLine(a);
            f.size = m_styles.rowHeight(a.value("style-name"));
            f.outlineLevel = std::min(m_rowGroups, 7);
            if (!f.isDefault() && m_row <= kMaxRows)
                sheet().setRowFormat(static_cast<int>(m_row),
                                     static_cast<int>(std::min<long long>(kMaxRows, m_row + m_rowRepeat - 1)), f);
            m_rowDefault = m_styles.cellStyle(a.value("default-cell-style-name"));
            if (m_rowDefault && m_row <= kMaxRows)
                applyStyle(sheet(), CellArea::wholeRows(static_cast<int>(m_row),
                                                        static_cast<int>(std::min<long long>(kMaxRows, m_row + m_rowRepeat - 1))),
                           *m_rowDefault);
        } else if (name == "table-cell" || name == "covered-table-cell") {
            m_inCell = true;
            m_cell = {};
            m_cell.column = m_column;
            m_cell.repeat = repeatOf(a, "number-columns-repeated");
            m_cell.type = a.value("value-type");
            m_cell.value = a.value("value");
            m_cell.dateValue = a.value("date-value");
            m_cell.timeValue = a.value("time-value");
            m_cell.booleanValue = a.value("boolean-value");
            if (a.has("string-value")) m_cell.text = a.value("string-value"), m_cell.hasStringValue = true;
            m_cell.formula = a.value("formula");
            m_cell.matrixColumns = repeatOf(a, "number-matrix-columns-spanned");
            m_cell.matrixRows = repeatOf(a, "number-matrix-rows-spanned");
            m_cell.matrix = a.has("number-matrix-columns-spanned") || a.has("number-matrix-rows-spanned");
            m_cell.style = m_styles.cellStyle(a.value("style-name"));
            if (auto validation = a.value("content-validation-name"); !validation.empty() && m_row <= kMaxRows &&
                                                                       m_column <= kMaxColumns) {
                const CellArea area{static_cast<int>(m_row), static_cast<int>(m_column),
                                    static_cast<int>(std::min<long long>(m_row + m_rowRepeat - 1, kMaxRows)),
                                    static_cast<int>(std::min<long long>(m_column + m_cell.repeat - 1, kMaxColumns))};
                keptTables.back()->validations.push_back({area, std::string(validation)});
                noteKept("validations");
            }
            long long across = repeatOf(a, "number-columns-spanned"), down = repeatOf(a, "number-rows-spanned");
            if ((across > 1 || down > 1) && m_row + down - 1 <= kMaxRows && m_column + across - 1 <= kMaxColumns) {
                try {
                    sheet().merge({static_cast<int>(m_row), static_cast<int>(m_column), static_cast<int>(m_row + down - 1),
                                   static_cast<int>(m_column + across - 1)});
                } catch (const HostError&) {
                    m_builder.notice("Overlapping merged cells on sheet \"" + sheet().name() + "\" were left unmerged.");
                }
            }
            m_paragraphs = 0;
        } else if (m_inCell && !m_skipText && name == "p") {
            if (m_paragraphs++ && !m_cell.hasStringValue) m_cell.text += '\n';
            m_collapse = {};
        } else if (m_inCell && !m_skipText && !m_cell.hasStringValue && name == "s") {
            m_collapse.literal(m_cell.text, std::string(static_cast<size_t>(std::min(repeatOf(a, "c"), 1024LL)), ' '));
        } else if (m_inCell && !m_skipText && !m_cell.hasStringValue && name == "tab") {
            m_collapse.literal(m_cell.text, "\t");
        } else if (m_inCell && !m_skipText && !m_cell.hasStringValue && name == "line-break") {
            m_collapse.literal(m_cell.text, "\n");
        }
        if (m_inNote && name == "p") m_noteCollapse = {};
        else if (m_inNote && name == "s") m_noteCollapse.literal(m_note.text, std::string(static_cast<size_t>(std::min(repeatOf(a, "c"), 1024LL)), ' '));
        else if (m_inNote && name == "tab") m_noteCollapse.literal(m_note.text, "\t");
        else if (m_inNote && name == "line-break") m_noteCollapse.literal(m_note.text, "\n");
    }

    void characters(std::string_view text) override {
        if (m_inNote) {
            std::string& target = m_inCreator ? m_note.author : m_note.text;
            if (target.size() + text.size() > kMaxTextNodeBytes) return;
            if (m_inCreator) target += text;
            else if (m_noteParagraphs > 0) m_noteCollapse.text(target, text);
            return;
        }
        if (m_inLink && m_cell.linkText.size() + text.size() <= kMaxTextNodeBytes) m_cell.linkText += text;
        if (!m_inCell || m_skipText || m_cell.hasStringValue || m_paragraphs == 0) return;
        if (m_cell.text.size() + text.size() > kMaxTextNodeBytes)
            throw openError(m_builder.path(), "one of its cell texts is longer than a cell can hold");
        m_collapse.text(m_cell.text, text);
    }

    void endElement(std::string_view name) override {
        if (capture && m_depth == m_captureDepth) finishKept();
        --m_depth;
        if (m_skippedTableDepth) {
            if (name == "table") --m_skippedTableDepth;
            return;
        }
        if (name == "table") {
            if (m_tableDepth-- == 1 && (!m_print.area.empty() || m_print.lastTitleRow || m_print.lastTitleColumn)) {
                try {
                    sheet().setPrintSetup(m_print);
                } catch (const HostError&) {
                    m_builder.notice("The print ranges of sheet \"" + sheet().name() + "\" could not be read in full.");
                }
            }
            return;
        }
        if (m_tableDepth != 1) return;
        if (name == "table-header-rows") {
            m_print.lastTitleRow = static_cast<int>(std::min<long long>(m_row - 1, kMaxRows));
            if (m_print.lastTitleRow < m_print.firstTitleRow) m_print.firstTitleRow = m_print.lastTitleRow = 0;
        } else if (name == "table-header-columns") {
            m_print.lastTitleColumn = static_cast<int>(std::min<long long>(m_tableColumn - 1, kMaxColumns));
            if (m_print.lastTitleColumn < m_print.firstTitleColumn) m_print.firstTitleColumn = m_print.lastTitleColumn = 0;
        } else if (name == "a") {
            m_inLink = false;
        }
        if (name == "annotation") {
            --m_skipText;
            m_inNote = false;
            if (m_note.cell.row >= 1 && m_note.cell.column >= 1) sheet().setNote(m_note);
        } else if (m_inNote && name == "creator") {
            m_inCreator = false;
        } else if (name == "frame" || name == "custom-shape" || name == "rect" || name == "ellipse" || name == "line") {
            --m_skipText;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            m_inCell = false;
            if (hasContent(m_cell) || m_cell.style) m_rowCells.push_back(m_cell);
            m_column += m_cell.repeat;
        } else if (name == "table-row") {
            writeRow();
            m_row += m_rowRepeat;
        } else if (name == "table-row-group") {
            --m_rowGroups;
        } else if (name == "table-column-group") {
            --m_columnGroups;
        }
    }

private:
    // Starts keeping the markup of an element VELLO does not model, where the file's structure lets the
    // ods writer put it back in its place.
    void keepElement(std::string_view name, const XmlAttributes& a) {
        std::string* target = nullptr;
        m_captureKind = CaptureKind::Whole;
        if (m_depth == 2 && name == "scripts") {
            target = &m_kept.scripts; // noted once it holds a script (finishKept)
        } else if (m_depth == 2 && (name == "font-face-decls" || name == "automatic-styles")) {
            m_inDeclarations = name == "font-face-decls" ? 1 : 2;
        } else if (m_depth == 3 && m_inDeclarations == 1) {
            target = &m_kept.fontFaces;
        } else if (m_depth == 3 && m_inDeclarations == 2 && name == "style") {
            // The styles of shapes and their text; those of cells, lines and tables VELLO writes anew.
            auto family = a.value("family");
            if (family != "table-cell" && family != "table-column" && family != "table-row" && family != "table")
                target = &m_kept.automaticStyles;
        } else if (m_depth == 4 && (name == "content-validations" || name == "database-ranges" || name == "data-pilot-tables" ||
                                    name == "dde-links" || name == "label-ranges" || name == "consolidation")) {
            target = m_seenTable ? &m_kept.afterTables : &m_kept.beforeTables;
            // Validations are named with the sheets whose cells use them.
            if (name != "content-validations")
                noteKept(name == "database-ranges"   ? "database ranges and autofilters"
                         : name == "data-pilot-tables" ? "pilot tables"
                                                       : "links");
        } else if (m_depth == 5 && m_tableDepth == 1 && !keptTables.empty()) {
            KeptOdsTable& t = *keptTables.back();
            if (name == "forms") target = &t.forms;
            else if (name == "shapes") target = &t.shapes, noteKept("charts and images");
            else if (name == "conditional-formats") target = &t.conditionalFormats, noteKept("conditional formats");
        } else if (m_inCell && m_tableDepth == 1 && !keptTables.empty() &&
                   (name == "frame" || name == "custom-shape" || name == "rect" || name == "ellipse" || name == "line" ||
                    name == "g" || name == "connector" || name == "control")) {
            m_drawing = {};
            target = &m_drawing.xml;
            m_captureKind = CaptureKind::CellDrawing;
            m_drawing.row = static_cast<int>(std::min<long long>(m_row, kMaxRows));
            m_drawing.column = static_cast<int>(std::min<long long>(m_column, kMaxColumns));
            noteKept(name == "frame" ? "charts and images" : "drawing objects");
        }
        if (m_depth == 2 && name != "font-face-decls" && name != "automatic-styles") m_inDeclarations = 0;
        if (!target) return;
        if (m_captureKind == CaptureKind::Whole && !target->empty() && target != &m_kept.fontFaces &&
            target != &m_kept.automaticStyles && target != &m_kept.beforeTables && target != &m_kept.afterTables)
            return; // a second one of a kind the format allows once
        capture = target;
        m_captureDepth = m_depth;
    }

    void finishKept() {
        // An empty office:scripts (LibreOffice always writes one) keeps nothing.
        if (capture == &m_kept.scripts) {
            if (std::count(m_kept.scripts.begin(), m_kept.scripts.end(), '<') < 3) m_kept.scripts.clear();
            else noteKept("scripts");
        }
        capture = nullptr;
        if (m_captureKind == CaptureKind::CellDrawing && !keptTables.empty())
            keptTables.back()->cellDrawings.push_back(std::move(m_drawing));
        m_captureDepth = 0;
    }

    void noteKept(const std::string& kind) {
        auto& holds = keptTables.empty() || !m_tableDepth ? m_kept.holds : keptTables.back()->holds;
        if (std::find(holds.begin(), holds.end(), kind) == holds.end()) holds.push_back(kind);
    }

    // Paragraph text as the format reads it: a run of blanks, tabs and line ends in the markup is one
    // space, none at the start or the end of the paragraph; text:s, text:tab and text:line-break are kept.
    struct Collapse {
        bool started = false, pending = false;
        void text(std::string& out, std::string_view t) {
            for (char c : t) {
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    pending = started;
                    continue;
                }
                if (pending) out += ' ';
                pending = false, started = true;
                out += c;
            }
        }
        void literal(std::string& out, const std::string& t) {
            if (pending) out += ' ';
            pending = false, started = true;
            out += t;
        }
    };

    struct Cell {
        long long column = 1, repeat = 1;
        std::string type, value, dateValue, timeValue, booleanValue, text, formula;
        std::string link, linkText; // the first hyperlink in the cell's text
        bool hasStringValue = false;
        bool matrix = false; // the top-left cell of an array formula of matrixRows x matrixColumns cells
        long long matrixColumns = 1, matrixRows = 1;
        const OdsCellStyle* style = nullptr;
    };

    static bool hasContent(const Cell& c) { return !c.type.empty() || !c.formula.empty() || !c.text.empty(); }

    // "collapse" is the file format's word; older files and hand-written ones say "collapsed".
    static bool hiddenLine(const XmlAttributes& a) {
        auto visibility = a.value("visibility");
        return visibility == "collapse" || visibility == "collapsed" || visibility == "filter";
    }

    // A style is the whole format of its cells: a cell's own style replaces its row's or column's.
    static void applyStyle(Worksheet& ws, const CellArea& area, const OdsCellStyle& style) { ws.setFormat(area, style.format()); }

    Worksheet& sheet() const { return *m_sheets[static_cast<size_t>(m_sheetIndex)]; }

    [[noreturn]] void fail(const std::string& problem) const {
        throw openError(m_builder.path(), "its sheet \"" + sheet().name() + "\" " + problem);
    }

    CellValue valueOf(const Cell& c, std::string& numberFormat) const {
        auto number = [&](const std::string& text) {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0') fail("has an unreadable number \"" + text + "\"");
            return v;
        };
        // NaN and infinity (office:value="nan", "inf") are no number a cell can hold: the error value
        // a calculation that overflows gives, so no function ever counts them.
        auto numberCell = [&](const std::string& text) {
            const double v = number(text);
            return std::isfinite(v) ? CellValue::number(v) : CellValue::error(ErrorCode::Num);
        };
        if (c.type == "float" || c.type == "currency") return numberCell(c.value);
        if (c.type == "percentage") {
            numberFormat = "0%";
            return numberCell(c.value);
        }
        if (c.type == "date") {
            auto serial = isoDateToDayCount(c.dateValue);
            if (!serial) fail("has an unreadable date \"" + c.dateValue + "\"");
            numberFormat = *serial == static_cast<long long>(*serial) ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss";
            // Days from 1899-12-30; a workbook of the 1904 system counts from 1904-01-01, 1,462 days later.
            return m_date1904 ? CellValue::date(*serial - 1462, true) : CellValue::date(*serial);
        }
        if (c.type == "time") {
            auto days = isoDurationToDays(c.timeValue);
            if (!days) fail("has an unreadable time \"" + c.timeValue + "\"");
            numberFormat = "hh:mm:ss";
            return CellValue::number(*days);
        }
        if (c.type == "boolean") return CellValue::boolean(c.booleanValue == "true" || c.booleanValue == "1");
        return CellValue::text(c.text);
    }

    void writeRow() {
        if (m_rowCells.empty()) return;
        long long lastRow = m_row + m_rowRepeat - 1;
        for (const Cell& c : m_rowCells) {
            long long lastColumn = c.column + c.repeat - 1;
            if (!hasContent(c)) {
                // A format over empty cells, often whole rows or columns: cheap whatever its size.
                if (m_row <= kMaxRows && c.column <= kMaxColumns) {
                    const CellArea empty{static_cast<int>(m_row), static_cast<int>(c.column),
                                         static_cast<int>(std::min<long long>(lastRow, kMaxRows)),
                                         static_cast<int>(std::min<long long>(lastColumn, kMaxColumns))};
                    applyStyle(sheet(), empty, *c.style);
                }
                continue;
            }
            if (lastRow > kMaxRows) fail("has cells beyond the last row (1,048,576)");
            if (lastColumn > kMaxColumns) fail("has cells beyond the last column (XFD)");
            m_budget -= (lastRow - m_row + 1) * c.repeat;
            if (m_budget < 0) fail("repeats its cells more often than any workbook does");
            const CellArea area{static_cast<int>(m_row), static_cast<int>(c.column), static_cast<int>(lastRow),
                                static_cast<int>(lastColumn)};
            Worksheet& ws = sheet();
            // A cell without a style of its own has its row's or column's, given to the whole line.
            const OdsCellStyle* lineStyle = m_rowDefault ? m_rowDefault : columnDefault(c.column);
            if (c.style) applyStyle(ws, area, *c.style);
            const OdsCellStyle* style = c.style ? c.style : lineStyle;
            // The other cells of an array formula hold its results, which the formula computes again.
            if (insideArray(area)) continue;
            if (!c.formula.empty() && c.matrix) {
                const CellArea array{area.firstRow, area.firstColumn,
                                     static_cast<int>(std::min<long long>(m_row + c.matrixRows - 1, kMaxRows)),
                                     static_cast<int>(std::min<long long>(c.column + c.matrixColumns - 1, kMaxColumns))};
                m_arrays.push_back(array);
                m_builder.enterArrayFormula(ws, array, translateOpenFormula(c.formula));
                continue;
            }
            // A formula over another file's cells ("['file:///x.ods'#$Sheet1.A1]") cannot be computed
            // here: the cell keeps the value the file cached for it.
            const bool external = !c.formula.empty() && c.formula.find("'#$") != std::string::npos && !c.type.empty();
            if (external)
                m_builder.notice("The formula at " + cellLabel(ws.name(), area.firstRow, area.firstColumn) +
                                 " refers to another file; the value it had there was kept.");
            if (!c.formula.empty() && !external) {
                if (!m_builder.enterFormula(ws, area.firstRow, area.firstColumn, translateOpenFormula(c.formula)))
                    continue;
                CellArea firstRow{area.firstRow, area.firstColumn, area.firstRow, area.lastColumn};
                if (area.columnCount() > 1) m_builder.autoFill(ws, CellArea::cell(area.firstRow, area.firstColumn), firstRow);
                if (area.rowCount() > 1) m_builder.autoFill(ws, firstRow, area);
                continue;
            }
            if (!c.link.empty()) addLink(ws, area, c);
            std::string numberFormat;
            CellValue v = valueOf(c, numberFormat);
            if (area.cellCount() == 1) ws.setValue(area.firstRow, area.firstColumn, v);
            else ws.fill(area, v);
            // A value type's own format, unless the cell's style gives one.
            if (!numberFormat.empty() && !(style && !style->numberFormat.empty())) ws.setNumberFormat(area, numberFormat);
        }
    }

    void addLink(Worksheet& ws, const CellArea& area, const Cell& c) {
        Hyperlink link;
        link.area = area;
        if (c.link.front() == '#') link.subAddress = odsLinkPlace(std::string_view(c.link).substr(1));
        else link.address = c.link;
        link.display = c.linkText;
        ws.addHyperlink(link);
    }

    const OdsCellStyle* columnDefault(long long column) const {
        auto it = std::upper_bound(m_columnDefaults.begin(), m_columnDefaults.end(), column,
                                   [](long long c, const LineStyle& d) { return c < d.first; });
        if (it == m_columnDefaults.begin()) return nullptr;
        --it;
        return column <= it->last ? it->style : nullptr;
    }

    bool insideArray(const CellArea& cell) const {
        for (const CellArea& a : m_arrays)
            if (a.contains(cell.firstRow, cell.firstColumn) && !(a.firstRow == cell.firstRow && a.firstColumn == cell.firstColumn))
                return true;
        return false;
    }

    const std::vector<std::shared_ptr<Worksheet>>& m_sheets;
    const OdsStyles& m_styles;
    WorkbookBuilder& m_builder;
    const std::vector<bool>& m_tableIsSheet;
    bool m_date1904;
    KeptOdsDocument& m_kept;
    enum class CaptureKind { Whole, CellDrawing } m_captureKind = CaptureKind::Whole;
    int m_depth = 0, m_captureDepth = 0;
    int m_inDeclarations = 0; // 1 in the font declarations, 2 in the automatic styles
    bool m_seenTable = false;
    KeptOdsTable::Drawing m_drawing;
    size_t m_tableIndex = 0;
    int m_skippedTableDepth = 0; // inside a linked file's cached sheet
    std::vector<CellArea> m_arrays; // array formulas of the current sheet
    int m_sheetIndex = -1, m_tableDepth = 0, m_skipText = 0, m_paragraphs = 0;
    long long m_row = 1, m_rowRepeat = 1, m_column = 1, m_budget = 0;
    bool m_inCell = false, m_inNote = false, m_inCreator = false, m_inLink = false;
    PrintSetup m_print; // the current sheet's print ranges and titles
    long long m_tableColumn = 1;
    int m_noteParagraphs = 0;
    int m_rowGroups = 0, m_columnGroups = 0; // the outline groups around the current row and column
    Collapse m_collapse, m_noteCollapse;
    CellNote m_note;
    Cell m_cell;
    std::vector<Cell> m_rowCells;
    // The cell styles of the current sheet's columns and row for cells without their own, by first
    // column (the columns come in order).
    struct LineStyle {
        int first, last;
        const OdsCellStyle* style;
    };
    std::vector<LineStyle> m_columnDefaults;
    const OdsCellStyle* m_rowDefault = nullptr;
};

} // namespace

OdsReader::OdsReader(ZipArchive& zip, Workbook& book) : m_zip(zip), m_book(book) {}

LoadReport OdsReader::read() {
    LoadReport report;
    WorkbookBuilder builder(m_zip.path(), m_book, report);
    auto content = m_zip.findMember("content.xml");
    if (!content) throw openError(m_zip.path(), "it is not an OpenDocument spreadsheet (it has no content part)");
    OdsNumberStyles numberStyles;
    OdsStyles namedStyles;
    if (auto stylesPart = m_zip.findMember("styles.xml")) {
        NamedStylesHandler handler(numberStyles, namedStyles);
        m_zip.readXml(*stylesPart, handler);
    }
    SheetNamesHandler names(numberStyles);
    m_zip.readXml(*content, names);
    namedStyles.resolveNumberFormats(numberStyles);
    names.styles.resolveNumberFormats(numberStyles, &namedStyles);
    names.styles.useNamed(&namedStyles);
    if (names.date1904) m_book.setDate1904(true);
    if (names.externalTables)
        builder.notice("The cached values of " + std::to_string(names.externalTables) +
                       " linked sheet" + (names.externalTables == 1 ? "" : "s") +
                       " of other files were kept in the formulas that refer to them.");
    if (names.entries.empty()) throw openError(m_zip.path(), "it holds no sheets");
    auto sheets = builder.createSheets(names.entries);
    for (size_t i = 0; i < names.definedNames.size(); ++i) {
        NameDefinition& d = names.definedNames[i];
        const int entry = names.definedNameEntries[i];
        if (entry >= 0) d.sheet = m_book.sheet(entry + 1)->name();
        builder.addName(std::move(d));
    }
    m_kept = std::make_shared<KeptOdsDocument>();
    ContentHandler handler(sheets, names.styles, builder, names.tableIsSheet, names.date1904, *m_kept);
    m_zip.readXml(*content, handler);
    for (size_t i = 0; i < handler.keptTables.size() && i < sheets.size(); ++i) {
        const KeptOdsTable& t = *handler.keptTables[i];
        if (!t.forms.empty() || !t.shapes.empty() || !t.conditionalFormats.empty() || !t.cellDrawings.empty() ||
            !t.validations.empty())
            sheets[i]->setKeptContent(handler.keptTables[i]);
        if (!t.holds.empty()) m_kept->tables.push_back({handler.keptTables[i], t.name, t.holds});
    }
    keepPackageParts();
    // What is kept without being shown, said once.
    std::vector<std::string> kinds = m_kept->holds;
    for (const auto& t : m_kept->tables)
        for (const auto& kind : t.holds)
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    if (!kinds.empty()) {
        std::string list;
        for (size_t i = 0; i < kinds.size(); ++i) list += (i ? ", " : "") + kinds[i];
        builder.notice(fileNameOf(m_zip.path()) + " contains content this program does not show (" + list +
                       "); saving it as ods keeps it, saving it as xlsx leaves it out.");
    }
    // Sheet states and tab colours, once every sheet exists.
    for (size_t i = 0; i < names.entries.size(); ++i) {
        auto style = names.tableStyles.find(names.styleNames[i]);
        if (style == names.tableStyles.end()) continue;
        auto sheet = m_book.sheet(static_cast<int>(i) + 1);
        if (style->second.tabColor.size() == 7 && style->second.tabColor[0] == '#') {
            unsigned rgb = 0;
            std::from_chars(style->second.tabColor.data() + 1, style->second.tabColor.data() + 7, rgb, 16);
            sheet->setTabColor(Color::fromRgb(rgb));
        }
        if (style->second.hidden) {
            try {
                sheet->setVisibility(SheetVisibility::Hidden);
            } catch (const HostError&) {
                builder.notice("The sheet \"" + sheet->name() + "\" was hidden in the file; it is shown, since a "
                               "workbook needs a visible sheet.");
            }
        }
    }
    readSettings(names.entries, report);
    readProperties();
    return report;
}

namespace {
// The document properties of meta.xml.
class MetaHandler : public XmlHandler {
public:
    DocumentProperties properties;
    void startElement(std::string_view name, const XmlAttributes&) override {
        m_field = name == "title"              ? &properties.title
                  : name == "subject"          ? &properties.subject
                  : name == "keyword"          ? &properties.keywords
                  : name == "description"      ? &properties.comments
                  : name == "initial-creator"  ? &properties.author
                  : name == "creator"          ? &properties.lastAuthor
                  : name == "creation-date"    ? &properties.created
                  : name == "date"             ? &properties.modified
                                               : nullptr;
        // Several keywords are one list.
        if (m_field == &properties.keywords && !properties.keywords.empty()) properties.keywords += ", ";
    }
    void endElement(std::string_view) override { m_field = nullptr; }
    void characters(std::string_view text) override {
        if (m_field && m_field->size() + text.size() < 65536) m_field->append(text);
    }

private:
    std::string* m_field = nullptr;
};

// The entries of an ods manifest: path and media type.
class ManifestHandler : public XmlHandler {
public:
    std::vector<std::pair<std::string, std::string>> entries;
    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "file-entry") entries.emplace_back(a.value("full-path"), a.value("media-type"));
    }
    void endElement(std::string_view) override {}
};
} // namespace

// The package's entries beyond the parts VELLO writes (embedded charts, pictures, macros, ...) and
// styles.xml, as the file has them.
void OdsReader::keepPackageParts() {
    if (auto styles = m_zip.findMember("styles.xml")) m_kept->stylesPart = m_zip.readText(*styles);
    auto manifest = m_zip.findMember("META-INF/manifest.xml");
    if (!manifest) return;
    ManifestHandler handler;
    m_zip.readXml(*manifest, handler);
    static const std::string_view written[] = {"/", "content.xml", "styles.xml", "meta.xml", "settings.xml",
                                               "META-INF/manifest.xml", "mimetype"};
    for (auto& [path, type] : handler.entries) {
        if (std::find(std::begin(written), std::end(written), path) != std::end(written)) continue;
        if (path.rfind("Thumbnails/", 0) == 0) continue; // a picture of the sheet as it was
        if (!path.empty() && path.back() == '/') {
            m_kept->manifest.emplace_back(path, type);
            continue;
        }
        auto member = m_zip.findMember(path);
        if (!member) continue;
        if (path.rfind("Basic/", 0) == 0 && std::find(m_kept->holds.begin(), m_kept->holds.end(), "macros") == m_kept->holds.end())
            m_kept->holds.push_back("macros");
        m_kept->parts.emplace_back(path, m_zip.readText(*member));
        m_kept->manifest.emplace_back(path, type);
    }
}

// The title, author and the like, from meta.xml.
void OdsReader::readProperties() {
    auto meta = m_zip.findMember("meta.xml");
    if (!meta) return;
    MetaHandler handler;
    m_zip.readXml(*meta, handler);
    m_book.setProperties(handler.properties);
}

// Frozen panes and the sheet the file was saved on, from the view settings where the file has them.
void OdsReader::readSettings(const std::vector<SheetEntry>& entries, LoadReport& report) {
    auto part = m_zip.findMember("settings.xml");
    if (!part) return;
    OdsSettings settings;
    m_zip.readXml(*part, settings);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto sheet = m_book.sheet(static_cast<int>(i) + 1);
        if (auto panes = settings.frozenPanes.find(entries[i].name); panes != settings.frozenPanes.end())
            if (auto ws = std::dynamic_pointer_cast<Worksheet>(sheet)) ws->setFrozenPanes(panes->second);
        if (entries[i].name == settings.activeSheet) report.activeSheet = static_cast<int>(i) + 1;
    }
}

} // namespace vello::files
