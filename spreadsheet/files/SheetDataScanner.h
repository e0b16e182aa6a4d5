// Reading a worksheet part fast. Nearly all of a big sheet's bytes are its rows: <row>, <c>, <v>,
// <f> and <is><t> elements in a regular shape. The general XML reader (expat) spends most of the time
// of opening a million-row sheet on them, so this scanner reads those rows itself and hands the
// handler exactly the calls the general reader would make.
//
// Everything outside <sheetData> goes through the general reader, which so sees a well-formed
// document whose sheetData holds only the rows the scanner did not take. A row is taken only when
// the scanner understands all of it (the elements above, attributes, character and entity
// references, valid UTF-8); at the first row it does not (rich text, comments, CDATA, anything
// malformed), the rest of the part, that row included, goes to the general reader, which reads it or
// says what is wrong with it. The result is the same either way, only the time differs.
#pragma once

#include "spreadsheet/files/XmlStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class ZipArchive;

// A <c> element whose only children are an optional <f> and then an optional <v>, written without
// prefixes or blanks between the children: nearly every cell of a big sheet. The views hold the
// decoded attribute values and texts (empty when absent) and live until the call returns.
struct ScannedCell {
    std::string_view ref, style, type;                       // the r, s and t attributes
    std::string_view cellMetadata;                           // the cm attribute (a dynamic array's mark)
    bool hasFormula = false, hasValue = false;
    std::string_view formula, value;                         // the texts of <f> and <v>
    std::string_view formulaType, formulaRef, formulaShared; // the t, ref and si attributes of <f>
};

// A handler that takes such a cell in one call instead of its six or so element events (what the
// events would have said, in one piece).
class ScannedCellHandler {
public:
    virtual ~ScannedCellHandler() = default;
    virtual void scannedCell(const ScannedCell& cell) = 0;
};

class SheetPartStream {
public:
    // When `handler` is also a ScannedCellHandler, plain cells reach it through scannedCell().
    explicit SheetPartStream(XmlHandler& handler);

    // Feeds the next piece of the part; `last` marks its end. Throws XmlError, or what the handler threw.
    void feed(const char* data, std::size_t size, bool last);

    // How many rows the scanner read itself (the rest went to the general reader).
    long long scannedRows() const { return m_scannedRows; }

private:
    enum class State { Before, Inside, After };
    struct Event {
        enum Kind : std::uint8_t { Start, End, Empty, Text, Cell } kind;
        bool hasFormula = false, hasValue = false; // Cell
        std::uint32_t name = 0, nameSize = 0;   // the local name, in m_pending
        std::uint32_t attributes = 0;           // first of its attributes in m_attributes
        std::uint32_t attributeCount = 0;
        std::uint32_t text = 0, textSize = 0;   // decoded text, in m_arena (a Cell's value)
        std::uint32_t formula = 0, formulaSize = 0;                  // Cell: the formula text, in m_arena
        std::uint32_t formulaAttributes = 0, formulaAttributeCount = 0; // Cell: the attributes of <f>
    };

    // Before: finds the end of the <sheetData> start tag; false when more bytes are needed.
    bool passToSheetData();
    // Inside: reads rows; false when more bytes are needed.
    bool scanRows(bool last);
    // Parses one row element starting at `at` into m_events. Returns the offset just past it, 0 when
    // the row is not complete yet, or -1 when the scanner does not take it.
    long long parseRow(std::size_t at, bool last);
    // Reads the attributes of a start tag from q on, leaving q at its '>' or '/': 1, or kNeedMore
    // (0) or kRefuse (-1).
    long long parseAttributes(std::size_t& q, std::uint32_t& first, std::uint32_t& count);
    // Reads the children and end tag of a plain cell whose start tag ends before p into e: the
    // offset past </c>, 0 when more bytes are needed, -1 when the cell is not a plain one.
    long long parsePlainCell(std::size_t p, Event& e);
    void dispatch();
    void dispatchCell(const Event& e);
    void toGeneralReader(std::size_t from, bool last);

    XmlHandler& m_handler;
    ScannedCellHandler* m_cells; // m_handler as a ScannedCellHandler, or null
    XmlStream m_xml;
    State m_state = State::Before;
    std::string m_pending;     // bytes received and not yet consumed
    std::size_t m_offset = 0;  // where consumption stands in m_pending
    std::size_t m_before = 0;  // Before: how far the tag search got
    std::vector<Event> m_events;
    std::string m_arena;       // decoded names, values and texts of the current row, NUL-separated
    // An attribute's name and decoded value, where they lie in m_arena (each followed by a NUL).
    struct Attribute {
        std::uint32_t name, nameSize, value, valueSize;
        std::size_t source; // where the name stands in m_pending
    };
    std::vector<Attribute> m_attributes;
    std::vector<const char*> m_attributePairs;
    std::vector<std::uint32_t> m_firstPair; // per event, where its attribute pairs start
    long long m_scannedRows = 0;
    ScannedCell m_cell; // the plain cell being handed over
};

// Streams a worksheet part of the archive through the handler as ZipArchive::readXml would.
void readWorksheetPart(ZipArchive& zip, const std::string& member, XmlHandler& handler);

} // namespace vello::files
