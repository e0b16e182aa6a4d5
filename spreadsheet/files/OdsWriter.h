// Saves a workbook as an OpenDocument spreadsheet (.ods): the mimetype (stored, first), content.xml
// with the sheets, their cells (values, formulas in OpenFormula syntax with their cached results),
// cell styles (fonts, fills, borders, alignment, data styles for number formats), column widths, row
// heights, hidden lines, merges, notes, hyperlinks and the workbook's names; styles.xml with the
// default cell style; meta.xml; settings.xml with frozen panes and the active sheet; and the manifest.
// The file replaces the target only when complete (SafeReplace).
#pragma once

#include "core/Workbook.h"

#include <string>
#include <vector>

namespace vello::files {

class OdsWriter {
public:
    explicit OdsWriter(Workbook& book);
    // Throws FileError naming `path` and the problem; an existing file at `path` is then untouched.
    void save(const std::string& path);
    // What an ods file of the workbook leaves out, each as "what (where)"; empty when nothing.
    std::vector<std::string> losses() const;

private:
    void writePackage(const std::string& path);

    Workbook& m_book;
};

} // namespace vello::files
