// Reading workbooks of the old binary format: the container, the globals, each worksheet.
#include "spreadsheet/files/XlsReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/CompoundFile.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/PrintNames.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsBytes.h"
#include "spreadsheet/files/XlsFormula.h"
#include "spreadsheet/files/XlsxStyles.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace vello::files {

namespace {

enum : std::uint16_t {
    kFormula = 0x0006, kEof = 0x000A, kNote = 0x001C, kExternSheet = 0x0017, kName = 0x0018, kDateMode = 0x0022,
    kExternName = 0x0023, kFilePass = 0x002F, kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D, kPane = 0x0041,
    kCodePage = 0x0042, kColInfo = 0x007D, kBoundSheet = 0x0085, kPalette = 0x0092, kMulRk = 0x00BD,
    kMulBlank = 0x00BE, kRString = 0x00D6, kXf = 0x00E0, kMergeCells = 0x00E5, kImageData = 0x007F,
    kMsoDrawing = 0x00EC, kSst = 0x00FC, kLabelSst = 0x00FD, kSupBook = 0x01AE, kTxo = 0x01B6, kHlink = 0x01B8,
    kBlank = 0x0201, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207, kRow = 0x0208,
    kArray = 0x0221, kWindow2 = 0x023E, kRk = 0x027E, kFormat = 0x041E, kShrFmla = 0x04BC, kBof = 0x0809,
    kObj = 0x005D, kTable = 0x0236,
};

struct Record {
    std::uint16_t id = 0;
    std::string data;
    std::vector<std::size_t> boundaries; // where each CONTINUE's data starts
};

class RecordStream {
public:
    explicit RecordStream(std::string_view s) : m_s(s) {}
    void seek(std::size_t pos) { m_pos = pos; }
    std::size_t position() const { return m_pos; }
    bool next(Record& r) {
        if (m_pos + 4 > m_s.size()) return false;
        r.id = u16(m_pos);
        std::size_t length = u16(m_pos + 2);
        if (m_pos + 4 + length > m_s.size()) throw XlsTruncated();
        r.data.assign(m_s.data() + m_pos + 4, length);
        r.boundaries.clear();
        m_pos += 4 + length;
        while (r.id != kContinue && m_pos + 4 <= m_s.size() && u16(m_pos) == kContinue) {
            std::size_t more = u16(m_pos + 2);
            if (m_pos + 4 + more > m_s.size()) throw XlsTruncated();
            r.boundaries.push_back(r.data.size());
            r.data.append(m_s.data() + m_pos + 4, more);
            m_pos += 4 + more;
        }
        return true;
    }

private:
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_s[at]) | (static_cast<std::uint8_t>(m_s[at + 1]) << 8));
    }
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// A string of the shared-string table, which may continue in the next CONTINUE record, where its
// characters go on after a new flags byte.
std::string sstString(const Record& r, std::size_t& pos) {
    XlsBytes head(std::string_view(r.data).substr(std::min(pos, r.data.size())));
    std::size_t count = head.u16();
    std::uint8_t flags = head.u8();
    std::size_t runs = flags & 0x08 ? head.u16() : 0;
    std::size_t ext = flags & 0x04 ? head.u32() : 0;
    pos += head.position();
    bool wide = flags & 0x01;
    std::string out;
    while (count > 0) {
        auto b = std::upper_bound(r.boundaries.begin(), r.boundaries.end(), pos);
        std::size_t end = b == r.boundaries.end() ? r.data.size() : *b;
        std::size_t available = (end - pos) / (wide ? 2 : 1);
        std::size_t take = std::min(count, available);
        if (take == 0 && end >= r.data.size()) throw XlsTruncated();
        XlsBytes chunk(std::string_view(r.data).substr(pos, end - pos));
        out += chunk.chars(take, wide);
        pos += chunk.position();
        count -= take;
        if (count > 0) {
            if (pos >= r.data.size()) throw XlsTruncated();
            wide = static_cast<std::uint8_t>(r.data[pos++]) & 0x01;
        }
    }
    pos += runs * 4 + ext;
    if (pos > r.data.size()) throw XlsTruncated();
    return out;
}

double rkValue(std::uint32_t rk) {
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 0x01 ? v / 100 : v;
}

std::optional<ErrorCode> errorOf(unsigned code) {
    switch (code) {
    case 0x00: return ErrorCode::Null;
    case 0x07: return ErrorCode::Div0;
    case 0x0F: return ErrorCode::Value;
    case 0x17: return ErrorCode::Ref;
    case 0x1D: return ErrorCode::Name;
    case 0x24: return ErrorCode::Num;
    case 0x2A: return ErrorCode::NA;
    default: return std::nullopt;
    }
}

BorderLine borderOf(unsigned style, unsigned rgb, unsigned icv) {
    BorderLine line = xlsBorderLine(style);
    if (line.isVisible()) line.colorIndex = icv >= 8 && icv < 64 ? nearestPaletteIndex(rgb) : xl::ColorIndexAutomatic;
    return line;
}

} // namespace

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
    default: line.lineStyle = xl::Dash, line.weight = xl::Medium; break;
    }
    return line;
}

