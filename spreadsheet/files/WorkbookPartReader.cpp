// Reading the workbook part.
#include "spreadsheet/files/WorkbookPartReader.h"

#include "spreadsheet/files/PartSchema.h"
#include "spreadsheet/files/XmlText.h"

#include <charconv>

namespace vello::files {

// Takes the workbook part apart as XML events arrive, using the element depth to decide where each
// piece goes. Children of the root are either read into the public fields or copied as XML text
// into the KeptPackage, with an order that lets a writer put them back in place. Entries one level
// deeper become sheets, print names or defined names. Start and end events must pair up, because
// the depth count is the only guide.
std::string attributesText(const XmlAttributes& attributes, std::initializer_list<std::string_view> skip) {
    std::string out;
    attributes.forEach([&](std::string_view name, std::string_view value) {
        // A namespace declaration stays even when its local name is in the skip list, since copied
        // XML may still use that prefix.
        for (auto s : skip)
            if (localName(name) == s && name.substr(0, 6) != "xmlns:") return;
        appendAttribute(out, name, value);
    });
    return out;
}

void WorkbookPartReader::startElement(std::string_view name, const XmlAttributes& a) {
    ++m_depth;
    if (m_keptDepth) return;
    if (m_depth == 1) {
        m_kept.workbookRootAttributes = attributesText(a);
        return;
    }
    if (m_depth == 2) {
        int order = childOrder(PartKind::Workbook, name);
        // An unknown element gives a negative order, so it keeps the order of the last known
        // sibling and stays behind it when written again.
        if (order >= 0) m_lastOrder = order;
        if (name == "workbookPr") {
            // Only this element sets the date system: an extension's element of the same name does not.
            auto v = a.value("date1904");
            date1904 = v == "1" || v == "true";
            m_kept.workbookPrAttributes = attributesText(a, {"date1904"});
        } else if (name == "bookViews" || name == "sheets" || name == "definedNames") {
            m_element = std::string(name);
        } else {
            m_keptDepth = m_depth;
            m_kept.workbookElements.push_back({m_lastOrder, {}});
            // The pointer into the vector holds because nested starts return early, so nothing is
            // pushed until endElement clears capture.
            capture = &m_kept.workbookElements.back().xml;
        }
        return;
    }
    if (m_depth != 3) return;
    if (m_element == "sheets" && name == "sheet") {
        WorkbookSheetEntry s;
        s.name = a.value("name");
        s.relationshipId = a.value("id");
        s.sheetId = a.value("sheetId");
        auto state = a.value("state");
        s.visibility = state == "hidden"       ? SheetVisibility::Hidden
                       : state == "veryHidden" ? SheetVisibility::VeryHidden
                                               : SheetVisibility::Visible;
        sheets.push_back(std::move(s));
    } else if (m_element == "bookViews" && name == "workbookView" && m_firstView) {
        m_firstView = false;
        auto tab = a.value("activeTab");
        // On empty or malformed text from_chars leaves activeTab at its default of 0.
        std::from_chars(tab.data(), tab.data() + tab.size(), activeTab);
        m_kept.workbookViewAttributes = attributesText(a, {"activeTab", "firstSheet"});
    } else if (m_element == "definedNames" && name == "definedName") {
        std::string n(a.value("name"));
        if (n == "_xlnm.Print_Area" || n == "_xlnm.Print_Titles") {
            PrintName p;
            p.name = n;
            auto id = a.value("localSheetId");
            std::from_chars(id.data(), id.data() + id.size(), p.localSheetId);
            printNames.push_back(std::move(p));
            // endElement drops this pointer before another push_back could move the entry.
            m_printName = &printNames.back();
        } else {
            definedNames.startElement(name, a);
        }
    }
}

void WorkbookPartReader::characters(std::string_view text) {
    if (m_printName && m_printName->text.size() < 65536) m_printName->text.append(text);
    else if (m_depth == 3 && m_element == "definedNames") definedNames.characters(text);
}

void WorkbookPartReader::endElement(std::string_view name) {
    if (m_keptDepth == m_depth) {
        m_keptDepth = 0;
        capture = nullptr;
    }
    if (m_depth == 3 && name == "definedName") {
        m_printName = nullptr;
        definedNames.endElement(name);
    }
    if (m_depth == 2) m_element.clear();
    --m_depth;
}

} // namespace vello::files
