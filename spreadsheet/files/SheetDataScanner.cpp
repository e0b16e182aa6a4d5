// The fast reader of worksheet rows and its hand-over to the general XML reader.
#include "spreadsheet/files/SheetDataScanner.h"

#include "core/Utf8.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ZipArchive.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace vello::files {

namespace {

constexpr long long kNeedMore = 0;
constexpr long long kRefuse = -1;
constexpr long long kTaken = 1; // parseAttributes: the tag's attributes were read

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// As XmlStream names elements: without the prefix before the first colon.
std::string_view localPart(std::string_view qualified) {
    auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the valid UTF-8 sequence of an XML character at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    unsigned b0 = byte(0);
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        unsigned b1 = byte(1);
        if (!cont(1) || !cont(2)) return 0;
        if (b0 == 0xE0 && b1 < 0xA0) return 0;                       // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;                       // surrogates
        if (b0 == 0xEF && b1 == 0xBF && byte(2) >= 0xBE) return 0;   // U+FFFE, U+FFFF
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        unsigned b1 = byte(1);
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (b0 == 0xF0 && b1 < 0x90) return 0;
        if (b0 == 0xF4 && b1 > 0x8F) return 0;
        return 4;
    }
    return 0;
}

// The bytes decode() must look at: control characters, non-ASCII, and "&", "<" and "]".
constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 256; ++c) special[c] = c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == ']';
    return special;
}();

// Decodes character data or an attribute value s into out: entity and character references
// resolved, the bytes checked. False for anything the scanner leaves to the general reader
// (carriage returns and, in attributes, tabs and newlines, which XML normalises; "]]>" in text;
// undefined entities; bytes that are no XML character).
bool decode(std::string_view s, bool attribute, std::string& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        // Copy a run of plain ASCII at once.
        std::size_t run = i;
        while (run < s.size() && !kSpecial[static_cast<unsigned char>(s[run])]) ++run;
        out.append(s.data() + i, run - i);
        i = run;
        if (i >= s.size()) break;
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ']') {
            if (!attribute && s.substr(i, 3) == "]]>") return false;
            out += ']';
            ++i;
        } else if (c == '<' || c == '\r') {
            return false;
        } else if (c < 0x20) {
            if (c != '\t' && c != '\n') return false;
            if (attribute) return false;
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x80) {
            std::size_t n = utf8Length(s, i);
            if (n == 0) return false;
            out.append(s.data() + i, n);
            i += n;
        } else { // '&'
            std::size_t semicolon = s.find(';', i);
            if (semicolon == std::string_view::npos || semicolon - i > 12) return false;
            std::string_view name = s.substr(i + 1, semicolon - i - 1);
            if (name == "lt") out += '<';
            else if (name == "gt") out += '>';
            else if (name == "amp") out += '&';
            else if (name == "quot") out += '"';
            else if (name == "apos") out += '\'';
            else if (name.size() >= 2 && name[0] == '#') {
                std::uint32_t code = 0;
                bool hex = name[1] == 'x';
                std::string_view digits = name.substr(hex ? 2 : 1);
                if (digits.empty()) return false;
                for (char d : digits) {
                    int v = d >= '0' && d <= '9'               ? d - '0'
                            : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                            : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                          : -1;
                    if (v < 0) return false;
                    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
                    if (code > 0x10FFFF) return false;
                }
                if (!isXmlChar(code)) return false;
                appendUtf8(out, code);
            } else {
                return false;
            }
            i = semicolon + 1;
        }
    }
    return true;
}

} // namespace

SheetPartStream::SheetPartStream(XmlHandler& handler)
    : m_handler(handler), m_cells(dynamic_cast<ScannedCellHandler*>(&handler)), m_xml(handler) {}

void SheetPartStream::feed(const char* data, std::size_t size, bool last) {
    if (m_state == State::After) {
        m_xml.feed(data, size, last);
        return;
    }
    m_pending.append(data, size);
    if (m_state == State::Before && !passToSheetData()) {
        if (last) toGeneralReader(m_offset, true);
        return;
    }
    if (m_state == State::Inside) scanRows(last);
    if (m_state == State::Inside && m_offset > (1u << 20) && m_offset > m_pending.size() / 2) {
        m_pending.erase(0, m_offset);
        m_offset = 0;
    }
}

