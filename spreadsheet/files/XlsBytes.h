// Little-endian reading of the records of the old binary workbook format, bounded by the record:
// reading past its end throws XlsTruncated, which the reader turns into a refusal of the file.
#pragma once

#include "core/Utf8.h"
#include "spreadsheet/files/XlsCodePages.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vello::files {

class XlsTruncated : public std::runtime_error {
public:
    XlsTruncated() : std::runtime_error("a record ends in the middle of its data") {}
};

class XlsBytes {
public:
    // `codePage` is the one of 8-bit text in BIFF5 files.
    explicit XlsBytes(std::string_view data, unsigned codePage = 1252) : m_data(data), m_codePage(codePage) {}

    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    void skip(std::size_t n) {
        need(n);
        m_pos += n;
    }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    std::uint16_t u16() {
        need(2);
        auto v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_data[m_pos]) |
                                            (static_cast<std::uint8_t>(m_data[m_pos + 1]) << 8));
        m_pos += 2;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    double f64() {
        need(8);
        double v;
        std::memcpy(&v, m_data.data() + m_pos, 8);
        m_pos += 8;
        return v;
    }
    std::string_view bytes(std::size_t n) {
        need(n);
        auto v = m_data.substr(m_pos, n);
        m_pos += n;
        return v;
    }
    // `count` characters, 8-bit (Latin-1 in BIFF8, or the code page's in BIFF5) or UTF-16, as UTF-8.
    std::string chars(std::size_t count, bool wide, bool latin1 = true) {
        std::string out;
        out.reserve(count);
        if (wide) {
            need(count * 2);
            for (std::size_t i = 0; i < count; ++i) {
                char32_t c =
                    static_cast<std::uint8_t>(m_data[m_pos]) | (static_cast<std::uint8_t>(m_data[m_pos + 1]) << 8);
                m_pos += 2;
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
                    char32_t d =
                        static_cast<std::uint8_t>(m_data[m_pos]) | (static_cast<std::uint8_t>(m_data[m_pos + 1]) << 8);
                    if (d >= 0xDC00 && d < 0xE000) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                        m_pos += 2;
                        ++i;
                    }
                }
                if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
                appendUtf8(out, c);
            }
        } else {
            need(count);
            for (std::size_t i = 0; i < count; ++i) {
                auto b = static_cast<std::uint8_t>(m_data[m_pos++]);
                appendUtf8(out, latin1 ? static_cast<char32_t>(b) : codePageCharacter(m_codePage, b));
            }
        }
        return out;
    }
    // BIFF8 strings: a count of characters, a flags byte, the characters (rich-text runs and
    // phonetic data skipped).
    std::string unicode(bool longCount) {
        std::size_t count = longCount ? u16() : u8();
        std::uint8_t flags = u8();
        std::size_t runs = flags & 0x08 ? u16() : 0;
        std::size_t ext = flags & 0x04 ? u32() : 0;
        std::string s = chars(count, flags & 0x01);
        skip(runs * 4);
        skip(ext);
        return s;
    }
    // BIFF5 strings: a count of characters and the characters in the file's code page.
    std::string narrow(bool longCount) {
        std::size_t count = longCount ? u16() : u8();
        return chars(count, false, false);
    }

private:
    void need(std::size_t n) const {
        if (n > m_data.size() - m_pos) throw XlsTruncated();
    }
    std::string_view m_data;
    unsigned m_codePage;
    std::size_t m_pos = 0;
};

} // namespace vello::files
