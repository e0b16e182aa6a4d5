// Reading the frozen panes and the active sheet from an ods package's view settings.
#include "spreadsheet/files/OdsSettings.h"

#include <algorithm>
#include <charconv>

namespace vello::files {

namespace {

int number(const std::string& text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : 0;
}

// LibreOffice's split mode 2 is a frozen split; 1 is a split the user can drag, which is no freeze.
constexpr int kFrozen = 2;

} // namespace

// Inside config:name="Views" the depths are: 1 the views, 2 one view, 3 its items and its "Tables"
// map, 4 a sheet's entry, 5 that sheet's items. Only the first view is read.
void OdsSettings::startElement(std::string_view name, const XmlAttributes& a) {
    if (m_depth == 0) {
        if (name == "config-item-map-indexed" && a.value("name") == "Views") m_depth = 1;
        return;
    }
    ++m_depth;
    if (m_viewRead) return;
    if (m_depth == 3 && name == "config-item-map-named") m_inTables = a.value("name") == "Tables";
    else if (m_depth == 4 && m_inTables && name == "config-item-map-entry") m_sheet = a.value("name"), m_split = {};
    if (name == "config-item" && (m_depth == 3 || (m_depth == 5 && !m_sheet.empty()))) {
        m_item = a.value("name");
        m_text.clear();
    }
}

void OdsSettings::characters(std::string_view text) {
    if (!m_item.empty() && m_text.size() < 512) m_text += text;
}

void OdsSettings::endElement(std::string_view name) {
    if (m_depth == 0) return;
    if (m_viewRead) {
        --m_depth;
        return;
    }
    if (!m_item.empty() && name == "config-item") {
        if (m_depth == 3 && m_item == "ActiveTable") activeSheet = m_text;
        else if (m_item == "HorizontalSplitMode") m_split.horizontalMode = number(m_text);
        else if (m_item == "VerticalSplitMode") m_split.verticalMode = number(m_text);
        else if (m_item == "HorizontalSplitPosition") m_split.horizontalPosition = number(m_text);
        else if (m_item == "VerticalSplitPosition") m_split.verticalPosition = number(m_text);
        else if (m_item == "PositionRight") m_split.positionRight = number(m_text);
        else if (m_item == "PositionBottom") m_split.positionBottom = number(m_text);
        m_item.clear();
    } else if (m_depth == 4 && !m_sheet.empty()) {
        finishSheet();
    } else if (m_depth == 3) {
        m_inTables = false;
    } else if (m_depth == 2) {
        m_viewRead = true;
    }
    --m_depth;
}

void OdsSettings::finishSheet() {
    FrozenPanes panes;
    // The horizontal split divides columns, the vertical one rows.
    if (m_split.horizontalMode == kFrozen) panes.columns = std::clamp(m_split.horizontalPosition, 0, 16383);
    if (m_split.verticalMode == kFrozen) panes.rows = std::clamp(m_split.verticalPosition, 0, 1048575);
    if (panes.columns > 0 && m_split.positionRight > panes.columns)
        panes.leftColumn = std::min(m_split.positionRight, 16383) + 1;
    if (panes.rows > 0 && m_split.positionBottom > panes.rows)
        panes.topRow = std::min(m_split.positionBottom, 1048575) + 1;
    if (panes.any()) frozenPanes[m_sheet] = panes;
    m_sheet.clear();
}

} // namespace vello::files
