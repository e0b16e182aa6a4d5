// Streams one worksheet part of an xlsx file into an engine worksheet: values, formulas (shared
// formulas become formula groups, array formulas go into their top-left cell), cell formats applied
// over runs of equally formatted cells, row and column formats, merged cells, hyperlinks, frozen panes
// and the tab colour. The elements it does not model go into the sheet's KeptSheet as the file has
// them.
#pragma once

#include "core/Sheet.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/SheetDataScanner.h"
#include "spreadsheet/files/XmlStream.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vello::files {

class SharedStrings;
class WorkbookBuilder;
class XlsxStyles;

// What the package reader found in the sheet's relationships for the sheet reader.
struct SheetLinks {
    std::map<std::string, std::string> hyperlinkTargets; // relationship id -> external address
    std::set<std::string> modelledIds; // relationships VELLO writes anew (its drawing, the notes' VML)
};

class XlsxSheetReader : public XmlHandler, public ScannedCellHandler {
public:
    XlsxSheetReader(Worksheet& sheet, const XlsxStyles& styles, const SharedStrings& strings,
                    WorkbookBuilder& builder, bool date1904, KeptSheet& kept, const SheetLinks& links);

    void startElement(std::string_view name, const XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void characters(std::string_view text) override;
    void scannedCell(const ScannedCell& cell) override;
    // Completes the shared formulas and applies the pending formats; call after the part was read.
    void finish();

private:
    void startSheetChild(std::string_view name, const XmlAttributes& a);
    void startNested(std::string_view name, const XmlAttributes& a);
    void startRow(const XmlAttributes& a);
    void readColumn(const XmlAttributes& a);
    void keepElement(int order);
    void startCell(const XmlAttributes& a);
    void beginCell(std::string_view type, std::string_view style, std::string_view ref, std::string_view cellMetadata);
    void beginFormula(std::string_view type, std::string_view ref, std::string_view shared);
    // The texts of a cell: the t attribute, the value, and the formula with its t and ref attributes.
    struct CellTexts {
        std::string_view type, value, formula, formulaType, formulaRef, cellMetadata;
    };
    void placeCell(std::string_view style, std::string_view ref);
    static int sharedIndex(std::string_view shared);
    void endCell(const CellTexts& cell);
    void enterValue(std::string_view type, std::string_view text);
    void reachColumn(int column);
    void noteStyle(int row, int column, int style);
    void queueValue(int row, int column, CellValue value);
    void flushValues(int column);
    void flushAllValues();
    void flushStyle(int column);
    [[noreturn]] void fail(const std::string& problem) const;

    struct SharedGroup {
        bool hasMaster = false, masterOk = false;
        int row = 0, column = 0;
        std::string text;
        std::map<int, std::vector<std::pair<int, int>>> runs; // column -> row runs [first, last]
    };
    struct StyleRun {
        int style = -1, firstRow = 0, lastRow = 0;
    };
    enum class Collect { None, Value, Formula, Inline };

    Worksheet& m_sheet;
    KeptSheet& m_kept;
    const SheetLinks& m_links;
    int m_depth = 0;
    int m_lastOrder = 0;
    int m_keptDepth = 0;        // depth of the element being kept, 0 when none
    std::string m_parent;       // the child of the root being read
    bool m_firstView = true, m_inFirstView = false;
    std::string m_sheetName;
    const XlsxStyles& m_styles;
    const SharedStrings& m_strings;
    WorkbookBuilder& m_builder;
    bool m_date1904;

    bool m_inSheetData = false;
    int m_row = 0, m_nextColumn = 1;
    // The cell being read.
    int m_cellRow = 0, m_cellColumn = 0, m_cellStyle = 0;
    std::string m_type, m_value, m_formula, m_formulaType, m_formulaRef, m_cellMetadata;
    int m_sharedIndex = -1;
    bool m_hasFormula = false, m_inPhonetic = false;
    Collect m_collect = Collect::None;

    std::map<int, SharedGroup> m_shared;
    std::vector<CellArea> m_arrays;
    std::vector<StyleRun> m_styleRuns;
    bool m_rowStyled = false; // the current row has a style of its own
    // Constants wait per column until a run of rows is complete and go to the sheet in one call.
    struct ValueRun {
        int firstRow = 0;
        std::vector<CellValue> values;
    };
    std::vector<ValueRun> m_valueRuns;
    std::vector<int> m_columnStyles; // a column's own style, 0 for none
    std::vector<int> m_columnsWithValues;
    std::size_t m_queuedValues = 0;
    // The shared formula group of the previous shared cell, which the next one mostly belongs to.
    int m_lastSharedIndex = -1;
    SharedGroup* m_lastShared = nullptr;
};

} // namespace vello::files
