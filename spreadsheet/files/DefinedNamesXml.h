// The workbook's defined names in an xlsx package: the <definedName> elements of the workbook part,
// read into the workbook and written back from it.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/XmlStream.h"

#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class WorkbookBuilder;

// One <definedName> as the file has it.
struct FileDefinedName {
    std::string name;
    int localSheetId = -1; // 0-based position of its sheet among the package's sheets; -1: the workbook's
    std::string text;      // what it refers to, without "="
    bool hidden = false;
    std::string comment;
};

// Collects <definedName> elements from the workbook part's events.
class DefinedNamesReader {
public:
    void startElement(std::string_view name, const XmlAttributes& attributes);
    void endElement(std::string_view name);
    void characters(std::string_view text);
    const std::vector<FileDefinedName>& names() const { return m_names; }

private:
    std::vector<FileDefinedName> m_names;
    bool m_inName = false;
};

// Adds the names to the workbook. `sheetNames` are the package's sheets in order (for localSheetId);
// a name whose sheet the workbook did not take, or that the engine refuses, is reported and left out.
void addDefinedNames(Workbook& book, const std::vector<FileDefinedName>& names,
                     const std::vector<std::string>& sheetNames, WorkbookBuilder& builder);

// The <definedName> elements of the workbook's names ("" when it has none). `sheetNames` are the
// sheets in the order the package lists them. Print areas and titles are no names here but sheet
// settings, written by their own writer; a name of that kind is left out.
std::string definedNameElements(const Workbook& book, const std::vector<std::string>& sheetNames);

} // namespace vello::files
