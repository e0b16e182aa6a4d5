// Reading the tables of an HTML page.
#include "spreadsheet/files/HtmlTables.h"

#include "core/Utf8.h"
#include "spreadsheet/files/ResourceLimits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace vello::files {

namespace {

// The length test has to come first, because std::equal reads as many characters from text as
// prefix holds. The casts to unsigned char keep bytes of 0x80 and above defined for tolower.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Where `what` (in lower case) next occurs in `text` from `from` on, in any letter case; the end when
// it does not.
std::size_t findNoCase(std::string_view text, std::string_view what, std::size_t from) {
    for (std::size_t i = from; i + what.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), what)) return i;
    // Returning the length rather than npos lets run() use the result directly as its next
    // position, so a script that is never closed ends the page.
    return text.size();
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of attribute `name` in a tag's text ("td colspan=2 class='x'").
std::string attribute(std::string_view tag, std::string_view name) {
    // Lowering works byte by byte and keeps the length, so offsets found in this copy also fit
    // tag, from which the value is cut with its letter case intact.
    std::string text = lower(tag);
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        bool startOk = at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]));
        std::size_t p = at + name.size();
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        // The name counts only after white space and before an equals sign, so "data-colspan=2" is
        // not taken for "colspan"; the search then goes on behind the rejected match.
        if (!startOk || p >= text.size() || text[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
            char q = text[p++];
            std::size_t end = text.find(q, p);
            return std::string(tag.substr(p, end == std::string::npos ? std::string::npos : end - p));
        }
        std::size_t end = p;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '>') ++end;
        return std::string(tag.substr(p, end - p));
    }
    return {};
}

// Gives a span between 1 and 1000. Leading digits are enough: "3px" gives 3, "5000" gives 1000,
// while a missing value, "abc", "0" or a number too large for int gives 1.
int spanOf(std::string_view tag, std::string_view name) {
    std::string v = attribute(tag, name);
    int n = 1;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    (void)p;
    if (ec != std::errc() || n < 1) return 1;
    return std::min(n, 1000);
}

