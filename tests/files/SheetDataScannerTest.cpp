// The fast reader of worksheet rows must give a handler exactly what the general XML reader (expat)
// gives it, for every document: the rows it reads itself, the rows it leaves to expat, and documents
// expat refuses, which must still be refused. Each document is also fed in pieces of every small
// size, so that rows and tags split across pieces are covered.
#include "spreadsheet/files/SheetDataScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vello::files::test {
namespace {

// Writes every call down; adjacent texts are joined, since expat may deliver one text in parts.
class Recorder : public XmlHandler {
public:
    std::vector<std::string> calls;
    void startElement(std::string_view name, const XmlAttributes& attributes) override {
        std::string call = "<" + std::string(name);
        for (const char* key : {"r", "s", "t", "si", "ref", "spans", "space", "x14ac:dyDescent"})
            if (const char* v = attributes.get(localOf(key))) call += " " + std::string(key) + "=" + v;
        calls.push_back(call);
    }
    void endElement(std::string_view name) override { calls.push_back("/" + std::string(name)); }
    void characters(std::string_view text) override {
        if (!calls.empty() && calls.back().rfind("#", 0) == 0) calls.back() += text;
        else calls.push_back("#" + std::string(text));
    }

private:
    static std::string_view localOf(std::string_view key) {
        auto colon = key.find(':');
        return colon == std::string_view::npos ? key : key.substr(colon + 1);
    }
};

// Takes plain cells whole, as the sheet reader does, and writes them down as their events would be.
class CellRecorder : public Recorder, public ScannedCellHandler {
public:
    long long cells = 0;
    void scannedCell(const ScannedCell& cell) override {
        ++cells;
        auto attribute = [](const char* key, std::string_view value) {
            return value.empty() ? std::string() : " " + std::string(key) + "=" + std::string(value);
        };
        calls.push_back("<c" + attribute("r", cell.ref) + attribute("s", cell.style) + attribute("t", cell.type));
        if (cell.hasFormula) {
            calls.push_back("<f" + attribute("t", cell.formulaType) + attribute("si", cell.formulaShared) +
                            attribute("ref", cell.formulaRef));
            if (!cell.formula.empty()) characters(cell.formula);
            calls.push_back("/f");
        }
        if (cell.hasValue) {
            calls.push_back("<v");
            if (!cell.value.empty()) characters(cell.value);
            calls.push_back("/v");
        }
        calls.push_back("/c");
    }
};

struct Outcome {
    std::vector<std::string> calls;
    bool refused = false;
};

Outcome withExpat(const std::string& doc) {
    Outcome o;
    Recorder r;
    try {
        XmlStream s(r);
        s.feed(doc.data(), doc.size(), true);
    } catch (const XmlError&) {
        o.refused = true;
    }
    o.calls = r.calls;
    return o;
}

template <class Handler = Recorder>
Outcome withScanner(const std::string& doc, std::size_t piece, long long* scanned = nullptr) {
    Outcome o;
    Handler r;
    try {
        SheetPartStream s(r);
        for (std::size_t at = 0; at < doc.size(); at += piece)
            s.feed(doc.data() + at, std::min(piece, doc.size() - at), false);
        s.feed("", 0, true);
        if (scanned) *scanned = s.scannedRows();
    } catch (const XmlError&) {
        o.refused = true;
    }
    o.calls = r.calls;
    return o;
}

std::string sheet(const std::string& rows, const std::string& prefix = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<" + prefix +
           "worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><" + prefix +
           "dimension ref=\"A1:C3\"/><" + prefix + "sheetData>" + rows + "</" + prefix + "sheetData><" + prefix +
           "pageMargins left=\"0.7\"/></" + prefix + "worksheet>";
}

struct Case {
    const char* name;
    std::string doc;
    bool scannedSome; // whether the fast reader is expected to take at least one row itself
};

std::vector<Case> cases() {
    return {
        {"numbers, shared strings, formulas",
         sheet("<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2.5</v></c></row>"
               "<row r=\"2\"><c r=\"A2\"><f>SUM(B1:B9)&gt;0</f><v>1</v></c><c r=\"B2\" s=\"3\"><f t=\"shared\" ref=\"B2:B9\" si=\"0\">A2*2</f></c>"
               "<c r=\"C2\"><f t=\"shared\" si=\"0\"/></c></row>"),
         true},
        {"prefixed names", sheet("<x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c></x:row>", "x:"), true},
        {"entities and character references in text and attributes",
         sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a &amp; b &lt;&gt; &quot;q&quot; &apos;"
               " &#65;&#x42;&#x1F600; </t></is></c><c r='B1' t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c></row>"),
         true},
        {"UTF-8 text", sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Ünïcödé – 数据 😀</t></is></c></row>"), true},
        {"empty rows and cells, blanks between tags",
         sheet("\n  <row r=\"1\"/>\n  <row r=\"2\" >\n    <c r=\"A2\" />\n    <c r=\"B2\"><v>3</v></c>\n  </row >\n"), true},
        {"rich text is left to the general reader",
         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>bold</t></r></is></c></row>"
               "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"),
         true},
        {"phonetic runs", sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh></is></c></row>"), false},
        {"a comment inside a row", sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><!-- note --></row>"), false},
        {"CDATA holding what looks like tags", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[</row><row>]]></v></c></row>"), false},
        {"carriage returns in text", sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>"), false},
        {"a tab and newline in an attribute", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\tx\"><v>0</v></c></row>"), false},
        {"comments and processing instructions before sheetData",
         "<?xml version=\"1.0\"?><worksheet><!-- <sheetData> --><?pi <sheetData>?><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>",
         true},
        {"an empty sheetData", "<worksheet><sheetData/><cols/></worksheet>", false},
        {"cells of every plain shape",
         sheet("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\" s=\"2\" t=\"e\"><v>#N/A</v></c><c r=\"C1\"><v></v></c>"
               "<c r=\"D1\" t=\"str\" cm=\"1\"><f t=\"array\" ref=\"D1\" aca=\"0\">IF(A1&lt;&gt;\"\",1,&quot;&amp;&quot;)</f><v>&amp;</v></c>"
               "<c r=\"E1\"><f t=\"shared\" si=\"3\" /></c><c r=\"F1\"><f></f><v>0</v></c><c r=\"G1\"><f>A1</f></c>"
               "<c r=\"H&#49;\" x:t=\"s\" s='4'><v>1</v></c><c r = \"I1\"><v>2</v></c></row>"),
         true},
        {"cells the plain reading leaves to the element events",
         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v><f>B1</f></c><c r=\"B1\"> <v>2</v></c><c r=\"C1\"><v >3</v></c>"
               "<c r=\"D1\"><v/></c><c r=\"E1\"><f>1</f><f>2</f></c><c r=\"F1\"><v>1</v><v>2</v></c>"
               "<c r=\"G1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"),
         true},
        {"a duplicate attribute of a formula", sheet("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" t=\"x\">1</f></c></row>"), false},
        {"a cell closed by the wrong tag", sheet("<row r=\"1\"><c r=\"A1\"><f>1</f><v>1</v></f></row>"), false},
        {"extension lists after the rows",
         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>") + "<!-- trailing -->", true},
        // Documents expat refuses: the scanner must refuse them too.
        {"a mismatched end tag", sheet("<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>"), false},
        {"an undefined entity", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row>"), false},
        {"a duplicate attribute", sheet("<row r=\"1\" r=\"2\"><c r=\"A1\"><v>1</v></c></row>"), false},
        {"attributes without a blank between them", sheet("<row r=\"1\"><c r=\"A1\"s=\"2\"><v>1</v></c></row>"), false},
        {"an invalid UTF-8 byte", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\xff</v></c></row>"), false},
        {"a control character", sheet(std::string("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\x01</v></c></row>")), false},
        {"a character reference to no character", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#0;</v></c></row>"), false},
        {"]]> in text", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a]]>b</v></c></row>"), false},
        {"a row cut off by the end", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>", false},
        {"a document type", "<!DOCTYPE x [<!ENTITY a \"b\">]><worksheet><sheetData/></worksheet>", false},
        {"a second root element", sheet("<row r=\"1\"/>") + "<other/>", false},
    };
}

TEST(SheetDataScanner, GivesTheHandlerWhatTheGeneralReaderGives) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Outcome expected = withExpat(c.doc);
        long long scanned = 0;
        Outcome whole = withScanner(c.doc, c.doc.size() + 1, &scanned);
        EXPECT_EQ(whole.refused, expected.refused);
        if (!expected.refused) {
            EXPECT_EQ(whole.calls, expected.calls);
        }
        if (c.scannedSome) {
            EXPECT_GT(scanned, 0);
        }
        for (std::size_t piece : {1, 2, 3, 5, 7, 16, 61}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            Outcome split = withScanner(c.doc, piece);
            EXPECT_EQ(split.refused, expected.refused);
            if (!expected.refused) {
                EXPECT_EQ(split.calls, expected.calls);
            }
        }
        // A handler that takes plain cells whole must learn the same.
        for (std::size_t piece : {c.doc.size() + 1, std::size_t(1), std::size_t(3), std::size_t(16)}) {
            SCOPED_TRACE("cells whole, pieces of " + std::to_string(piece));
            Outcome cells = withScanner<CellRecorder>(c.doc, piece);
            EXPECT_EQ(cells.refused, expected.refused);
            if (!expected.refused) {
                EXPECT_EQ(cells.calls, expected.calls);
            }
        }
    }
}

TEST(SheetDataScanner, TakesPlainCellsWholeAndLeavesTheRestToTheEvents) {
    // Of these, the first three cells are plain; the others hold a blank, a value before a formula,
    // and an inline string.
    const std::string doc = sheet("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\"><f>A1</f><v>0</v></c><c r=\"C1\"><v>1</v></c>"
                                  "<c r=\"D1\"> <v>2</v></c><c r=\"E1\"><v>1</v><f>B1</f></c>"
                                  "<c r=\"F1\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
    CellRecorder r;
    SheetPartStream s(r);
    s.feed(doc.data(), doc.size(), true);
    EXPECT_EQ(r.cells, 3);
    EXPECT_EQ(s.scannedRows(), 1);
}

} // namespace
} // namespace vello::files::test
