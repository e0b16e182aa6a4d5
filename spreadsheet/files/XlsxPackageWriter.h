// Writes a workbook as an xlsx package, step by step as the package is laid out: the plan of its
// parts (the kept parts of the file it came from keep their names, new parts are numbered after
// them), the content types, the package relationships and document properties, the workbook part,
// each sheet with its relationships, drawings and notes, the kept parts as they were read, and last
// the styles and shared strings the sheets used.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/ContentTypes.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/RelationshipList.h"
#include "spreadsheet/files/SharedStrings.h"
#include "spreadsheet/files/StyleTable.h"
#include "spreadsheet/files/XlsxSheetWriter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vello::files {

class WorkProgress;
class ZipWriter;

class XlsxPackageWriter {
public:
    // `targetName` is the name the file will have: its extension decides whether macros stay.
    XlsxPackageWriter(Workbook& book, const std::string& targetName);

    // What this save leaves out, each as "what (where)" for the user; empty when nothing is lost.
    const std::vector<std::string>& losses() const { return m_losses; }
    // Each sheet's rows count as work done in `progress` while the zip writes them.
    void write(ZipWriter& zip, WorkProgress& progress);

private:
    struct SheetPlan {
        std::shared_ptr<Sheet> sheet;
        std::shared_ptr<const KeptSheet> kept;
        std::string part, sheetId, relationshipId;
        bool chart = false;
        SheetWriteContext context;
        std::string relationships; // the sheet's relationship part, "" without one
    };

    void planSheets();
    void planWorksheet(SheetPlan& plan, int& notesNumber);
    void planChartSheet(SheetPlan& plan);
    void planWorkbook();
    void planPackage();
    void keepPart(const std::string& part);
    void addText(const std::string& part, std::string text, const std::string& contentType);
    std::string newPart(const std::string& stem, const std::string& extension);
    std::string workbookXml() const;
    void noteLosses();

    Workbook& m_book;
    std::shared_ptr<const KeptPackage> m_kept;
    std::string m_target;
    bool m_macroTarget = false, m_keepMacros = false;
    std::string m_workbookPart, m_workbookFolder, m_stylesPart, m_stringsPart;
    std::set<std::string> m_used;
    std::map<std::string, int> m_lastNumber; // stem and extension: the number newPart gave last
    std::vector<SheetPlan> m_sheets;
    std::vector<std::pair<std::string, std::string>> m_texts; // parts VELLO writes whole, in order
    std::vector<std::string> m_keptOut;                       // kept parts written as they were
    std::set<std::string> m_keptSet;
    std::map<std::string, std::string> m_changedKept;         // kept parts written with additions
    ContentTypes m_types;
    RelationshipList m_rootRelationships{""};
    RelationshipList m_workbookRelationships{""};
    std::vector<std::string> m_losses;
    SheetRenames m_renames;
    std::unique_ptr<StyleTable> m_styles;
    SharedStrings m_strings;
    int m_chartObjects = 0; // VELLO's embedded charts written so far
};

} // namespace vello::files