namespace {

struct SheetInfo {
    std::uint32_t offset = 0;
    int state = 0, type = 0;
    std::string name;
};

struct RawName {
    std::string name;
    int sheet = 0; // 1-based, 0: the workbook's
    bool hidden = false, function = false, builtin = false;
    std::string tokens, extra;
};

struct Font {
    FontFormat format;
};

struct Xf {
    int font = 0, format = 0;
    std::uint8_t align = 0, rotation = 0, indentShrink = 0;
    unsigned left = 0, right = 0, top = 0, bottom = 0;
    unsigned leftColor = 0, rightColor = 0, topColor = 0, bottomColor = 0;
    unsigned pattern = 0, foreColor = 64;
};

const char* builtinName(unsigned code) {
    static const char* const kNames[] = {"Consolidate_Area", "Auto_Open",     "Auto_Close",    "Extract",
                                         "Database",         "Criteria",      "Print_Area",    "Print_Titles",
                                         "Recorder",         "Data_Form",     "Auto_Activate", "Auto_Deactivate",
                                         "Sheet_Title",      "_FilterDatabase"};
    return code < std::size(kNames) ? kNames[code] : nullptr;
}

// The external workbook path of a link record, its control characters turned into separators.
std::string linkPath(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        auto c = static_cast<unsigned char>(encoded[i]);
        if (c == 0x01 && i == 0) continue;
        if (c == 0x03 || c == 0x02) out += '/';
        else if (c == 0x04) out += "../";
        else if (c >= 0x20) out += encoded[i];
    }
    return out;
}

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

    Globals() {
        for (int i = 0; i < 64; ++i) palette.push_back(indexedColor(i));
    }

    unsigned rgb(unsigned icv) const { return icv < palette.size() ? palette[icv] : 0; }

    void record(const Record& r) {
        XlsBytes in(r.data);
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
            in.u32();
            std::uint32_t unique = in.u32();
            std::size_t pos = 8;
            strings.reserve(std::min<std::size_t>(unique, r.data.size()));
            for (std::uint32_t i = 0; i < unique && pos < r.data.size(); ++i) strings.push_back(sstString(r, pos));
            break;
        }
        case kFormat: {
            int id = in.u16();
            formats[id] = biff >= 8 ? in.unicode(true) : in.narrow(false);
            break;
        }
        case kFont: {
            Font f;
            f.format.size = in.u16() / 20.0;
            std::uint16_t flags = in.u16();
            f.format.italic = flags & 0x02;
            f.format.strikethrough = flags & 0x08;
            unsigned icv = in.u16();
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
                x.left = b1 & 0x0F, x.right = (b1 >> 4) & 0x0F, x.top = (b1 >> 8) & 0x0F, x.bottom = (b1 >> 12) & 0x0F;
                x.leftColor = (b1 >> 16) & 0x7F, x.rightColor = (b1 >> 23) & 0x7F;
                x.topColor = b2 & 0x7F, x.bottomColor = (b2 >> 7) & 0x7F;
                x.pattern = (b2 >> 26) & 0x3F;
                x.foreColor = f & 0x7F;
            } else {
                std::uint8_t orientation = in.u8();
                x.rotation = (orientation & 0x03) == 1 ? 255 : (orientation & 0x03) == 2 ? 90 : (orientation & 0x03) == 3 ? 180 : 0;
                std::uint32_t b1 = in.u32(), b2 = in.u32();
                x.foreColor = b1 & 0x7F;
                x.pattern = (b1 >> 16) & 0x3F;
                x.bottom = (b1 >> 22) & 0x07, x.bottomColor = (b1 >> 25) & 0x7F;
                x.top = b2 & 0x07, x.left = (b2 >> 3) & 0x07, x.right = (b2 >> 6) & 0x07;
                x.topColor = (b2 >> 9) & 0x7F, x.leftColor = (b2 >> 16) & 0x7F, x.rightColor = (b2 >> 23) & 0x7F;
            }
            xfs.push_back(x);
            break;
        }
        case kPalette: {
            unsigned count = in.u16();
            for (unsigned i = 0; i < count && 8 + i < 64; ++i) {
                unsigned red = in.u8(), green = in.u8(), blue = in.u8();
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
            links.books.push_back(std::move(book));
            break;
        }
        case kExternName: {
            in.u16();
            if (biff >= 8) {
                in.u32();
                std::string name = in.unicode(false);
                if (!links.books.empty()) links.books.back().names.push_back(stripFunctionPrefixes(name));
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
                if (!text.empty() && (text[0] == '\x03' || text[0] == '\x02')) {
                    book.kind = XlsLinks::BookKind::Internal;
                    book.sheets.push_back(text.substr(1));
                } else if (!text.empty() && text[0] == '\x04') {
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

    void readName(XlsBytes& in) {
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
            n.name = b ? std::string("_xlnm.") + b : n.name;
        }
        n.tokens = std::string(in.bytes(std::min<std::size_t>(size, in.remaining())));
        n.extra = std::string(in.bytes(in.remaining()));
        names.push_back(std::move(n));
    }

    std::string numberFormat(int id) const {
        if (auto it = formats.find(id); it != formats.end()) return it->second;
        return XlsxStyles::builtInNumberFormat(id);
    }

    const FontFormat* font(int index) const {
        if (index >= 4) --index; // the format never writes a font number 4
        return index >= 0 && static_cast<std::size_t>(index) < fonts.size() ? &fonts[static_cast<std::size_t>(index)].format
                                                                             : nullptr;
    }

    CellFormat cellFormat(const Xf& x) const {
        CellFormat f;
        f.numberFormat = numberFormat(x.format);
        if (f.numberFormat.empty()) f.numberFormat = "General";
        const FontFormat* standard = font(0);
        if (const FontFormat* own = font(x.font); own && standard && !(*own == *standard)) f.font = *own;
        static constexpr HorizontalAlignment kHorizontal[] = {
            HorizontalAlignment::General, HorizontalAlignment::Left,    HorizontalAlignment::Center,
            HorizontalAlignment::Right,   HorizontalAlignment::Fill,    HorizontalAlignment::Justify,
            HorizontalAlignment::CenterAcrossSelection, HorizontalAlignment::Distributed};
        static constexpr VerticalAlignment kVertical[] = {VerticalAlignment::Top, VerticalAlignment::Center,
                                                          VerticalAlignment::Bottom, VerticalAlignment::Justify,
                                                          VerticalAlignment::Distributed};
        f.alignment.horizontal = kHorizontal[x.align & 0x07];
        unsigned v = (x.align >> 4) & 0x07;
        f.alignment.vertical = v < 5 ? kVertical[v] : VerticalAlignment::Bottom;
        f.alignment.wrapText = x.align & 0x08;
        f.alignment.rotation = x.rotation <= 180 || x.rotation == 255 ? x.rotation : 0;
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
            f.interior = x.foreColor >= 64 ? Color::fromRgb(fill) : Color{Color::Kind::Indexed, fill, static_cast<int>(x.foreColor), 0};
            f.interiorColorIndex = nearestPaletteIndex(f.interior.rgb);
        }
        return f;
    }
};

// Values of one sheet gathered into runs down each column and handed over a run at a time, and
// cell formats applied over runs of equally formatted cells.
class CellSink {
public:
    CellSink(Worksheet& sheet, const std::vector<CellFormat>& formats, const std::vector<bool>& plain)
        : m_sheet(sheet), m_formats(formats), m_plain(plain) {}

    void value(int row, int column, CellValue v) {
        reach(column);
        Run& run = m_values[static_cast<std::size_t>(column)];
        if (!run.values.empty() && run.first + static_cast<int>(run.values.size()) != row) flush(column);
        if (run.values.empty()) run.first = row;
        run.values.push_back(std::move(v));
        if (++m_queued >= static_cast<std::size_t>(kRowChunk) * 16) flushAll();
    }
    void style(int row, int column, int xf) {
        reach(column);
        StyleRun& run = m_styles[static_cast<std::size_t>(column)];
        if (run.xf == xf && run.last == row - 1) {
            run.last = row;
            return;
        }
        flushStyle(column);
        if (xf < 0 || static_cast<std::size_t>(xf) >= m_formats.size()) return;
        // A cell of the plain format in a formatted row or column is plain all the same.
        if (m_plain[static_cast<std::size_t>(xf)] && !styledColumns[static_cast<std::size_t>(std::min(column, 256))] &&
            !styledRows.count(row))
            return;
        run = {xf, row, row};
    }
    // The columns (1-based) and rows whose own format is not the plain one.
    std::vector<bool> styledColumns = std::vector<bool>(257, false);
    std::set<int> styledRows;
    void finish() {
        flushAll();
        for (std::size_t c = 1; c < m_styles.size(); ++c) flushStyle(static_cast<int>(c));
    }

private:
    struct Run {
        int first = 0;
        std::vector<CellValue> values;
    };
    struct StyleRun {
        int xf = -1, first = 0, last = 0;
    };
    void reach(int column) {
        if (static_cast<std::size_t>(column) >= m_values.size()) {
            m_values.resize(static_cast<std::size_t>(column) + 1);
            m_styles.resize(static_cast<std::size_t>(column) + 1);
        }
    }
    void flush(int column) {
        Run& run = m_values[static_cast<std::size_t>(column)];
        if (run.values.empty()) return;
        const int last = run.first + static_cast<int>(run.values.size()) - 1;
        if (run.values.size() == 1) m_sheet.setValue(run.first, column, run.values.front());
        else m_sheet.setValues({run.first, column, last, column}, run.values);
        m_queued -= run.values.size();
        run.values.clear();
    }
    void flushAll() {
        for (std::size_t c = 1; c < m_values.size(); ++c) flush(static_cast<int>(c));
    }
    void flushStyle(int column) {
        StyleRun& run = m_styles[static_cast<std::size_t>(column)];
        if (run.xf >= 0) m_sheet.setFormat({run.first, column, run.last, column}, m_formats[static_cast<std::size_t>(run.xf)]);
        run = {};
    }

    Worksheet& m_sheet;
    const std::vector<CellFormat>& m_formats;
    const std::vector<bool>& m_plain;
    std::vector<Run> m_values;
    std::vector<StyleRun> m_styles;
    std::size_t m_queued = 0;
};

} // namespace

