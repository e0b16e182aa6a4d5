// Reading OPC relationship parts and resolving their targets.
#include "spreadsheet/files/Relationships.h"

#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/ZipArchive.h"

namespace vello::files {

namespace {
std::string folderOf(const std::string& part) {
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

class RelationshipsHandler : public XmlHandler {
public:
    RelationshipsHandler(const std::string& source, std::vector<Relationship>& out) : m_source(source), m_out(out) {}
    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name != "Relationship") return;
        Relationship r;
        r.id = a.value("Id");
        r.type = a.value("Type");
        r.external = a.value("TargetMode") == "External";
        r.target = r.external ? std::string(a.value("Target")) : resolveTarget(m_source, a.value("Target"));
        m_out.push_back(std::move(r));
    }
    void endElement(std::string_view) override {}

private:
    const std::string& m_source;
    std::vector<Relationship>& m_out;
};
} // namespace

std::string relationshipsPartOf(const std::string& partName) {
    auto slash = partName.rfind('/');
    if (slash == std::string::npos) return "_rels/" + partName + ".rels";
    return partName.substr(0, slash + 1) + "_rels/" + partName.substr(slash + 1) + ".rels";
}

std::string resolveTarget(const std::string& sourcePart, std::string_view target) {
    std::string t(target);
    for (char& c : t)
        if (c == '\\') c = '/';
    std::string joined = !t.empty() && t.front() == '/' ? t.substr(1) : folderOf(sourcePart) + t;
    // Normalise "." and ".." segments.
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string seg = joined.substr(start, end - start);
        if (seg == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < segments.size(); ++i) out += (i ? "/" : "") + segments[i];
    return out;
}

std::vector<Relationship> readRelationships(ZipArchive& zip, const std::string& partName) {
    std::vector<Relationship> out;
    auto member = zip.findMember(relationshipsPartOf(partName));
    if (!member) return out;
    RelationshipsHandler handler(partName, out);
    zip.readXml(*member, handler);
    return out;
}

} // namespace vello::files
