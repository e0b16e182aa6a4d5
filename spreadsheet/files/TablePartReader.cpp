// Reading table parts.
#include "spreadsheet/files/TablePartReader.h"

#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/XmlText.h"
#include "spreadsheet/files/ZipArchive.h"

#include <charconv>

namespace vello::files {

namespace {

class TableHandler : public XmlHandler {
public:
    TableDefinition table;
    std::string ref;
    bool isTable = false;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "table" && ++m_depth == 1) {
            isTable = true;
            // Formulas use the display name; the name attribute is the same in files of most programs.
            table.name = decodeXlsxEscapes(a.value("displayName"));
            if (table.name.empty()) table.name = decodeXlsxEscapes(a.value("name"));
            ref = a.value("ref");
            table.headerRow = count(a.value("headerRowCount"), 1) > 0;
            table.totalsRow = count(a.value("totalsRowCount"), 0) > 0;
        } else if (name == "tableColumn" && isTable) {
            table.columns.push_back(decodeXlsxEscapes(a.value("name")));
        }
    }
    void endElement(std::string_view name) override {
        if (name == "table") --m_depth;
    }

private:
    static int count(std::string_view text, int otherwise) {
        int v = otherwise;
        if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    int m_depth = 0;
};

} // namespace

std::optional<TableDefinition> readTablePart(ZipArchive& zip, const std::string& part, const std::string& sheet) {
    auto member = zip.findMember(part);
    if (!member) return std::nullopt;
    TableHandler handler;
    zip.readXml(*member, handler);
    auto area = parseAreaAddress(handler.ref);
    if (!handler.isTable || handler.table.name.empty() || !area) return std::nullopt;
    handler.table.sheet = sheet;
    handler.table.area = *area;
    return handler.table;
}

} // namespace vello::files
