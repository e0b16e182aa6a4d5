// The cell styles of an xlsx file being written: each distinct cell format gets one index into
// cellXfs, with its fill, border and number format shared where formats agree. The styles part is
// written after the sheets, from what they used.
#pragma once

#include "core/Formats.h"

#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace vello::files {

class StyleTable {
public:
    StyleTable();
    // The style index of a format; 0 is the default format.
    int indexOf(const CellFormat& format);
    std::string toXml() const;

private:
    struct Xf {
        int numFmt, fill, border;
        bool operator<(const Xf& o) const {
            return std::tie(numFmt, fill, border) < std::tie(o.numFmt, o.fill, o.border);
        }
    };
    struct Border {
        BorderLine left, right, top, bottom;
        bool operator<(const Border& o) const;
    };
    int numberFormatId(const std::string& code);

    std::map<std::string, int> m_numFmts; // custom format code -> id from 164
    std::map<int, int> m_fills;           // colour index -> fill id
    std::vector<int> m_fillColors;        // fill id - 2 -> colour index
    std::map<Border, int> m_borderIds;
    std::vector<Border> m_borders;
    std::map<Xf, int> m_xfIds;
    std::vector<Xf> m_xfs;
    // The last format asked for, since neighbouring cells mostly share theirs.
    CellFormat m_lastFormat;
    int m_lastIndex = 0;
};

} // namespace vello::files
