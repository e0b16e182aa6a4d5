// The relationship parts of an OPC package (xlsx): which part a workbook, sheet or drawing points
// to. Targets are resolved against the source part's folder, or from the package root when they are
// absolute ("/xl/worksheets/sheet1.xml", as openpyxl and pandas write them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class ZipArchive;

struct Relationship {
    std::string id;
    std::string type;   // the full type URI; compare with typeEndsWith
    std::string target; // a part name from the package root, without a leading "/"
    bool external = false;
    bool typeEndsWith(std::string_view suffix) const {
        return type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
};

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the package ("").
std::string relationshipsPartOf(const std::string& partName);
// The part name `target` points to from `sourcePart`.
std::string resolveTarget(const std::string& sourcePart, std::string_view target);
// The relationships of a part; none when its relationship part is absent.
std::vector<Relationship> readRelationships(ZipArchive& zip, const std::string& partName);

} // namespace vello::files
