// The view settings of an ods package (settings.xml) that a sheet here models: the rows and columns
// each sheet keeps frozen, and the sheet the file was saved on.
#pragma once

#include "core/SheetLayout.h"
#include "spreadsheet/files/XmlStream.h"

#include <map>
#include <string>
#include <string_view>

namespace vello::files {

class OdsSettings : public XmlHandler {
public:
    // Frozen rows and columns by sheet name; sheets without frozen panes are not listed.
    std::map<std::string, FrozenPanes> frozenPanes;
    std::string activeSheet;

    void startElement(std::string_view name, const XmlAttributes& a) override;
    void endElement(std::string_view name) override;
    void characters(std::string_view text) override;

private:
    struct SplitItems {
        int horizontalMode = 0, verticalMode = 0, horizontalPosition = 0, verticalPosition = 0;
        int positionRight = 0, positionBottom = 0; // first column and row of the scrolling part, 0-based
    };
    void finishSheet();

    int m_depth = 0; // nesting inside the views, 0 outside them
    bool m_viewRead = false;
    bool m_inTables = false;
    std::string m_sheet;   // the table entry being read
    std::string m_item;    // the config item being read
    std::string m_text;
    SplitItems m_split;
};

} // namespace vello::files