void appendReference(std::string& out, std::string_view ref) {
    static const struct {
        std::string_view name;
        char32_t c;
    } kNamed[] = {{"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},     {"apos", '\''},
                  {"nbsp", 0xA0},   {"euro", 0x20AC}, {"copy", 0xA9},   {"reg", 0xAE},     {"deg", 0xB0},
                  {"plusmn", 0xB1}, {"micro", 0xB5},  {"middot", 0xB7}, {"ndash", 0x2013}, {"mdash", 0x2014},
                  {"auml", 0xE4},   {"ouml", 0xF6},   {"uuml", 0xFC},   {"Auml", 0xC4},    {"Ouml", 0xD6},
                  {"Uuml", 0xDC},   {"szlig", 0xDF},  {"eacute", 0xE9}, {"egrave", 0xE8},  {"aacute", 0xE1}};
    // Numeric references may be decimal or hexadecimal: "#65" and "#x41" both give A. Zero,
    // surrogates, values from 0x110000 on and trailing non-digits are refused and fall through to
    // the literal output below.
    if (!ref.empty() && ref[0] == '#') {
        unsigned long v = 0;
        bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        std::string_view digits = ref.substr(hex ? 2 : 1);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
        if (ec == std::errc() && p == digits.data() + digits.size() && v > 0 && v < 0x110000 &&
            (v < 0xD800 || v > 0xDFFF)) {
            appendUtf8(out, static_cast<char32_t>(v));
            return;
        }
    }
    // Names are compared with their letter case, since "auml" and "Auml" are different characters.
    for (const auto& n : kNamed)
        if (n.name == ref) {
            appendUtf8(out, n.c);
            return;
        }
    // An unknown reference goes back out as it was written, so text that merely has a semicolon
    // soon after an ampersand loses nothing.
    out += '&';
    out += ref;
    out += ';';
}

// Walks the page once, handing tags to tag() and characters to text(), and builds a table's grid
// as its cells finish. Nesting depth decides whether a tag shapes the grid or only adds to the
// text of an outer cell.
class Parser {
public:
    std::vector<HtmlTable> tables;

    void run(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size()) {
            char c = html[i];
            if (c == '<') {
                // Comments are skipped before tags are looked for, because a '>' inside one would
                // otherwise end it early. An unclosed comment swallows the rest of the page.
                if (html.compare(i, 4, "<!--") == 0) {
                    std::size_t end = html.find("-->", i + 4);
                    i = end == std::string_view::npos ? html.size() : end + 3;
                    continue;
                }
                std::size_t end = html.find('>', i + 1);
                if (end == std::string_view::npos) break;
                tag(html.substr(i + 1, end - i - 1));
                i = end + 1;
                // The content of scripts and styles is no text of the page.
                if (m_skipUntil.size()) {
                    // Stops at the "<" of the closing tag, which the next round reads as an
                    // ordinary tag.
                    i = findNoCase(html, m_skipUntil, i);
                    m_skipUntil.clear();
                }
                continue;
            }
            if (c == '&') {
                // A character reference is short: its end is looked for nearby only.
                std::size_t semi = html.substr(i + 1, 10).find(';');
                if (semi != std::string_view::npos) {
                    // Turns the offset within the ten-character window into one within html. For
                    // "&amp;" at 0, the 3 found becomes 4, the reference is "amp" and reading
                    // resumes at 5.
                    semi += i + 1;
                    std::string decoded;
                    appendReference(decoded, html.substr(i + 1, semi - i - 1));
                    // Decoded characters pass through text() too, so "&#32;" collapses like a
                    // typed space, while a no-break space is kept.
                    text(decoded);
                    i = semi + 1;
                    continue;
                }
            }
            text(std::string_view(&html[i], 1));
            ++i;
        }
        // A page that ends inside a table still delivers its last open cell.
        if (m_depth > 0) closeTable();
    }

private:
    void text(std::string_view t) {
        if (m_depth == 0) return;
        std::string* target = m_inCell ? &m_cell : m_inCaption ? &tables.back().caption : nullptr;
        if (!target) return;
        for (char c : t) {
            bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
            if (space) {
                // A run of white space is only remembered here and written as one space before the
                // next visible character. It therefore collapses even across calls, and none is
                // noted at the start of the text or after a line break.
                m_pendingSpace = !target->empty() && target->back() != '\n';
                continue;
            }
            if (m_pendingSpace) *target += ' ';
            m_pendingSpace = false;
            if (target->size() < kMaxTextNodeBytes) *target += c;
        }
    }
    void tag(std::string_view t) {
        bool closing = !t.empty() && t[0] == '/';
        std::string_view body = closing ? t.substr(1) : t;
        std::size_t nameEnd = 0;
        while (nameEnd < body.size() && std::isalnum(static_cast<unsigned char>(body[nameEnd]))) ++nameEnd;
        const std::string name = lower(body.substr(0, nameEnd));
        if (!closing && (name == "script" || name == "style")) {
            m_skipUntil = "</" + name;
            return;
        }
        if (name == "table") {
            if (closing) {
                // Only the outermost closing tag ends the table; inner ones just lower the depth,
                // and a stray one outside a table does nothing.
                if (m_depth == 1) closeTable();
                else if (m_depth > 1) --m_depth;
            } else if (++m_depth == 1) {
                tables.emplace_back();
                m_row = -1;
                m_occupied.clear();
            }
            return;
        }
        if (m_depth != 1) {
            // Inside a nested table, breaks and cell starts merely separate words: text() treats
            // the newline as white space, so the inner table runs on within the outer cell.
            if (m_depth > 1 && name == "br") text("\n");
            else if (m_depth > 1 && (name == "td" || name == "th") && !closing) text(" ");
            return;
        }
        if (name == "caption") {
            m_inCaption = !closing;
            m_pendingSpace = false;
        } else if (name == "tr") {
            // A new row or cell finishes the open one, so pages that omit the closing tags read
            // correctly.
            finishCell();
            if (!closing) startRow();
        } else if (name == "td" || name == "th") {
            finishCell();
            if (closing) return;
            // A cell may come before any row tag; it then opens row 0.
            if (m_row < 0) startRow();
            m_inCell = true;
            m_pendingSpace = false;
            m_colspan = spanOf(body, "colspan");
            m_rowspan = spanOf(body, "rowspan");
        } else if (name == "br" && m_inCell) {
            m_cell += '\n';
            m_pendingSpace = false;
        } else if ((name == "p" || name == "div") && closing && m_inCell) {
            m_pendingSpace = true;
        }
    }
    void startRow() {
        ++m_row;
        m_column = 0;
    }
    bool occupied(int row, int column) const { return m_occupied.count({row, column}) > 0; }
    // Places the collected text in the grid, and does nothing without an open cell, so callers
    // need not check. If A spans two rows at row 0, column 0, then (1,0) is occupied and the first
    // cell of the next row moves to column 1.
    void finishCell() {
        if (!m_inCell) return;
        m_inCell = false;
        HtmlTable& t = tables.back();
        while (occupied(m_row, m_column)) ++m_column;
        if (m_row >= kMaxRows || m_column >= kMaxColumns) return;
        while (!m_cell.empty() && (m_cell.back() == ' ' || m_cell.back() == '\n')) m_cell.pop_back();
        // Rows and columns grow only as far as a cell needs, so rows can differ in length and
        // trailing rows without cells do not appear.
        if (t.rows.size() <= static_cast<std::size_t>(m_row)) t.rows.resize(static_cast<std::size_t>(m_row) + 1);
        auto& row = t.rows[static_cast<std::size_t>(m_row)];
        if (row.size() <= static_cast<std::size_t>(m_column)) row.resize(static_cast<std::size_t>(m_column) + 1);
        row[static_cast<std::size_t>(m_column)] = std::move(m_cell);
        // A moved-from string has unspecified content, so it is emptied explicitly for the next
        // cell.
        m_cell.clear();
        // Spans are followed while they cover a bounded number of cells; a page of huge spans keeps its text.
        if ((m_colspan > 1 || m_rowspan > 1) &&
            m_occupied.size() + static_cast<std::size_t>(m_colspan) * m_rowspan < 1'000'000) {
            // Stored 1-based with both ends included: a cell at row 0, column 0 with colspan 2 and
            // rowspan 3 gives 1, 1, 3, 2.
            t.spans.push_back({m_row + 1, m_column + 1, m_row + m_rowspan, m_column + m_colspan});
            for (int r = 0; r < m_rowspan; ++r)
                for (int c = 0; c < m_colspan; ++c)
                    if (r || c) m_occupied.emplace(m_row + r, m_column + c);
        }
        // The column advances by the full colspan even when the span was too large to be recorded.
        m_column += m_colspan;
    }
    void closeTable() {
        finishCell();
        // Set to zero outright, as the input may end while nested tables are still open.
        m_depth = 0;
        m_inCaption = false;
    }

    // Open tables at this point of the page. Whenever it is above zero, tables has an entry, which
    // text() and finishCell() rely on when they call back().
    int m_depth = 0;
    // Row and column are 0-based; row -1 means that no row has started yet.
    int m_row = -1, m_column = 0, m_colspan = 1, m_rowspan = 1;
    bool m_inCell = false, m_inCaption = false, m_pendingSpace = false;
    std::string m_cell, m_skipUntil;
    // Grid positions covered by spans of earlier cells, without the spanning cells themselves;
    // emptied for each top-level table.
    std::set<std::pair<int, int>> m_occupied;
};

} // namespace

bool looksLikeHtml(std::string_view sample) {
    std::size_t i = 0;
    if (sample.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    while (i < sample.size() && std::isspace(static_cast<unsigned char>(sample[i]))) ++i;
    std::string_view rest = sample.substr(i);
    if (!(startsWithNoCase(rest, "<!doctype html") || startsWithNoCase(rest, "<html") ||
          startsWithNoCase(rest, "<table") || startsWithNoCase(rest, "<?xml") || startsWithNoCase(rest, "<head") ||
          startsWithNoCase(rest, "<meta") || startsWithNoCase(rest, "<body") || startsWithNoCase(rest, "<!--")))
        return false;
    // The opening alone is not enough, since "<?xml" also starts other formats. A table that
    // begins beyond the sample is not seen.
    return lower(sample).find("<table") != std::string::npos;
}

std::vector<HtmlTable> readHtmlTables(std::string_view html) {
    Parser p;
    p.run(html);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(p.tables);
}

} // namespace vello::files
