// The globals of a workbook of the old binary format: its sheets, date system, code page, shared
// strings, number formats, fonts, cell formats (XF records) and palette, its defined names and the
// link tables formulas refer through; and the cell formats they make in the engine's terms.
#pragma once

#include "core/Formats.h"
#include "spreadsheet/files/XlsFormula.h"
#include "spreadsheet/files/XlsRecords.h"

#include <map>
#include <string>
#include <vector>

namespace vello::files {

// The border line of a line-style code of the format (0 none, 1 thin, 2 medium, ... 13 slanted
// dash-dot), which Gnumeric's files use as well.
BorderLine xlsBorderLine(unsigned code);

namespace xls {

// A sheet as the workbook lists it: where its records start, hidden (1) or very hidden (2), and its
// kind (0 worksheet, 1 macro sheet, 2 chart, 6 VBA module).
struct SheetInfo {
    std::uint32_t offset = 0;
    int state = 0, type = 0;
    std::string name;
};

// A defined name before its formula is decoded (that needs every name and link first).
struct RawName {
    std::string name;
    int sheet = 0; // 1-based, 0: the workbook's
    bool hidden = false, function = false, builtin = false;
    std::string tokens, extra;
};

struct Font {
    FontFormat format;
};

// The parts of an XF record VELLO shows: font, number format, alignment, borders and fill.
struct Xf {
    int font = 0, format = 0;
    std::uint8_t align = 0, rotation = 0, indentShrink = 0;
    unsigned left = 0, right = 0, top = 0, bottom = 0;
    unsigned leftColor = 0, rightColor = 0, topColor = 0, bottomColor = 0;
    unsigned pattern = 0, foreColor = 64;
};

class Globals {
public:
    int biff = 8;
    bool date1904 = false;
    int activeTab = 0;
    std::vector<SheetInfo> sheets;
    std::vector<std::string> strings;
    std::map<int, std::string> formats;
    std::vector<Font> fonts;
    std::vector<Xf> xfs;
    std::vector<unsigned> palette; // 0-63
    std::vector<RawName> names;
    XlsLinks links;
    std::uint16_t codePage = 1252;

    Globals();

    // The colour of a palette entry, with the file's own palette when it has one.
    unsigned rgb(unsigned icv) const { return icv < palette.size() ? palette[icv] : 0; }
    // Takes in one record of the globals. Throws XlsTruncated.
    void record(const Record& r);
    // The number format of a format number: the file's, or a built-in one.
    std::string numberFormat(int id) const;
    // A font by the number XF records give it (the format skips number 4), or null.
    const FontFormat* font(int index) const;
    // The engine's format of an XF record; the standard font (number 0) stays the default font.
    CellFormat cellFormat(const Xf& x) const;

private:
    void readName(XlsBytes& in);
};

} // namespace xls
} // namespace vello::files