XlsReader::XlsReader(const std::string& path, std::string bytes, Workbook& book)
    : m_path(path), m_bytes(std::move(bytes)), m_book(book) {}

namespace {

class Reader {
public:
    Reader(const std::string& path, std::string_view stream, Workbook& book, LoadReport& report)
        : m_path(path), m_stream(stream), m_book(book), m_report(report), m_builder(path, book, report),
          m_progress(book, "Opening " + fileNameOf(path), static_cast<double>(stream.size())) {}

    void read();
    WorkbookBuilder& builder() { return m_builder; }

private:
    void readGlobals(RecordStream& in);
    void readSheet(const SheetInfo& info, Worksheet& sheet);
    void decodeNames();
    [[noreturn]] void fail(const std::string& problem) const { throw openError(m_path, problem); }

    const std::string& m_path;
    std::string_view m_stream;
    Workbook& m_book;
    LoadReport& m_report;
    WorkbookBuilder m_builder;
    WorkProgress m_progress;
    Globals m_globals;
    std::vector<CellFormat> m_formats;
    std::vector<bool> m_plain, m_dates;
    std::size_t m_reported = 0;
};

void Reader::readGlobals(RecordStream& in) {
    Record r;
    if (!in.next(r) || (r.id != kBof && r.id != 0x0409 && r.id != 0x0209 && r.id != 0x0009))
        fail("it is not a workbook of the old binary format (it does not start as one)");
    if (r.id != kBof) fail("it was written in a format older than Excel 5 (BIFF2 to BIFF4), which VELLO does not read");
    XlsBytes bof(r.data);
    unsigned version = bof.u16();
    unsigned type = bof.u16();
    if (type != 0x0005) fail("its first part is not a workbook's globals");
    m_globals.biff = version >= 0x0600 ? 8 : 5;
    m_globals.links.biff = m_globals.biff;
    while (in.next(r)) {
        if (r.id == kEof) break;
        if (r.id == kFilePass)
            fail("it is encrypted (protected with a password to open); VELLO cannot open encrypted workbooks. "
                 "Remove the password in the program that made it and open it again");
        m_globals.record(r);
    }
    if (m_globals.biff < 8 && m_globals.codePage != 1252 && m_globals.codePage != 367 && m_globals.codePage != 1200 &&
        m_globals.codePage != 0x8000 && m_globals.codePage != 0x8001)
        m_builder.notice("Its text was written in code page " + std::to_string(m_globals.codePage) +
                         " and is read as Windows-1252; letters outside that set may show wrongly.");
}

void Reader::decodeNames() {
    for (const RawName& n : m_globals.names) {
        std::string shown = n.name;
        if (n.builtin && shown.rfind("_xlnm.", 0) == 0) shown = shown.substr(6);
        m_globals.links.names.push_back(shown);
        m_globals.links.nameSheets.push_back(n.sheet - 1);
    }
}

void Reader::read() {
    RecordStream in(m_stream);
    try {
        readGlobals(in);
    } catch (const XlsTruncated&) {
        fail("it is damaged: " + std::string(XlsTruncated().what()));
    }
    for (const SheetInfo& s : m_globals.sheets) m_globals.links.sheets.push_back(s.name);
    decodeNames();
    m_book.setDate1904(m_globals.date1904);

    for (const Xf& x : m_globals.xfs) {
        m_formats.push_back(m_globals.cellFormat(x));
        m_plain.push_back(m_formats.back() == CellFormat{});
        m_dates.push_back(isDateFormat(m_formats.back().numberFormat));
    }

    std::vector<SheetEntry> entries;
    std::vector<const SheetInfo*> infos;
    std::vector<int> entryOfListed;
    for (const SheetInfo& s : m_globals.sheets) {
        if (s.type != 0x00) {
            entryOfListed.push_back(-1);
            m_builder.dropped(s.type == 0x02 ? "chart sheets" : s.type == 0x06 ? "macros" : "macro and dialog sheets");
            continue;
        }
        entryOfListed.push_back(static_cast<int>(entries.size()));
        entries.push_back({s.name, false});
        infos.push_back(&s);
    }
    if (entries.empty()) fail("its workbook has no worksheets VELLO can show");
    auto sheets = m_builder.createSheets(entries);

    // Names before cells, so formulas find them.
    std::vector<FileDefinedName> names;
    std::vector<PrintName> printNames;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < m_globals.sheets.size(); ++i)
        listed.push_back(entryOfListed[i] >= 0 ? sheets[static_cast<std::size_t>(entryOfListed[i])]->name() : std::string());
    for (const RawName& n : m_globals.names) {
        if (n.function) continue;
        std::string problem;
        auto text = decodeXlsFormula(n.tokens, n.extra, 0, 0, m_globals.links, problem);
        if (!text) {
            m_builder.notice("The name \"" + n.name + "\" was left out: its definition cannot be read (" + problem + ").");
            continue;
        }
        const int local = n.sheet > 0 ? n.sheet - 1 : -1;
        if (n.name == "_xlnm.Print_Area" || n.name == "_xlnm.Print_Titles") {
            // Some programs write the name with an error in place of an area: no print setting at all.
            if (text->text != "#REF!") printNames.push_back({n.name, local, text->text});
            continue;
        }
        if (n.builtin) continue; // filter ranges and the like belong to features VELLO has no model of
        if (text->external) {
            m_builder.notice("The name \"" + n.name + "\" refers to another workbook and was left out.");
            continue;
        }
        names.push_back({n.name, local, text->text, n.hidden, {}});
    }
    addDefinedNames(m_book, names, listed, m_builder);