bool SheetPartStream::passToSheetData() {
    std::string_view text(m_pending);
    std::size_t p = std::max(m_before, m_offset);
    while (true) {
        std::size_t lt = text.find('<', p);
        std::size_t known = lt == std::string_view::npos ? text.size() : lt;
        // What lies before the next tag cannot be the sheetData tag: the general reader may have it.
        if (known > m_offset) {
            m_xml.feed(text.data() + m_offset, known - m_offset, false);
            m_offset = known;
        }
        m_before = known;
        if (lt == std::string_view::npos) return false;
        auto skipTo = [&](std::string_view close, std::size_t from) -> bool {
            std::size_t end = text.find(close, from);
            if (end == std::string_view::npos) return false;
            p = end + close.size();
            return true;
        };
        if (text.size() - lt < 9) return false; // too short to tell "<![CDATA[" and the rest apart
        std::string_view head = text.substr(lt, 9);
        if (head.substr(0, 4) == "<!--") {
            if (!skipTo("-->", lt + 4)) return false;
            continue;
        }
        if (head == "<![CDATA[") {
            if (!skipTo("]]>", lt + 9)) return false;
            continue;
        }
        if (head[1] == '?') {
            if (!skipTo("?>", lt + 2)) return false;
            continue;
        }
        if (head[1] == '!') {
            // A document type: the general reader refuses it; let it read everything.
            m_state = State::After;
            m_xml.feed(text.data() + m_offset, text.size() - m_offset, false);
            m_pending.clear();
            m_offset = 0;
            return false;
        }
        // A start or end tag: find its end, stepping over quoted attribute values.
        std::size_t q = lt + 1;
        bool endTag = text[q] == '/';
        if (endTag) ++q;
        std::size_t nameStart = q;
        while (q < text.size() && !isSpace(text[q]) && text[q] != '/' && text[q] != '>') ++q;
        std::string_view name = text.substr(nameStart, q - nameStart);
        while (q < text.size() && text[q] != '>') {
            if (text[q] == '"' || text[q] == '\'') {
                std::size_t close = text.find(text[q], q + 1);
                if (close == std::string_view::npos) return false;
                q = close;
            }
            ++q;
        }
        if (q >= text.size()) return false;
        bool selfClosing = text[q - 1] == '/';
        p = q + 1;
        if (!endTag && !selfClosing && localPart(name) == "sheetData") {
            m_xml.feed(text.data() + m_offset, p - m_offset, false);
            m_offset = p;
            m_state = State::Inside;
            return true;
        }
    }
}

void SheetPartStream::toGeneralReader(std::size_t from, bool last) {
    m_state = State::After;
    m_xml.feed(m_pending.data() + from, m_pending.size() - from, last);
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_offset = 0;
}

bool SheetPartStream::scanRows(bool last) {
    std::string_view text(m_pending);
    while (true) {
        std::size_t w = m_offset;
        while (w < text.size() && isSpace(text[w])) ++w;
        if (w >= text.size() || text.size() - w < 16) {
            // The end of sheetData or of a row needs a few bytes more to be told.
            if (last) toGeneralReader(m_offset, true);
            return false;
        }
        if (text[w] != '<' || text[w + 1] == '/' || text.substr(m_offset, w - m_offset).find('\r') != std::string_view::npos) {
            // Text between rows, the end of sheetData, or a line end XML would normalise: from here on
            // the general reader reads.
            toGeneralReader(m_offset, last);
            return false;
        }
        long long end = parseRow(w, last);
        if (end == kNeedMore) {
            if (last) toGeneralReader(m_offset, true);
            return false;
        }
        if (end == kRefuse) {
            toGeneralReader(m_offset, last);
            return false;
        }
        if (w > m_offset) m_handler.characters(text.substr(m_offset, w - m_offset));
        dispatch();
        ++m_scannedRows;
        m_offset = static_cast<std::size_t>(end);
    }
}

