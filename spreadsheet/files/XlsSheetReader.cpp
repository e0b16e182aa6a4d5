// Reading the worksheets of workbooks of the old binary format.
#include "spreadsheet/files/XlsSheetReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsBytes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace vello::files::xls {

namespace {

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
        if (run.xf >= 0)
            m_sheet.setFormat({run.first, column, run.last, column}, m_formats[static_cast<std::size_t>(run.xf)]);
        run = {};
    }

    Worksheet& m_sheet;
    const std::vector<CellFormat>& m_formats;
    const std::vector<bool>& m_plain;
    std::vector<Run> m_values;
    std::vector<StyleRun> m_styles;
    std::size_t m_queued = 0;
};

// A HLINK record: the cells, the text shown, and the address (a URL or a file moniker) and the place
// inside the target; nothing for a link of another kind.
std::optional<Hyperlink> hyperlinkOf(XlsBytes& b) {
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
    if (flags & 0x10) link.display = hyperlinkString();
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
                return std::nullopt; // a moniker of another kind: the link is left out
            }
        }
    }
    if (flags & 0x08) link.subAddress = hyperlinkString();
    if (link.display == link.address || link.display == link.subAddress) link.display.clear();
    if (link.address.empty() && link.subAddress.empty()) return std::nullopt;
    return link;
}

} // namespace

SheetReader::SheetReader(const std::string& path, std::string_view stream, const Globals& globals,
                         const std::vector<CellFormat>& formats, const std::vector<bool>& plain,
                         const std::vector<bool>& dates, WorkbookBuilder& builder, WorkProgress& progress)
    : m_path(path), m_stream(stream), m_globals(globals), m_formats(formats), m_plain(plain), m_dates(dates),
      m_builder(builder), m_progress(progress) {}

void SheetReader::fail(const std::string& problem) const { throw openError(m_path, problem); }

void SheetReader::read(const SheetInfo& info, Worksheet& sheet) {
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
            m_builder.enterFormula(sheet, row + 1, column + 1, text->text);
            return;
        }
        for (const CellArea& a : arrays)
            if (a.contains(row, column)) return; // the array formula's own cells show its result
        if (!cached.isEmpty() && !(cached.isText() && cached.asText().empty()))
            sheet.setValue(row + 1, column + 1, cached);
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
        auto text =
            decodeXlsFormula(pending.tokens, pending.extra, pending.row, pending.column, m_globals.links, problem);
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
            if (!m_progress.advance(static_cast<double>(in.position() - m_reported))) throw OpenCancelled::of(m_path);
            m_reported = in.position();
        }
        if (r.id == kBof) {
            ++depth;
            XlsBytes b(r.data, m_globals.codePage);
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
        XlsBytes b(r.data, m_globals.codePage);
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
            if (pending.active && pending.stringFollows)
                pending.cached = CellValue::text(biff8 ? b.unicode(true) : b.narrow(true));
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
                    m_builder.enterArrayFormula(sheet, area, text->text);
                } else if (pendingInside)
                    enter(a.firstRow, a.firstColumn, std::nullopt, text ? "it refers to another workbook" : problem,
                          cached);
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
                a.firstRow = b.u16() + 1, a.lastRow = b.u16() + 1, a.firstColumn = b.u16() + 1,
                a.lastColumn = b.u16() + 1;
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
                       static_cast<std::uint8_t>(more.data[0]) == 0xFF &&
                       static_cast<std::uint8_t>(more.data[1]) == 0xFF) {
                    XlsBytes m(more.data, m_globals.codePage);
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
        case kHlink:
            if (auto link = hyperlinkOf(b); link && link->area.isValid()) sheet.addHyperlink(*link);
            break;
        case kWindow2: frozen = b.u16() & 0x08; break;
        case kPane: {
            int x = b.u16(), y = b.u16(), top = b.u16(), left = b.u16();
            panes.columns = x, panes.rows = y;
            panes.topRow = top + 1, panes.leftColumn = left + 1;
            if (panes.topRow == panes.rows + 1) panes.topRow = 0;
            if (panes.leftColumn == panes.columns + 1) panes.leftColumn = 0;
            break;
        }
        case kSheetExt: {
            // The tab colour, a palette entry (127: none).
            b.skip(12);
            if (b.u32() < 20) break;
            unsigned icv = b.u32() & 0x7F;
            if (icv >= 8 && icv < 64)
                sheet.setTabColor({Color::Kind::Indexed, m_globals.rgb(icv), static_cast<int>(icv), 0});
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

} // namespace vello::files::xls
