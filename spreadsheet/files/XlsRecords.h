// The records of the old binary workbook format: their numbers, a record with the CONTINUE records
// that carry on its data, the stream of records of a workbook, and the values records hold.
#pragma once

#include "core/CellValue.h"
#include "spreadsheet/files/XlsBytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files::xls {

enum : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kNote = 0x001C,
    kExternSheet = 0x0017,
    kName = 0x0018,
    kDateMode = 0x0022,
    kExternName = 0x0023,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kPane = 0x0041,
    kCodePage = 0x0042,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kPalette = 0x0092,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergeCells = 0x00E5,
    kImageData = 0x007F,
    kMsoDrawing = 0x00EC,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kSupBook = 0x01AE,
    kTxo = 0x01B6,
    kHlink = 0x01B8,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kArray = 0x0221,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kFormat = 0x041E,
    kShrFmla = 0x04BC,
    kBof = 0x0809,
    kObj = 0x005D,
    kTable = 0x0236,
    kSheetExt = 0x0862,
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
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_s[at]) |
                                          (static_cast<std::uint8_t>(m_s[at + 1]) << 8));
    }
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// The next string of the shared-string table at `pos`, which is moved past it. Throws XlsTruncated.
std::string sstString(const Record& r, std::size_t& pos);
// An RK number: a whole number or the upper 30 bits of a double, either perhaps divided by 100.
double rkValue(std::uint32_t rk);
// The error value of an error code of the format.
std::optional<ErrorCode> errorOf(unsigned code);

} // namespace vello::files::xls