long long SheetPartStream::parseRow(std::size_t at, bool last) {
    m_events.clear();
    m_arena.clear();
    m_attributes.clear();
    std::string_view text(m_pending);
    const std::size_t size = text.size();
    // Qualified names of the open elements; the row is at most row > c > is > t deep.
    std::string_view open[4];
    int depth = 0;
    std::size_t p = at;
    auto allowed = [&](std::string_view local) {
        switch (depth) {
        case 0: return local == "row";
        case 1: return local == "c" && localPart(open[0]) == "row";
        case 2: return local == "v" || local == "f" || local == "is";
        case 3: return local == "t" && localPart(open[2]) == "is";
        default: return false;
        }
    };
    const long long incomplete = last ? kRefuse : kNeedMore;
    while (true) {
        if (p >= size) return incomplete;
        if (text[p] != '<') {
            // Character data up to the next tag.
            std::size_t lt = text.find('<', p);
            if (lt == std::string_view::npos) return incomplete;
            if (depth == 0) return kRefuse;
            Event e{Event::Text};
            e.text = static_cast<std::uint32_t>(m_arena.size());
            if (!decode(text.substr(p, lt - p), false, m_arena)) return kRefuse;
            e.textSize = static_cast<std::uint32_t>(m_arena.size() - e.text);
            m_events.push_back(e);
            p = lt;
            continue;
        }
        if (p + 1 >= size) return incomplete;
        if (text[p + 1] == '/') {
            // An end tag: it must close the innermost open element.
            if (depth == 0) return kRefuse;
            std::string_view name = open[depth - 1];
            if (p + 2 + name.size() >= size) return incomplete;
            if (text.substr(p + 2, name.size()) != name) return kRefuse;
            std::size_t q = p + 2 + name.size();
            while (q < size && isSpace(text[q])) ++q;
            if (q >= size) return incomplete;
            if (text[q] != '>') return kRefuse;
            Event e{Event::End};
            std::string_view local = localPart(name);
            e.name = static_cast<std::uint32_t>(local.data() - text.data());
            e.nameSize = static_cast<std::uint32_t>(local.size());
            m_events.push_back(e);
            p = q + 1;
            if (--depth == 0) return static_cast<long long>(p);
            continue;
        }
        // A start tag.
        std::size_t q = p + 1;
        if (!isNameStart(text[q])) return kRefuse; // comments, CDATA, processing instructions, others
        while (q < size && isNameChar(text[q])) ++q;
        if (q >= size) return incomplete;
        std::string_view name = text.substr(p + 1, q - p - 1);
        std::string_view local = localPart(name);
        if (!allowed(local)) return kRefuse;
        Event e{Event::Start};
        e.name = static_cast<std::uint32_t>(local.data() - text.data());
        e.nameSize = static_cast<std::uint32_t>(local.size());
        if (long long r = parseAttributes(q, e.attributes, e.attributeCount); r != kTaken)
            return r == kNeedMore ? incomplete : r;
        if (text[q] == '/') {
            if (q + 1 >= size) return incomplete;
            if (text[q + 1] != '>') return kRefuse;
            e.kind = m_cells && depth == 1 && name == "c" ? Event::Cell : Event::Empty;
            m_events.push_back(e);
            p = q + 2;
            if (depth == 0) return static_cast<long long>(p);
            continue;
        }
        if (m_cells && depth == 1 && name == "c") {
            // A plain cell is taken whole; anything else in it goes the general way below.
            const std::size_t arenaBefore = m_arena.size(), attributesBefore = m_attributes.size();
            long long end = parsePlainCell(q + 1, e);
            if (end > 0) {
                e.kind = Event::Cell;
                m_events.push_back(e);
                p = static_cast<std::size_t>(end);
                continue;
            }
            if (end == kNeedMore) return incomplete;
            m_arena.resize(arenaBefore);
            m_attributes.resize(attributesBefore);
        }
        m_events.push_back(e);
        open[depth++] = name;
        p = q + 1;
    }
}

