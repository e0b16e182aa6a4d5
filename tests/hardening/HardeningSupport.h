// Shared pieces of the hardening tests: workbooks of known content, the temporary files a save may
// leave beside its target, and a minimal xlsx package whose one sheet is given as XML.
#pragma once

#include "spreadsheet/files/ZipWriter.h"
#include "tests/files/FilesTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vello::files::test {

// `rows` rows of a number in A and a text in B; `generation` tells one saved version from another.
inline void fillGeneration(Worksheet& sheet, int rows, int generation) {
    for (int first = 1; first <= rows; first += 4096) {
        int last = std::min(rows, first + 4095);
        std::vector<CellValue> values;
        values.reserve(2 * (last - first + 1));
        for (int r = first; r <= last; ++r) {
            values.push_back(CellValue::number(r * 10.0 + generation));
            values.push_back(CellValue::text("gen" + std::to_string(generation) + "-" + std::to_string(r)));
        }
        sheet.setValues(CellArea{first, 1, last, 2}, values);
    }
}

// Whether the loaded sheet holds exactly what fillGeneration(rows, generation) wrote.
inline bool holdsGeneration(Worksheet& sheet, int rows, int generation) {
    auto used = sheet.usedArea();
    if (!used || used->lastRow != rows || used->lastColumn != 2) return false;
    auto values = sheet.values(CellArea{1, 1, rows, 2});
    for (int r = 1; r <= rows; ++r) {
        const CellValue& n = values[2 * (r - 1)];
        const CellValue& t = values[2 * (r - 1) + 1];
        if (n.asNumber() != r * 10.0 + generation) return false;
        if (t.asText() != "gen" + std::to_string(generation) + "-" + std::to_string(r)) return false;
    }
    return true;
}

// Files in `folder` other than `keep`: what a save left behind.
inline std::vector<std::string> otherFiles(const std::string& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
    return names;
}

// An xlsx package with one worksheet "Sheet1" whose part is `sheetXml`.
inline void writeMinimalXlsx(const std::string& path, const std::string& sheetXml) {
    const std::string head = "<?xml version=\"1.0\"?>";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    ZipWriter zip(path);
    zip.addText("[Content_Types].xml",
                head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    zip.addText("_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"r1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                      "</Relationships>");
    zip.addText("xl/workbook.xml",
                head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel +
                    "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>");
    zip.addText("xl/_rels/workbook.xml.rels",
                head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"s1\" Type=\"" + rel + "/worksheet\" Target=\"sheet1.xml\"/></Relationships>");
    zip.addText("xl/sheet1.xml", sheetXml);
    zip.close();
}

inline std::string sheetXml(const std::string& rows) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

} // namespace vello::files::test