    std::vector<std::shared_ptr<Sheet>> handles;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            readSheet(*infos[i], *sheets[i]);
        } catch (const XlsTruncated&) {
            fail("its sheet \"" + entries[i].name + "\" is damaged: " + std::string(XlsTruncated().what()));
        }
        handles.push_back(sheets[i]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int state = infos[i]->state;
        if (state == 0) continue;
        try {
            sheets[i]->setVisibility(state == 2 ? SheetVisibility::VeryHidden : SheetVisibility::Hidden);
        } catch (const HostError&) {
            m_builder.notice("The sheet \"" + entries[i].name + "\" was hidden in the file; it is shown, since a "
                             "workbook needs a visible sheet.");
        }
    }
    applyPrintNames(printNames, entryOfListed, handles, m_builder);
    if (m_globals.activeTab >= 0 && static_cast<std::size_t>(m_globals.activeTab) < entryOfListed.size() &&
        entryOfListed[static_cast<std::size_t>(m_globals.activeTab)] >= 0)
        m_report.activeSheet = entryOfListed[static_cast<std::size_t>(m_globals.activeTab)] + 1;
}

void Reader::readSheet(const SheetInfo& info, Worksheet& sheet) {
    RecordStream in(m_stream);
    if (info.offset >= m_stream.size()) fail("its sheet \"" + info.name + "\" lies past the end of the file");
    in.seek(info.offset);
    Record r;
    if (!in.next(r) || r.id != kBof) fail("its sheet \"" + info.name + "\" does not start where the file says");
    const bool biff8 = m_globals.biff >= 8;
    const std::string& sheetName = sheet.name();
    CellSink sink(sheet, m_formats, m_plain);

    struct Shared {
        CellArea area; // 0-based
        std::string tokens, extra;
    };
    std::map<std::pair<int, int>, Shared> shared;
    std::vector<CellArea> arrays; // 0-based
    struct Pending {
        bool active = false;
        int row = 0, column = 0, xf = 0;
        std::string tokens, extra;
        CellValue cached;
        bool stringFollows = false;
    } pending;
    std::map<int, std::string> noteTexts; // object id -> text
    int noteObject = -1;
    bool frozen = false;
    FrozenPanes panes;
    LineFormat rowRunFormat;
    int rowRunFirst = -1, rowRunLast = -1;

    auto cachedValue = [&](XlsBytes& b, int xf, bool& stringFollows) {
        std::string_view raw = b.bytes(8);
        stringFollows = false;
        if (static_cast<std::uint8_t>(raw[6]) == 0xFF && static_cast<std::uint8_t>(raw[7]) == 0xFF) {
            switch (static_cast<std::uint8_t>(raw[0])) {
            case 0: stringFollows = true; return CellValue::text("");
            case 1: return CellValue::boolean(raw[2] != 0);
            case 2: {
                auto e = errorOf(static_cast<std::uint8_t>(raw[2]));
                return e ? CellValue::error(*e) : CellValue::error(ErrorCode::NA);
            }
            default: return CellValue::text("");
            }
        }
        double v;
        std::memcpy(&v, raw.data(), 8);
        bool date = xf >= 0 && static_cast<std::size_t>(xf) < m_dates.size() && m_dates[static_cast<std::size_t>(xf)];
        return date ? CellValue::date(v, m_globals.date1904) : CellValue::number(v);
    };
    auto enter = [&](int row, int column, const std::optional<XlsFormulaText>& text, const std::string& problem,
                     const CellValue& cached) {
        if (text && !text->external) {
            m_builder.enterFormula(sheet, row + 1, column + 1, stripFunctionPrefixes(text->text));
            return;
        }
        for (const CellArea& a : arrays)
            if (a.contains(row, column)) return; // the array formula's own cells show its result
        if (!cached.isEmpty() && !(cached.isText() && cached.asText().empty())) sheet.setValue(row + 1, column + 1, cached);
        if (text)
            m_builder.notice("The formula at " + cellLabel(sheetName, row + 1, column + 1) + " (=" + text->text +
                             ") refers to another workbook; its last value is kept.");
        else
            m_builder.notice("The formula at " + cellLabel(sheetName, row + 1, column + 1) + " could not be read (" +
                             problem + "); its last value is kept.");
    };
    auto resolvePending = [&]() {
        if (!pending.active) return;
        pending.active = false;
        std::string problem;
        auto text = decodeXlsFormula(pending.tokens, pending.extra, pending.row, pending.column, m_globals.links, problem);
        if (text && text->sharedOrArray) {
            for (const CellArea& a : arrays)
                if (a.contains(pending.row, pending.column)) return; // a cell of an array formula
            auto it = shared.find({text->row, text->column});
            if (it == shared.end()) {
                enter(pending.row, pending.column, std::nullopt, "its shared formula is missing", pending.cached);
                return;
            }
            text = decodeXlsFormula(it->second.tokens, it->second.extra, pending.row, pending.column, m_globals.links,
                                    problem);
        }
        enter(pending.row, pending.column, text, problem, pending.cached);
    };
    int rowStyleFirst = -1, rowStyleLast = -1, rowStyleXf = 0;
    auto flushRowStyle = [&]() {
        if (rowStyleFirst >= 0)
            sheet.setFormat(CellArea::wholeRows(rowStyleFirst + 1, rowStyleLast + 1),
                            m_formats[static_cast<std::size_t>(rowStyleXf)]);
        rowStyleFirst = -1;
    };
    auto flushRowRun = [&]() {
        if (rowRunFirst >= 0) sheet.setRowFormat(rowRunFirst + 1, rowRunLast + 1, rowRunFormat);
        rowRunFirst = -1;
    };

    int depth = 0;
    std::size_t records = 0;
    while (in.next(r)) {
        if ((++records & 0x3FFF) == 0) {
            if (!m_progress.advance(static_cast<double>(in.position() - m_reported)))
                throw OpenCancelled::of(m_path);
            m_reported = in.position();
        }
        if (r.id == kBof) {
            ++depth;
            XlsBytes b(r.data);
            b.u16();
            if (b.u16() == 0x0020) m_builder.dropped("charts");
            continue;
        }
        if (r.id == kEof) {
            if (depth-- == 0) break;
            continue;
        }
        if (depth > 0) continue;
        if (pending.active && r.id != kShrFmla && r.id != kArray && r.id != kString && r.id != kTable) resolvePending();
        XlsBytes b(r.data);
        switch (r.id) {
        case kNumber: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            double v = b.f64();
            bool date = static_cast<std::size_t>(xf) < m_dates.size() && m_dates[static_cast<std::size_t>(xf)];
            sink.value(row + 1, col + 1, date ? CellValue::date(v, m_globals.date1904) : CellValue::number(v));
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kRk: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            double v = rkValue(b.u32());
            bool date = static_cast<std::size_t>(xf) < m_dates.size() && m_dates[static_cast<std::size_t>(xf)];
            sink.value(row + 1, col + 1, date ? CellValue::date(v, m_globals.date1904) : CellValue::number(v));
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kMulRk: {
            int row = b.u16(), col = b.u16();
            while (b.remaining() >= 8) {
                int xf = b.u16();
                double v = rkValue(b.u32());
                bool date = static_cast<std::size_t>(xf) < m_dates.size() && m_dates[static_cast<std::size_t>(xf)];
                if (col < 256) {
                    sink.value(row + 1, col + 1, date ? CellValue::date(v, m_globals.date1904) : CellValue::number(v));
                    sink.style(row + 1, col + 1, xf);
                }
                ++col;
            }
            break;
        }
        case kLabelSst: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            std::uint32_t index = b.u32();
            if (index >= m_globals.strings.size())
                fail("its sheet \"" + sheetName + "\" refers to a shared text that the file does not contain");
            sink.value(row + 1, col + 1, CellValue::text(m_globals.strings[index]));
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kLabel:
        case kRString: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            std::string text = biff8 ? b.unicode(true) : b.narrow(true);
            if (!text.empty()) sink.value(row + 1, col + 1, CellValue::text(std::move(text)));
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kBoolErr: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            std::uint8_t v = b.u8(), isError = b.u8();
            if (isError) {
                auto e = errorOf(v);
                sink.value(row + 1, col + 1, CellValue::error(e ? *e : ErrorCode::NA));
            } else {
                sink.value(row + 1, col + 1, CellValue::boolean(v != 0));
            }
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kBlank: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            sink.style(row + 1, col + 1, xf);
            break;
        }
        case kMulBlank: {
            int row = b.u16(), col = b.u16();
            while (b.remaining() >= 4) {
                int xf = b.u16();
                if (col < 256) sink.style(row + 1, col + 1, xf);
                ++col;
            }
            break;
        }
        case kFormula: {
            int row = b.u16(), col = b.u16(), xf = b.u16();
            sink.style(row + 1, col + 1, xf);
            pending = {};
            pending.row = row, pending.column = col, pending.xf = xf;
            pending.cached = cachedValue(b, xf, pending.stringFollows);
            b.u16();
            b.u32();
            std::size_t size = b.u16();
            pending.tokens = std::string(b.bytes(std::min(size, b.remaining())));
            pending.extra = std::string(b.bytes(b.remaining()));
            pending.active = true;
            break;
        }
        case kString:
            if (pending.active && pending.stringFollows) pending.cached = CellValue::text(biff8 ? b.unicode(true) : b.narrow(true));
            break;
        case kShrFmla:
        case kArray: {
            CellArea a;
            a.firstRow = b.u16(), a.lastRow = b.u16(), a.firstColumn = b.u8(), a.lastColumn = b.u8();
            if (r.id == kShrFmla) {
                b.skip(2);
            } else {
                b.skip(6);
            }
            std::size_t size = b.u16();
            std::string tokens(b.bytes(std::min(size, b.remaining())));
            std::string extra(b.bytes(b.remaining()));
            if (r.id == kShrFmla) {
                shared[{a.firstRow, a.firstColumn}] = {a, std::move(tokens), std::move(extra)};
                resolvePending();
            } else {
                bool pendingInside = pending.active && a.contains(pending.row, pending.column);
                CellValue cached = pending.cached;
                pending.active = false;
                std::string problem;
                auto text = decodeXlsFormula(tokens, extra, a.firstRow, a.firstColumn, m_globals.links, problem);
                CellArea area{a.firstRow + 1, a.firstColumn + 1, a.lastRow + 1, a.lastColumn + 1};
                if (text && !text->external && !text->sharedOrArray && area.isValid()) {
                    arrays.push_back(a);
                    m_builder.enterArrayFormula(sheet, area, stripFunctionPrefixes(text->text));
                } else if (pendingInside)
                    enter(a.firstRow, a.firstColumn, std::nullopt, text ? "it refers to another workbook" : problem, cached);
            }
            break;
        }
        case kTable:
            if (pending.active) {
                pending.active = false;
                m_builder.notice("The data table at " + cellLabel(sheetName, pending.row + 1, pending.column + 1) +
                                 " was kept as values.");
                if (!pending.cached.isEmpty()) sheet.setValue(pending.row + 1, pending.column + 1, pending.cached);
            }
            break;
        case kRow: {
            int row = b.u16();
            b.skip(4);
            unsigned height = b.u16();
            b.skip(4);
            unsigned flags = b.u16();
            if (flags & 0x80) {
                // The row's own format, for its cells without one.
                int xf = b.u16() & 0x0FFF;
                if (static_cast<std::size_t>(xf) < m_formats.size() && !m_plain[static_cast<std::size_t>(xf)]) {
                    if (rowStyleFirst >= 0 && rowStyleLast == row - 1 && rowStyleXf == xf) {
                        rowStyleLast = row;
                    } else {
                        flushRowStyle();
                        rowStyleFirst = rowStyleLast = row;
                        rowStyleXf = xf;
                    }
                    sink.styledRows.insert(row + 1);
                }
            }
            LineFormat f;
            if (flags & 0x40) f.size = (height & 0x7FFF) / 20.0;
            f.hidden = flags & 0x20;
            f.outlineLevel = static_cast<int>(flags & 0x07);
            f.collapsed = flags & 0x10;
            if (f.isDefault()) break;
            if (rowRunFirst >= 0 && rowRunLast == row - 1 && rowRunFormat == f) {
                rowRunLast = row;
            } else {
                flushRowRun();
                rowRunFirst = rowRunLast = row;
                rowRunFormat = f;
            }
            break;
        }
        case kColInfo: {
            int first = b.u16(), last = std::min<int>(b.u16(), 255);
            unsigned width = b.u16();
            int xf = b.u16();
            unsigned flags = b.u16();
            if (first > last) break;
            if (static_cast<std::size_t>(xf) < m_formats.size() && !m_plain[static_cast<std::size_t>(xf)]) {
                sheet.setFormat(CellArea::wholeColumns(first + 1, last + 1), m_formats[static_cast<std::size_t>(xf)]);
                for (int c = first + 1; c <= last + 1; ++c) sink.styledColumns[static_cast<std::size_t>(c)] = true;
            }
            LineFormat f;
            f.size = width / 256.0;
            f.hidden = flags & 0x01;
            f.outlineLevel = static_cast<int>((flags >> 8) & 0x07);
            f.collapsed = flags & 0x1000;
            sheet.setColumnFormat(first + 1, last + 1, f);
            break;
        }
        case kMergeCells: {
            unsigned count = b.u16();
            for (unsigned i = 0; i < count; ++i) {
                CellArea a;
                a.firstRow = b.u16() + 1, a.lastRow = b.u16() + 1, a.firstColumn = b.u16() + 1, a.lastColumn = b.u16() + 1;
                if (!a.isValid() || a.cellCount() < 2) continue;
                try {
                    sheet.merge(a);
                } catch (const HostError& e) {
                    m_builder.notice("The merged cells " + areaAddress(a, false) + " on the sheet \"" + sheetName +
                                     "\" were left unmerged: " + e.what());
                }
            }
            break;
        }
        case kObj: {
            unsigned type = 0, id = 0;
            if (biff8) {
                b.u16();
                b.u16();
                type = b.u16();
                id = b.u16();
            } else {
                b.u32();
                type = b.u16();
                id = b.u16();
            }
            noteObject = -1;
            if (type == 0x19) noteObject = static_cast<int>(id);
            else if (type == 0x05) m_builder.dropped("charts");
            else if (type == 0x08) m_builder.dropped("pictures");
            else if (type != 0x00) m_builder.dropped("drawings and form controls");
            break;
        }
        case kTxo:
            if (noteObject >= 0 && !r.boundaries.empty()) {
                b.skip(10);
                std::size_t count = b.u16();
                std::size_t at = r.boundaries.front();
                XlsBytes text(std::string_view(r.data).substr(at));
                std::uint8_t flags = text.u8();
                std::size_t end = r.boundaries.size() > 1 ? r.boundaries[1] : r.data.size();
                std::size_t fits = (end - at - 1) / (flags & 0x01 ? 2 : 1);
                noteTexts[noteObject] = text.chars(std::min(count, fits), flags & 0x01);
                noteObject = -1;
            }
            break;
        case kNote: {
            int row = b.u16(), col = b.u16();
            if (biff8) {
                unsigned flags = b.u16();
                int id = b.u16();
                CellNote note;
                note.cell = {row + 1, col + 1};
                note.author = b.unicode(true);
                note.visible = flags & 0x02;
                if (auto it = noteTexts.find(id); it != noteTexts.end()) note.text = it->second;
                for (char& c : note.text)
                    if (c == '\r') c = '\n';
                if (row < 65536 && col < 256) sheet.setNote(note);
            } else if (row != 0xFFFF) {
                std::size_t count = b.u16();
                CellNote note;
                note.cell = {row + 1, col + 1};
                note.text = b.chars(std::min(count, b.remaining()), false, false);
                // A longer note goes on in records without a cell of their own.
                Record more;
                RecordStream peek = in;
                while (peek.next(more) && more.id == kNote && more.data.size() >= 6 &&
                       static_cast<std::uint8_t>(more.data[0]) == 0xFF && static_cast<std::uint8_t>(more.data[1]) == 0xFF) {
                    XlsBytes m(more.data);
                    m.skip(4);
                    std::size_t n = m.u16();
                    note.text += m.chars(std::min(n, m.remaining()), false, false);
                    in = peek;
                }
                note.text.erase(std::remove(note.text.begin(), note.text.end(), '\r'), note.text.end());
                sheet.setNote(note);
            }
            break;
        }
        case kHlink: {
            Hyperlink link;
            int r1 = b.u16(), r2 = b.u16(), c1 = b.u16(), c2 = b.u16();
            link.area = {r1 + 1, c1 + 1, r2 + 1, c2 + 1};
            b.skip(16);
            b.u32();
            std::uint32_t flags = b.u32();
            auto hyperlinkString = [&]() {
                std::size_t n = b.u32();
                std::string s = b.chars(std::min(n, b.remaining() / 2), true);
                while (!s.empty() && s.back() == '\0') s.pop_back();
                return s;
            };
            if (flags & 0x14) link.display = hyperlinkString();
            if (flags & 0x80) hyperlinkString();
            if (flags & 0x01) {
                if (flags & 0x100) {
                    link.address = hyperlinkString();
                } else {
                    std::string_view clsid = b.bytes(16);
                    static const char kUrl[] = "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";
                    static const char kFile[] = "\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";
                    if (clsid == std::string_view(kUrl, 16)) {
                        std::size_t bytes = b.u32();
                        std::string url = b.chars(std::min(bytes, b.remaining()) / 2, true);
                        link.address = url.substr(0, url.find('\0'));
                        b.skip(std::min(bytes, b.remaining()) % 2);
                    } else if (clsid == std::string_view(kFile, 16)) {
                        unsigned up = b.u16();
                        std::size_t n = b.u32();
                        std::string path = b.chars(std::min(n, b.remaining()), false);
                        path = path.substr(0, path.find('\0'));
                        b.skip(24);
                        std::size_t unicodeSize = b.u32();
                        if (unicodeSize > 0) {
                            std::size_t size = b.u32();
                            b.u16();
                            path = b.chars(std::min(size, b.remaining()) / 2, true);
                        }
                        std::string prefix;
                        for (unsigned i = 0; i < up; ++i) prefix += "../";
                        for (char& c : path)
                            if (c == '\\') c = '/';
                        link.address = prefix + path;
                    } else {
                        break; // a moniker of another kind: the link is left out
                    }
                }
            }
            if (flags & 0x08) link.subAddress = hyperlinkString();
            if (link.display == link.address || link.display == link.subAddress) link.display.clear();
            if (link.area.isValid() && (!link.address.empty() || !link.subAddress.empty())) sheet.addHyperlink(link);
            break;
        }
        case kWindow2: frozen = b.u16() & 0x08; break;
        case kPane: {
            int x = b.u16(), y = b.u16(), top = b.u16(), left = b.u16();
            panes.columns = x, panes.rows = y;
            panes.topRow = top + 1, panes.leftColumn = left + 1;
            if (panes.topRow == panes.rows + 1) panes.topRow = 0;
            if (panes.leftColumn == panes.columns + 1) panes.leftColumn = 0;
            break;
        }
        case kMsoDrawing:
        case kImageData: break;
        default: break;
        }
    }
    resolvePending();
    flushRowRun();
    flushRowStyle();
    sink.finish();
    if (frozen && panes.any() && panes.rows < 65536 && panes.columns < 256) sheet.setFrozenPanes(panes);
}

} // namespace