long long SheetPartStream::parseAttributes(std::size_t& q, std::uint32_t& first, std::uint32_t& count) {
    // Attributes: name="value" or name='value', separated by blanks. Stops at the tag's '>' or '/'.
    std::string_view text(m_pending);
    const std::size_t size = text.size();
    first = static_cast<std::uint32_t>(m_attributes.size());
    count = 0;
    // The names seen, once a tag has more than a handful (a cell has three): a tag of 300,000 attributes
    // is checked in one pass, not each against all. The names lie in m_pending, which stays put here.
    constexpr std::uint32_t kFewAttributes = 8;
    std::unordered_set<std::string_view> names;
    while (true) {
        std::size_t blank = q;
        while (q < size && isSpace(text[q])) ++q;
        if (q >= size) return kNeedMore;
        if (text[q] == '>' || text[q] == '/') return kTaken;
        if (q == blank || !isNameStart(text[q])) return kRefuse;
        std::size_t nameStart = q;
        while (q < size && isNameChar(text[q])) ++q;
        std::string_view attribute = text.substr(nameStart, q - nameStart);
        while (q < size && isSpace(text[q])) ++q;
        if (q >= size) return kNeedMore;
        if (text[q] != '=') return kRefuse;
        ++q;
        while (q < size && isSpace(text[q])) ++q;
        if (q >= size) return kNeedMore;
        char quote = text[q];
        if (quote != '"' && quote != '\'') return kRefuse;
        const char* close = static_cast<const char*>(std::memchr(text.data() + q + 1, quote, size - q - 1));
        if (!close) return kNeedMore;
        const std::size_t valueEnd = static_cast<std::size_t>(close - text.data());
        // A name given twice makes the document malformed.
        if (count < kFewAttributes) {
            for (std::uint32_t k = first; k < m_attributes.size(); ++k)
                if (std::string_view(m_arena.data() + m_attributes[k].name, m_attributes[k].nameSize) == attribute)
                    return kRefuse;
        } else {
            if (names.empty())
                for (std::uint32_t k = first; k < m_attributes.size(); ++k)
                    names.insert(text.substr(m_attributes[k].source, m_attributes[k].nameSize));
            if (!names.insert(attribute).second) return kRefuse;
        }
        Attribute a;
        a.source = nameStart;
        a.name = static_cast<std::uint32_t>(m_arena.size());
        a.nameSize = static_cast<std::uint32_t>(attribute.size());
        m_arena.append(attribute);
        m_arena += '\0';
        a.value = static_cast<std::uint32_t>(m_arena.size());
        if (!decode(text.substr(q + 1, valueEnd - q - 1), true, m_arena)) return kRefuse;
        a.valueSize = static_cast<std::uint32_t>(m_arena.size() - a.value);
        m_arena += '\0';
        m_attributes.push_back(a);
        ++count;
        q = valueEnd + 1;
    }
}

long long SheetPartStream::parsePlainCell(std::size_t p, Event& e) {
    // <f ...>text</f> or <f .../>, then <v>text</v>, then </c>; kRefuse for any other shape.
    std::string_view text(m_pending);
    const std::size_t size = text.size();
    auto startsWith = [&](std::size_t at, std::string_view s) {
        return size - at >= s.size() && text.compare(at, s.size(), s) == 0;
    };
    auto needMore = [&](std::size_t at, std::size_t n) { return size - at < n; };
    // Decodes the text from `at` up to `closing`; returns the offset past `closing`, 0 or kRefuse.
    auto element = [&](std::size_t at, std::string_view closing, std::uint32_t& offset, std::uint32_t& length) -> long long {
        std::size_t lt = text.find('<', at);
        if (lt == std::string_view::npos || needMore(lt, closing.size())) return kNeedMore;
        if (!startsWith(lt, closing)) return kRefuse;
        offset = static_cast<std::uint32_t>(m_arena.size());
        if (!decode(text.substr(at, lt - at), false, m_arena)) return kRefuse;
        length = static_cast<std::uint32_t>(m_arena.size() - offset);
        return static_cast<long long>(lt + closing.size());
    };
    if (needMore(p, 4)) return kNeedMore;
    if (startsWith(p, "<f") && (text[p + 2] == ' ' || text[p + 2] == '>' || text[p + 2] == '/')) {
        std::size_t q = p + 2;
        if (long long r = parseAttributes(q, e.formulaAttributes, e.formulaAttributeCount); r != kTaken) return r;
        e.hasFormula = true;
        if (text[q] == '/') {
            if (needMore(q, 2)) return kNeedMore;
            if (text[q + 1] != '>') return kRefuse;
            p = q + 2;
        } else {
            long long r = element(q + 1, "</f>", e.formula, e.formulaSize);
            if (r <= 0) return r;
            p = static_cast<std::size_t>(r);
        }
        if (needMore(p, 4)) return kNeedMore;
    }
    if (startsWith(p, "<v>")) {
        long long r = element(p + 3, "</v>", e.text, e.textSize);
        if (r <= 0) return r;
        e.hasValue = true;
        p = static_cast<std::size_t>(r);
        if (needMore(p, 4)) return kNeedMore;
    }
    if (!startsWith(p, "</c>")) return kRefuse;
    return static_cast<long long>(p + 4);
}

