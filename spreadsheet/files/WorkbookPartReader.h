// Reads the workbook part of an xlsx package: the sheets with their names, states and parts, the date
// system, the active tab, the print areas and titles, the other defined names, and, as the file has them, the elements VELLO
// does not model (calculation settings, pivot caches, external references, extensions, ...).
#pragma once

#include "core/SheetLayout.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/XmlStream.h"

#include <string>
#include <vector>

namespace vello::files {

struct WorkbookSheetEntry {
    std::string name, relationshipId, sheetId;
    SheetVisibility visibility = SheetVisibility::Visible;
};

// A defined name the workbook part reader hands on: the print areas and titles, which are sheet
// settings here.
struct PrintName {
    std::string name; // "_xlnm.Print_Area" or "_xlnm.Print_Titles"
    int localSheetId = -1;
    std::string text;
};

class WorkbookPartReader : public XmlHandler {
public:
    explicit WorkbookPartReader(KeptPackage& kept) : m_kept(kept) {}

    std::vector<WorkbookSheetEntry> sheets;
    bool date1904 = false;
    int activeTab = 0;
    std::vector<PrintName> printNames;
    DefinedNamesReader definedNames; // every other defined name, built-in ones of other programs too

    void startElement(std::string_view name, const XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void characters(std::string_view text) override;

private:
    KeptPackage& m_kept;
    int m_depth = 0;
    int m_lastOrder = 0;
    int m_keptDepth = 0;
    std::string m_element;
    bool m_firstView = true;
    PrintName* m_printName = nullptr;
};

// Attributes of a start tag as ' name="value"' text, leaving out those named in `skip` (local names).
std::string attributesText(const XmlAttributes& attributes, std::initializer_list<std::string_view> skip = {});

} // namespace vello::files
