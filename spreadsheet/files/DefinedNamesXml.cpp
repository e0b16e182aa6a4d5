// Reading and writing the <definedNames> of an xlsx workbook part.
#include "spreadsheet/files/DefinedNamesXml.h"

#include "core/HostError.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/XmlText.h"

#include <algorithm>
#include <charconv>

namespace vello::files {

namespace {

// Names are matched without regard to letter case; sheet names too.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A name's text may be as long as a formula and a little more; anything beyond is no name we keep.
constexpr std::size_t kMaxNameText = 65536;

} // namespace

void DefinedNamesReader::startElement(std::string_view name, const XmlAttributes& a) {
    if (name != "definedName") return;
    FileDefinedName n;
    n.name = decodeXlsxEscapes(a.value("name"));
    if (auto id = a.value("localSheetId"); !id.empty()) {
        int v = -1;
        auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
        n.localSheetId = ec == std::errc() && v >= 0 ? v : -2; // -2: a sheet that cannot be found
    }
    const auto hidden = a.value("hidden");
    n.hidden = hidden == "1" || hidden == "true";
    n.comment = decodeXlsxEscapes(a.value("comment"));
    m_names.push_back(std::move(n));
    m_inName = true;
}

void DefinedNamesReader::endElement(std::string_view name) {
    if (name == "definedName") m_inName = false;
}

void DefinedNamesReader::characters(std::string_view text) {
    if (!m_inName || m_names.empty()) return;
    std::string& t = m_names.back().text;
    if (t.size() + text.size() <= kMaxNameText) t.append(text);
}

void addDefinedNames(Workbook& book, const std::vector<FileDefinedName>& names,
                     const std::vector<std::string>& sheetNames, WorkbookBuilder& builder) {
    for (const FileDefinedName& n : names) {
        NameDefinition d;
        d.name = n.name;
        d.refersTo = decodeXlsxEscapes(n.text);
        d.hidden = n.hidden;
        d.comment = n.comment;
        if (n.localSheetId != -1) {
            if (n.localSheetId < 0 || static_cast<std::size_t>(n.localSheetId) >= sheetNames.size() ||
                !book.worksheet(sheetNames[static_cast<std::size_t>(n.localSheetId)])) {
                builder.notice("The name \"" + n.name + "\" belongs to a sheet that is not in the workbook; it was left out.");
                continue;
            }
            d.sheet = sheetNames[static_cast<std::size_t>(n.localSheetId)];
        }
        builder.addName(std::move(d));
    }
}

std::string definedNameElements(const Workbook& book, const std::vector<std::string>& sheetNames) {
    std::string xml;
    for (const NameDefinition& d : book.names(true)) {
        if (sameText(d.name, "_xlnm.Print_Area") || sameText(d.name, "_xlnm.Print_Titles")) continue;
        xml += "<definedName name=\"";
        appendEscaped(xml, d.name);
        xml += '"';
        if (!d.sheet.empty()) {
            auto it = std::find_if(sheetNames.begin(), sheetNames.end(), [&](const std::string& s) { return sameText(s, d.sheet); });
            if (it == sheetNames.end()) continue;
            xml += " localSheetId=\"" + std::to_string(it - sheetNames.begin()) + "\"";
        }
        if (d.hidden) xml += " hidden=\"1\"";
        if (!d.comment.empty()) {
            xml += " comment=\"";
            appendEscaped(xml, d.comment);
            xml += '"';
        }
        xml += '>';
        appendEscaped(xml, std::string_view(d.refersTo).substr(d.refersTo.empty() || d.refersTo[0] != '=' ? 0 : 1));
        xml += "</definedName>";
    }
    return xml;
}

} // namespace vello::files