void SheetPartStream::dispatch() {
    // Attribute arrays as the general reader passes them: name, value, ..., null.
    m_attributePairs.clear();
    std::vector<std::uint32_t>& firstPair = m_firstPair;
    firstPair.resize(m_events.size());
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const Event& e = m_events[i];
        if (e.kind != Event::Start && e.kind != Event::Empty) continue; // a Cell reads its attributes itself
        firstPair[i] = static_cast<std::uint32_t>(m_attributePairs.size());
        for (std::uint32_t k = e.attributes; k < e.attributes + e.attributeCount; ++k) {
            m_attributePairs.push_back(m_arena.data() + m_attributes[k].name);
            m_attributePairs.push_back(m_arena.data() + m_attributes[k].value);
        }
        m_attributePairs.push_back(nullptr);
    }
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const Event& e = m_events[i];
        std::string_view name(m_pending.data() + e.name, e.nameSize);
        switch (e.kind) {
        case Event::Start: m_handler.startElement(name, XmlAttributes(m_attributePairs.data() + firstPair[i])); break;
        case Event::Empty:
            m_handler.startElement(name, XmlAttributes(m_attributePairs.data() + firstPair[i]));
            m_handler.endElement(name);
            break;
        case Event::End: m_handler.endElement(name); break;
        case Event::Text: m_handler.characters(std::string_view(m_arena.data() + e.text, e.textSize)); break;
        case Event::Cell: dispatchCell(e); break;
        }
    }
}

void SheetPartStream::dispatchCell(const Event& e) {
    // Reused and cleared field by field: a fresh ScannedCell, cleared as one block, cost as much as
    // the rest of the call.
    ScannedCell& cell = m_cell;
    cell.ref = cell.style = cell.type = cell.cellMetadata = {};
    cell.formula = cell.formulaType = cell.formulaRef = cell.formulaShared = {};
    // As XmlAttributes::get finds them: the first attribute of the local name (a view without data
    // until then).
    auto each = [&](std::uint32_t first, std::uint32_t count, auto&& take) {
        for (std::uint32_t k = first; k < first + count; ++k) {
            const Attribute& a = m_attributes[k];
            std::string_view name(m_arena.data() + a.name, a.nameSize);
            if (auto colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
            take(name, std::string_view(m_arena.data() + a.value, a.valueSize));
        }
    };
    auto keep = [](std::string_view& field, std::string_view value) {
        if (!field.data()) field = value;
    };
    each(e.attributes, e.attributeCount, [&](std::string_view name, std::string_view value) {
        if (name == "cm") keep(cell.cellMetadata, value);
        if (name.size() != 1) return;
        if (name[0] == 'r') keep(cell.ref, value);
        else if (name[0] == 's') keep(cell.style, value);
        else if (name[0] == 't') keep(cell.type, value);
    });
    cell.hasValue = e.hasValue;
    cell.value = std::string_view(m_arena.data() + e.text, e.textSize);
    cell.hasFormula = e.hasFormula;
    if (e.hasFormula) {
        cell.formula = std::string_view(m_arena.data() + e.formula, e.formulaSize);
        each(e.formulaAttributes, e.formulaAttributeCount, [&](std::string_view name, std::string_view value) {
            if (name == "t") keep(cell.formulaType, value);
            else if (name == "ref") keep(cell.formulaRef, value);
            else if (name == "si") keep(cell.formulaShared, value);
        });
    }
    m_cells->scannedCell(cell);
}

void readWorksheetPart(ZipArchive& zip, const std::string& member, XmlHandler& handler) {
    SheetPartStream stream(handler);
    try {
        zip.read(member, [&](const char* data, std::size_t size) { stream.feed(data, size, false); });
        stream.feed("", 0, true);
    } catch (const XmlError& e) {
        throw openError(zip.path(), "its part \"" + member + "\" is unreadable: " + e.what());
    }
}

} // namespace vello::files
