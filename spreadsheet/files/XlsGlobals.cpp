// Reading the globals of a workbook of the old binary format.
#include "spreadsheet/files/XlsGlobals.h"

#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/XlsBytes.h"
#include "spreadsheet/files/XlsxStyles.h"

#include <algorithm>
#include <iterator>

namespace vello::files {

// Collects the workbook-wide records into tables and builds cell formats from them.
// Globals::record takes one record at a time, and the order matters: the BIFF version and code
// page known so far decide how strings are read, and external names join the link book read last.
// Fonts, formats of cells, names and books are appended in record order because other records
// refer to them by position. Once the tables are filled, cellFormat combines an Xf with its font,
// number format and palette colours, using the border helpers here.
BorderLine xlsBorderLine(unsigned style) {
    BorderLine line;
    switch (style) {
    case 0: return line;
    case 1: line.lineStyle = xl::Continuous, line.weight = xl::Thin; break;
    case 2: line.lineStyle = xl::Continuous, line.weight = xl::Medium; break;
    case 3: line.lineStyle = xl::Dash, line.weight = xl::Thin; break;
    case 4: line.lineStyle = xl::Dot, line.weight = xl::Thin; break;
    case 5: line.lineStyle = xl::Continuous, line.weight = xl::Thick; break;
    case 6: line.lineStyle = xl::Double, line.weight = xl::Thick; break;
    case 7: line.lineStyle = xl::Continuous, line.weight = xl::Hairline; break;
    case 9:
    case 11: line.lineStyle = xl::Dash, line.weight = xl::Thin; break;
    // Takes in styles 8, 10, 12 and 13 as well as unknown numbers, so an unfamiliar style still
    // draws a line.
    default: line.lineStyle = xl::Dash, line.weight = xl::Medium; break;
    }
    return line;
}

namespace xls {

namespace {

// Only colour numbers 8 to 63 belong to the workbook's palette; others become automatic. An
// invisible line keeps its default colour, so absent borders compare equal whatever colour number
// was stored.
BorderLine borderOf(unsigned style, unsigned rgb, unsigned icv) {
    BorderLine line = xlsBorderLine(style);
    if (line.isVisible()) line.colorIndex = icv >= 8 && icv < 64 ? nearestPaletteIndex(rgb) : xl::ColorIndexAutomatic;
    return line;
}

// Built-in names are stored as a single code, the index into this table: 6 is Print_Area. A code
// past the end gives null, which readName() checks.
const char* builtinName(unsigned code) {
    static const char* const kNames[] = {"Consolidate_Area", "Auto_Open",      "Auto_Close",    "Extract",
                                         "Database",         "Criteria",       "Print_Area",    "Print_Titles",
                                         "Recorder",         "Data_Form",      "Auto_Activate", "Auto_Deactivate",
                                         "Sheet_Title",      "_FilterDatabase"};
    return code < std::size(kNames) ? kNames[code] : nullptr;
}

// The external workbook path of a link record, its control characters turned into separators.
std::string linkPath(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Compared as unsigned, bytes of 0x80 and above stay in the path; as a signed char they
        // would be negative and fail the test against 0x20.
        auto c = static_cast<unsigned char>(encoded[i]);
        if (c == 0x01 && i == 0) continue;
        // For example "dir", 0x03, "book.xls" becomes dir/book.xls. Control characters without a
        // meaning here are dropped.
        if (c == 0x03 || c == 0x02) out += '/';
        else if (c == 0x04) out += "../";
        else if (c >= 0x20) out += encoded[i];
    }
    return out;
}

} // namespace

Globals::Globals() {
    // Starts from the default colours, which hold if the workbook has no palette record. All 64
    // places exist from the outset, so that record can overwrite by index.
    for (int i = 0; i < 64; ++i) palette.push_back(indexedColor(i));
}

void Globals::record(const Record& r) {
    // The reader takes the code page as it stands now, so a code page record affects the strings
    // of later records only.
    XlsBytes in(r.data, codePage);
    switch (r.id) {
    case kDateMode: date1904 = in.u16() == 1; break;
    case kCodePage: codePage = in.u16(); break;
    case kWindow1:
        in.skip(10);
        activeTab = in.u16();
        break;
    case kBoundSheet: {
        SheetInfo s;
        s.offset = in.u32();
        s.state = in.u8() & 0x03;
        s.type = in.u8();
        s.name = biff >= 8 ? in.unicode(false) : in.narrow(false);
        sheets.push_back(std::move(s));
        break;
    }
    case kSst: {
        // The first number counts all uses of strings and is not needed; the second counts the
        // distinct strings stored. Together they take 8 bytes, where the strings begin.
        in.u32();
        std::uint32_t unique = in.u32();
        std::size_t pos = 8;
        // Capped by the record's size, so a damaged count cannot ask for an enormous allocation.
        // The loop likewise stops when the data is used up.
        strings.reserve(std::min<std::size_t>(unique, r.data.size()));
        for (std::uint32_t i = 0; i < unique && pos < r.data.size(); ++i) strings.push_back(sstString(r, pos));
        break;
    }
    case kFormat: {
        int id = in.u16();
        // A later record with the same number replaces the earlier one.
        formats[id] = biff >= 8 ? in.unicode(true) : in.narrow(false);
        break;
    }
    case kFont: {
        Font f;
        // The height is in twentieths of a point: 220 is 11 points.
        f.format.size = in.u16() / 20.0;
        std::uint16_t flags = in.u16();
        f.format.italic = flags & 0x02;
        f.format.strikethrough = flags & 0x08;
        unsigned icv = in.u16();
        // The weight is a number, 400 for normal and 700 for bold text.
        f.format.bold = in.u16() >= 700;
        in.u16();
        switch (in.u8()) {
        case 1: f.format.underline = Underline::Single; break;
        case 2: f.format.underline = Underline::Double; break;
        case 0x21: f.format.underline = Underline::SingleAccounting; break;
        case 0x22: f.format.underline = Underline::DoubleAccounting; break;
        default: break;
        }
        in.skip(3);
        f.format.name = biff >= 8 ? in.unicode(false) : in.narrow(false);
        if (icv >= 8 && icv < 64) f.format.color = {Color::Kind::Indexed, rgb(icv), static_cast<int>(icv), 0};
        fonts.push_back(std::move(f));
        break;
    }
    case kXf: {
        Xf x;
        x.font = in.u16();
        x.format = in.u16();
        in.u16();
        x.align = in.u8();
        if (biff >= 8) {
            x.rotation = in.u8();
            x.indentShrink = in.u8();
            in.u8();
            std::uint32_t b1 = in.u32(), b2 = in.u32();
            std::uint16_t f = in.u16();
            // Four border styles of 4 bits each fill the low half of b1: 0x2100 there means top
            // style 1 and bottom style 2. The 7-bit colours of left and right follow above them,
            // while top and bottom have theirs in b2.
            x.left = b1 & 0x0F, x.right = (b1 >> 4) & 0x0F, x.top = (b1 >> 8) & 0x0F, x.bottom = (b1 >> 12) & 0x0F;
            x.leftColor = (b1 >> 16) & 0x7F, x.rightColor = (b1 >> 23) & 0x7F;
            x.topColor = b2 & 0x7F, x.bottomColor = (b2 >> 7) & 0x7F;
            x.pattern = (b2 >> 26) & 0x3F;
            x.foreColor = f & 0x7F;
        } else {
            std::uint8_t orientation = in.u8();
            // BIFF5 has just four orientations. They are put on the BIFF8 scale, where 255 is
            // stacked text, up to 90 turns counterclockwise and 91 to 180 clockwise, so
            // cellFormat() needs no case of its own.
            x.rotation = (orientation & 0x03) == 1   ? 255
                         : (orientation & 0x03) == 2 ? 90
                         : (orientation & 0x03) == 3 ? 180
                                                     : 0;
            std::uint32_t b1 = in.u32(), b2 = in.u32();
            x.foreColor = b1 & 0x7F;
            x.pattern = (b1 >> 16) & 0x3F;
            // In BIFF5 the bottom border shares a field with the fill, and the other three sit in
            // b2. Styles have 3 bits here, so they end at 7.
            x.bottom = (b1 >> 22) & 0x07, x.bottomColor = (b1 >> 25) & 0x7F;
            x.top = b2 & 0x07, x.left = (b2 >> 3) & 0x07, x.right = (b2 >> 6) & 0x07;
            x.topColor = (b2 >> 9) & 0x7F, x.leftColor = (b2 >> 16) & 0x7F, x.rightColor = (b2 >> 23) & 0x7F;
        }
        xfs.push_back(x);
        break;
    }
    case kPalette: {
        unsigned count = in.u16();
        // The first eight colours are fixed, so the record's entries start at 8. Entries beyond 63
        // are ignored, whatever count the record claims.
        for (unsigned i = 0; i < count && 8 + i < 64; ++i) {
            unsigned red = in.u8(), green = in.u8(), blue = in.u8();
            // Each colour takes four bytes; the unused fourth must be read to reach the next one.
            in.u8();
            palette[8 + i] = red << 16 | green << 8 | blue;
        }
        break;
    }
    case kName: readName(in); break;
    case kSupBook: {
        XlsLinks::Book book;
        unsigned count = in.u16();
        unsigned length = in.u16();
        // The length field doubles as a marker: two special values stand for this workbook and for
        // add-ins, and neither is followed by a path.
        if (length == 0x0401) {
            book.kind = XlsLinks::BookKind::Internal;
        } else if (length == 0x3A01) {
            book.kind = XlsLinks::BookKind::AddIn;
        } else {
            book.kind = XlsLinks::BookKind::External;
            std::uint8_t flags = in.u8();
            book.path = linkPath(in.chars(length, flags & 0x01));
            for (unsigned i = 0; i < count && !in.atEnd(); ++i) book.sheets.push_back(in.unicode(true));
        }
        // Books without a path are added too, since sheet ranges find their book by its position
        // in this list.
        links.books.push_back(std::move(book));
        break;
    }
    case kExternName: {
        in.u16();
        if (biff >= 8) {
            in.u32();
            std::string name = in.unicode(false);
            // The record does not say which book it belongs to; it follows its book, so the last
            // one is meant. Without any book the name is dropped.
            if (!links.books.empty()) links.books.back().names.push_back(name);
        } else {
            in.u32();
            std::string name = in.narrow(false);
            if (!links.books.empty()) links.books.back().names.push_back(name);
        }
        break;
    }
    case kExternSheet:
        if (biff >= 8) {
            unsigned count = in.u16();
            for (unsigned i = 0; i < count; ++i) {
                XlsLinks::SheetRange s;
                s.book = in.u16();
                s.first = in.i16();
                s.last = in.i16();
                links.sheetRanges.push_back(s);
            }
        } else {
            XlsLinks::Book book;
            std::string text = in.narrow(false);
            // The first character tells what the link is. Here it precedes a sheet name of this
            // workbook, which is kept without it.
            if (!text.empty() && (text[0] == '\x03' || text[0] == '\x02')) {
                book.kind = XlsLinks::BookKind::Internal;
                book.sheets.push_back(text.substr(1));
            } else if (!text.empty() && text[0] == '\x04') {
                // No sheet is stored, which makes the formula decoder fall back on the sheet
                // numbers in its token.
                book.kind = XlsLinks::BookKind::Internal;
            } else if (!text.empty() && text[0] == ':') {
                book.kind = XlsLinks::BookKind::AddIn;
            } else {
                book.kind = XlsLinks::BookKind::External;
                std::string path = linkPath(text);
                book.path = path;
                if (auto close = path.rfind(']'); close != std::string::npos) {
                    book.path = path.substr(0, close);
                    book.sheets.push_back(path.substr(close + 1));
                }
            }
            links.books.push_back(std::move(book));
        }
        break;
    default: break;
    }
}

// Reads a 14-byte header, then the name, its tokens and whatever follows them. The formula stays
// undecoded, since it may refer to names and links from records still to come.
void Globals::readName(XlsBytes& in) {
    RawName n;
    std::uint16_t flags = in.u16();
    n.hidden = flags & 0x01;
    n.function = flags & 0x02;
    n.builtin = flags & 0x20;
    in.u8();
    unsigned length = in.u8();
    unsigned size = in.u16();
    in.u16();
    n.sheet = in.u16();
    in.skip(4);
    if (biff >= 8) {
        std::uint8_t f = in.u8();
        n.name = in.chars(length, f & 0x01);
    } else {
        n.name = in.chars(length, false, false);
    }
    if (n.builtin && !n.name.empty()) {
        const char* b = builtinName(static_cast<unsigned char>(n.name[0]));
        // Code 6 becomes "_xlnm.Print_Area", the form xlsx files use. An unknown code leaves the
        // name as read.
        n.name = b ? std::string("_xlnm.") + b : n.name;
    }
    // A size larger than the record is cut to what is left; the extra data is then empty.
    n.tokens = std::string(in.bytes(std::min<std::size_t>(size, in.remaining())));
    n.extra = std::string(in.bytes(in.remaining()));
    names.push_back(std::move(n));
}

// The workbook's own format wins over a built-in one of the same number.
std::string Globals::numberFormat(int id) const {
    if (auto it = formats.find(id); it != formats.end()) return it->second;
    return XlsxStyles::builtInNumberFormat(id);
}

// Number 5 is thus the fifth font stored. The result points into `fonts`, so adding a font may
// invalidate it, and it is null when no such font exists.
const FontFormat* Globals::font(int index) const {
    if (index >= 4) --index; // the format never writes a font number 4
    return index >= 0 && static_cast<std::size_t>(index) < fonts.size() ? &fonts[static_cast<std::size_t>(index)].format
                                                                        : nullptr;
}

CellFormat Globals::cellFormat(const Xf& x) const {
    CellFormat f;
    f.numberFormat = numberFormat(x.format);
    if (f.numberFormat.empty()) f.numberFormat = "General";
    const FontFormat* standard = font(0);
    // The font is set only where it differs from font 0, the workbook's standard. If either is
    // missing, the cell keeps the default.
    if (const FontFormat* own = font(x.font); own && standard && !(*own == *standard)) f.font = *own;
    static constexpr HorizontalAlignment kHorizontal[] = {HorizontalAlignment::General,
                                                          HorizontalAlignment::Left,
                                                          HorizontalAlignment::Center,
                                                          HorizontalAlignment::Right,
                                                          HorizontalAlignment::Fill,
                                                          HorizontalAlignment::Justify,
                                                          HorizontalAlignment::CenterAcrossSelection,
                                                          HorizontalAlignment::Distributed};
    static constexpr VerticalAlignment kVertical[] = {VerticalAlignment::Top, VerticalAlignment::Center,
                                                      VerticalAlignment::Bottom, VerticalAlignment::Justify,
                                                      VerticalAlignment::Distributed};
    f.alignment.horizontal = kHorizontal[x.align & 0x07];
    unsigned v = (x.align >> 4) & 0x07;
    // Three bits allow values up to 7, but the table has five entries, so the rest fall back to
    // bottom.
    f.alignment.vertical = v < 5 ? kVertical[v] : VerticalAlignment::Bottom;
    f.alignment.wrapText = x.align & 0x08;
    // Angles from 181 to 254 have no meaning and become 0.
    f.alignment.rotation = x.rotation <= 180 || x.rotation == 255 ? x.rotation : 0;
    // Read only for BIFF8, since the BIFF5 branch of record() never fills indentShrink.
    if (biff >= 8) {
        f.alignment.indent = x.indentShrink & 0x0F;
        f.alignment.shrinkToFit = x.indentShrink & 0x10;
    }
    f.left = borderOf(x.left, rgb(x.leftColor), x.leftColor);
    f.right = borderOf(x.right, rgb(x.rightColor), x.rightColor);
    f.top = borderOf(x.top, rgb(x.topColor), x.topColor);
    f.bottom = borderOf(x.bottom, rgb(x.bottomColor), x.bottomColor);
    // 64 and 65 are the system's window text and window colours; a fill in the window's colour
    // is how Gnumeric writes its cells without one.
    if (x.pattern != 0 && x.foreColor < 65) {
        unsigned fill = x.foreColor == 64 ? 0x000000 : x.foreColor == 65 ? 0xFFFFFF : rgb(x.foreColor);
        // Palette colours keep their number beside the RGB value. Number 64 lies past the 64
        // palette entries, so it is stored as plain black.
        f.interior = x.foreColor >= 64 ? Color::fromRgb(fill)
                                       : Color{Color::Kind::Indexed, fill, static_cast<int>(x.foreColor), 0};
        f.interiorColorIndex = nearestPaletteIndex(f.interior.rgb);
    }
    return f;
}

} // namespace xls
} // namespace vello::files
