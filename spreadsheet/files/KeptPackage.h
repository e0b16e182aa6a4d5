// What the xlsx reader keeps of a package that the workbook model does not describe, so that the
// writer can put it back as it was: whole parts (charts, images, pivot tables, themes, macros, ...)
// with their relationships and content types, and the elements of the workbook and sheet parts that
// VELLO writes itself but does not model (conditional formats, validation, filters, extensions, ...),
// as the file had them. Part names are kept too, so the relationship parts of kept parts stay valid.
#pragma once

#include "core/Formats.h"
#include "core/KeptContent.h"
#include "core/SheetLayout.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

namespace vello::files {

struct KeptRelationship {
    std::string id;
    std::string type;   // the full type URI
    std::string target; // as the relationship part writes it
    bool external = false;
    std::string part;   // the part it points to, from the package root ("" when external)
    bool typeEndsWith(std::string_view suffix) const {
        return type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
};

struct KeptPart {
    std::string contentType;
    std::string bytes;
    std::vector<std::string> uses; // the parts its relationships point to
};

// An element kept as the file had it, with its place in its parent: the position of its kind in the
// order the format prescribes for the parent's children.
struct KeptElement {
    int order = 0;
    std::string xml;
};

// A worksheet's or chart sheet's share.
class KeptSheet : public KeptContent {
public:
    std::string name;        // the sheet's name in the file, for messages
    std::string partName;    // its part in the package
    std::string contentType;
    std::string sheetId;     // the sheetId the workbook gave it
    bool chart = false;      // a chart sheet: its part is kept whole, in the package's parts
    // The root element's namespace declarations and compatibility attributes, as ' name="value"' text.
    std::string rootAttributes;
    std::vector<KeptRelationship> relationships; // those of kept content, with their ids
    std::vector<KeptElement> elements;
    // Pieces of elements VELLO writes with what it models: the attributes (as text) and unmodelled
    // children of sheetPr, the first sheetView and sheetFormatPr.
    std::string sheetPrAttributes, sheetPrChildren;
    std::string sheetViewAttributes, sheetViewSelections, sheetViewPane;
    FrozenPanes frozenAsRead;
    std::string sheetFormatPrAttributes;
    // The relationship id of a kept drawing (VELLO's new shapes go into it) and of kept legacy
    // drawing (form controls, which notes of VELLO's then share), or "".
    std::string drawingId, legacyDrawingId;
    // What the kept content holds ("charts", "images", ...), to name it if it has to be left out.
    std::vector<std::string> holds;
    // Threaded comments, whose replies notes cannot carry: their part and the notes' own comments part
    // as read (kept while the sheet's notes are as read), and those notes.
    std::optional<KeptRelationship> threadedComments, threadedCommentsNotes;
    std::vector<CellNote> notesAsRead;
    // The cm attribute of array formulas' top-left cells, by row and column: the entry of the kept
    // cell-metadata part that marks a formula as a dynamic array.
    std::map<std::pair<int, int>, std::string> arrayCellMetadata;
};

// The styles part as the file had it, so that cells whose format VELLO did not change keep their
// style (with what VELLO does not model: protection, named styles, gradients, theme fonts, ...) and the
// conditional formats and tables keep the differential formats they point to.
struct KeptStyles {
    std::string rootAttributes;
    // The entries of the lists new entries are appended to, each as the file had it.
    std::vector<std::string> numFmts, fonts, fills, borders, cellXfs;
    std::vector<int> numFmtIds;
    std::vector<std::string> numFmtCodes;
    // The other sections whole, by element name (cellStyleXfs, cellStyles, dxfs, tableStyles, colors,
    // extLst), in file order.
    std::vector<std::pair<std::string, std::string>> sections;
    // What the entries show, for comparing with what a cell shows now.
    std::vector<CellFormat> formats; // per cellXfs entry: its style number is its index
    std::vector<FontFormat> fontFormats;
    std::vector<Color> fillColors; // solid fills; Kind::None for others
    struct Xf {
        int numFmt = 0, font = 0, fill = 0, border = 0, xfId = 0;
        std::string protection; // the protection element as the file had it, or ""
    };
    std::vector<Xf> xfs;
    std::vector<std::vector<BorderLine>> borderLines; // left, top, bottom, right per border entry
    bool present = false;
};

// Themes, styles and the unmodelled parts of the workbook part.
// What a sheet of an ods file held that VELLO does not model, as the file wrote it, for the next ods save.
class KeptOdsTable : public KeptContent {
public:
    std::string name; // the table's name in the file
    // Whole elements of the table, or "": its forms, its page-anchored shapes (charts among them),
    // its conditional formats.
    std::string forms, shapes, conditionalFormats;
    struct Drawing {
        int row, column;
        std::string xml; // a shape anchored to the cell
    };
    std::vector<Drawing> cellDrawings;
    struct Validation {
        CellArea area;
        std::string name; // of a table:content-validation
    };
    std::vector<Validation> validations;
    std::vector<std::string> holds; // what is kept ("charts", ...), to name it if it has to be left out
};

// What an ods package held beyond the model and its sheets, for the next ods save.
struct KeptOdsDocument {
    std::string stylesPart; // styles.xml whole: named styles, page styles, the data styles they use
    std::string scripts;    // office:scripts whole, or ""
    std::string fontFaces, automaticStyles; // the font declarations; automatic styles of kept shapes
    // Whole elements of office:spreadsheet: before the tables (validations), after them (database
    // ranges with their filters, pilot tables, links).
    std::string beforeTables, afterTables;
    std::vector<std::pair<std::string, std::string>> parts;    // other entries of the package: name, bytes
    std::vector<std::pair<std::string, std::string>> manifest; // their manifest entries: path, media type
    std::vector<std::string> holds; // what the document keeps beyond its sheets ("validations", ...)
    // Every sheet's kept content as read, to name what a deleted sheet held.
    struct TableRecord {
        std::weak_ptr<const KeptOdsTable> table;
        std::string name;
        std::vector<std::string> holds;
    };
    std::vector<TableRecord> tables;
};

class KeptPackage : public KeptContent {
public:
    std::map<std::string, KeptPart> parts;                       // by part name
    std::vector<std::pair<std::string, std::string>> defaults;   // extension -> content type
    std::string workbookPart, workbookContentType;
    std::vector<KeptRelationship> rootRelationships, workbookRelationships;
    std::string workbookRootAttributes;
    std::vector<KeptElement> workbookElements;
    std::string workbookPrAttributes;  // without date1904
    std::string workbookViewAttributes; // of the first workbookView, without activeTab
    std::string appPropertiesPart;     // docProps/app.xml kept whole, or ""
    KeptStyles styles;
    // Every sheet read, to name what a deleted one held, and what the reader could not keep at all: for
    // the warning before a save. A save that has left them out clears them (saved()), since the user was
    // told; they are no part of the content, so the kept content stays shared and unchanged otherwise.
    struct SheetRecord {
        std::weak_ptr<const KeptSheet> sheet;
        std::string name;
        std::vector<std::string> holds;
    };
    mutable std::vector<SheetRecord> sheets;
    mutable std::vector<std::string> lostOnOpen;
    // `held`: the kept content of the workbook's sheets; a deleted sheet that undo could bring back
    // still exists, but no sheet holds it.
    void saved(const std::vector<const KeptContent*>& held) const {
        lostOnOpen.clear();
        std::erase_if(sheets, [&](const SheetRecord& r) {
            auto sheet = r.sheet.lock();
            return !sheet || std::find(held.begin(), held.end(), sheet.get()) == held.end();
        });
    }
    bool macros = false; // a vbaProject part is kept
    // Shared strings with runs of their own fonts, as the file wrote them ("<si>...</si>"), by their
    // plain text: a cell that still holds that text is written with its runs.
    std::unordered_map<std::string, std::string> richTexts;
    // The kept content of an ods file, for an ods save; null for other files.
    std::shared_ptr<const KeptOdsDocument> ods;
};

} // namespace vello::files
