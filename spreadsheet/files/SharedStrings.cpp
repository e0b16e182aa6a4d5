// Reading and writing the xlsx shared string table.
#include "spreadsheet/files/SharedStrings.h"

#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/XmlText.h"
#include "spreadsheet/files/ZipArchive.h"

namespace vello::files {

namespace {
class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(std::vector<std::string>& out, std::unordered_map<std::string, std::string>& rich,
                         const std::string& path)
        : m_out(out), m_rich(rich), m_path(path) {}
    void startElement(std::string_view name, const XmlAttributes&) override {
        if (name == "si") {
            m_current.clear();
            m_inItem = true;
            m_hasRuns = false;
            m_markup.clear();
            capture = &m_markup;
        } else if (name == "r" && m_inItem) {
            m_hasRuns = true;
        } else if (name == "rPh") {
            m_inPhonetic = true;
        } else if (name == "t" && m_inItem && !m_inPhonetic) {
            m_collect = true;
        }
    }
    void endElement(std::string_view name) override {
        if (name == "si") {
            if (m_out.size() >= kMaxSharedStrings)
                throw openError(m_path, "its shared string table has more entries than any workbook needs");
            m_out.push_back(decodeXlsxEscapes(m_current));
            m_inItem = false;
            capture = nullptr;
            // Markup with a namespace prefix would need the file's declarations; such runs are flattened.
            if (m_hasRuns && m_markup.rfind("<si", 0) == 0) m_rich.try_emplace(m_out.back(), std::move(m_markup));
        } else if (name == "rPh") {
            m_inPhonetic = false;
        } else if (name == "t") {
            m_collect = false;
        }
    }
    void characters(std::string_view text) override {
        if (!m_collect) return;
        if (m_current.size() + text.size() > kMaxTextNodeBytes)
            throw openError(m_path, "one of its texts is longer than a cell can hold");
        m_current += text;
    }

private:
    std::vector<std::string>& m_out;
    std::unordered_map<std::string, std::string>& m_rich;
    const std::string& m_path;
    std::string m_current, m_markup;
    bool m_inItem = false, m_inPhonetic = false, m_collect = false, m_hasRuns = false;
};
} // namespace

SharedStrings SharedStrings::read(ZipArchive& zip, const std::string& partName) {
    SharedStrings table;
    if (partName.empty()) return table;
    SharedStringsHandler handler(table.m_texts, table.m_rich, zip.path());
    zip.readXml(partName, handler);
    return table;
}

std::size_t SharedStrings::indexOf(std::string_view text) {
    ++m_references;
    auto [it, inserted] = m_index.try_emplace(std::string(text), m_texts.size());
    if (inserted) m_texts.emplace_back(text);
    return it->second;
}

std::string SharedStrings::toXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                      std::to_string(m_references) + "\" uniqueCount=\"" + std::to_string(m_texts.size()) + "\">";
    for (const auto& t : m_texts) {
        if (!m_rich.empty())
            if (auto rich = m_rich.find(t); rich != m_rich.end()) {
                xml += rich->second;
                continue;
            }
        bool preserve = !t.empty() && (t.front() == ' ' || t.back() == ' ' || t.find('\n') != std::string::npos ||
                                       t.front() == '\t' || t.back() == '\t');
        xml += preserve ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendEscaped(xml, t);
        xml += "</t></si>";
    }
    xml += "</sst>";
    return xml;
}

} // namespace vello::files