LoadReport XlsReader::read() {
    std::unique_ptr<CompoundFile> container;
    try {
        container = std::make_unique<CompoundFile>(std::move(m_bytes));
    } catch (const std::runtime_error& e) {
        throw openError(m_path, std::string("it is damaged: ") + e.what());
    }
    const CompoundFile::Entry* stream = container->findStream("Workbook");
    if (!stream) stream = container->findStream("Book");
    if (!stream) {
        if (container->findStream("EncryptedPackage"))
            throw openError(m_path, "it is an encrypted workbook (protected with a password to open); VELLO cannot "
                                    "open encrypted workbooks. Remove the password in the program that made it and "
                                    "open it again");
        throw openError(m_path, "it is an office document but not a workbook (it holds no workbook stream)");
    }
    std::string bytes;
    try {
        bytes = container->read(*stream);
    } catch (const std::runtime_error& e) {
        throw openError(m_path, std::string("it is damaged: ") + e.what());
    }
    LoadReport report;
    Reader reader(m_path, bytes, m_book, report);
    reader.read();
    if (container->hasEntry("_VBA_PROJECT_CUR") || container->hasEntry("_VBA_PROJECT")) reader.builder().dropped("macros");
    if (container->hasEntry("MBD00000000") || container->hasEntry("ObjectPool")) reader.builder().dropped("embedded objects");
    return report;
}

} // namespace vello::files
