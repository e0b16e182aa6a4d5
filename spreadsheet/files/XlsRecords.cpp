// Reading the values that records of the old binary workbook format hold.
#include "spreadsheet/files/XlsRecords.h"

#include "spreadsheet/files/XlsBytes.h"

#include <algorithm>
#include <cstring>

namespace vello::files::xls {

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

} // namespace vello::files::xls
