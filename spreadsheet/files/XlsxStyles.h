// The cell formats of an xlsx file as the engine keeps them: for each cell style (an index into
// cellXfs) the fill as the nearest palette colour, the borders with line style and weight, and the
// number format text (built-in format ids included).
#pragma once

#include "core/Formats.h"

#include <string>
#include <vector>

namespace vello::files {

class ZipArchive;

class XlsxStyles {
public:
    // Reads the styles part; an empty name gives the default style only.
    static XlsxStyles read(ZipArchive& zip, const std::string& partName);

    // The format of cell style `index`; unknown indexes give the default format.
    const CellFormat& format(int index) const;
    // Whether cells of that style carry anything beyond the default format.
    bool isPlain(int index) const;
    bool isDate(int index) const;

    // Shared with the writer, so both sides agree on what a built-in number format id means.
    static std::string builtInNumberFormat(int id);


private:
    std::vector<CellFormat> m_formats;
    std::vector<bool> m_dates; // per style, so the per-cell test does not parse format texts
    CellFormat m_default;
};

// The palette colour index (1-56) nearest to an RGB colour.
int nearestPaletteIndex(unsigned rgb);

} // namespace vello::files
