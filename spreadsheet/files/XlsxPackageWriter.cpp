// Writing the parts of an xlsx package.
#include "spreadsheet/files/XlsxPackageWriter.h"

#include "core/HostError.h"
#include "spreadsheet/files/ChartPartWriter.h"
#include "spreadsheet/files/CorePropertiesPart.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/DrawingWriter.h"
#include "spreadsheet/files/NotesWriter.h"
#include "spreadsheet/files/PartSchema.h"
#include "spreadsheet/files/PrintNames.h"
#include "spreadsheet/files/Relationships.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/XmlText.h"
#include "spreadsheet/files/ZipWriter.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace vello::files {

namespace {

// Turns a workbook into the parts of an xlsx package in two stages: the constructor plans the
// parts and write() hands them to the zip. Planning runs from sheets to workbook to package root,
// filling shared lists of used names, content types, texts and kept parts. Content from the file
// the workbook was opened from is carried over where it can be, and what cannot be saved is noted
// as a loss. Worksheet bodies, styles and shared strings are not built during planning; their
// sources are streamed, with styles and strings last because the sheets fill those tables as they
// are written.
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string type(const char* name) { return std::string(kRelationshipTypes) + name; }

// Only the text is lowered, so the suffix must be given in lower case: "Book.XLSM" ends with
// ".xlsm", but no text would ever match ".XLSM".
bool endsWith(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

// The slash stays on the result so that a part name can be appended directly: "xl/workbook.xml"
// gives "xl/", and a part at the package root gives an empty string.
std::string folderOf(const std::string& part) {
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The trailing Z marks UTC, hence gmtime_r and not local time. The result takes 20 characters for
// a four-digit year, which fits the buffer with its terminator.
std::string nowIso() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string quoted(const std::string& sheetName) { return "\"" + sheetName + "\""; }

} // namespace

// The whole plan is made here, so a workbook that cannot be saved throws before write() has put
// anything in the zip. m_kept is null for a workbook that was not opened from a package, or whose
// kept content is of another kind, and the planning steps test for that.
XlsxPackageWriter::XlsxPackageWriter(Workbook& book, const std::string& targetName)
    : m_book(book), m_kept(std::dynamic_pointer_cast<const KeptPackage>(book.keptContent())), m_target(targetName) {
    m_macroTarget = endsWith(m_target, ".xlsm");
    if (m_kept && m_kept->macros) {
        // A macro workbook saved under an .xlsx name becomes a plain workbook: that kind of file cannot
        // carry macros. A plain-typed file that carried them keeps them as it was.
        bool macroTyped = m_kept->workbookContentType == contentType::MacroWorkbook;
        // Macros are dropped in one case only: a macro-typed file going to a name ending in .xlsx.
        // The same file saved as .xlsm, or under some other ending, keeps them.
        m_keepMacros = m_macroTarget || !macroTyped || !endsWith(m_target, ".xlsx");
    }
    m_workbookPart = m_kept && !m_kept->workbookPart.empty() ? m_kept->workbookPart : "xl/workbook.xml";
    m_workbookFolder = folderOf(m_workbookPart);
    // The names in use must be complete before the first newPart() call, or a new part could take
    // the name of one in the opened file. Every name is reserved, even of parts that are not
    // carried over in the end.
    m_used.insert(m_workbookPart);
    if (m_kept)
        for (const auto& [name, part] : m_kept->parts) m_used.insert(name);
    m_workbookRelationships = RelationshipList(m_workbookPart);
    m_styles = std::make_unique<StyleTable>(m_kept ? &m_kept->styles : nullptr);

    if (m_kept) {
        for (const auto& [ext, t] : m_kept->defaults) m_types.addDefault(ext, t);
    }
    m_types.addDefault("rels", contentType::Relationships);
    m_types.addDefault("xml", contentType::Xml);

    // The order matters. Sheet planning settles the renames and part names that the workbook
    // relationships need, and the losses come last because they add to those noted while planning
    // sheets.
    planSheets();
    planWorkbook();
    planPackage();
    noteLosses();
}

std::string XlsxPackageWriter::newPart(const std::string& stem, const std::string& extension) {
    // Numbered after every part of that kind the file had, kept or not. The parts in use are looked
    // through once per kind; after that the count goes on from the last number given (skipping any
    // name taken since), so that ten thousand sheets do not make the save quadratic.
    const std::string kind = stem + '\n' + extension;
    // The line break in the key keeps stem and extension apart, so equal joined texts from
    // different pairs do not share a counter.
    auto last = m_lastNumber.find(kind);
    if (last == m_lastNumber.end()) {
        int highest = 0;
        // m_used is ordered, so names that begin with the stem stand together: the walk starts at
        // the first and stops at the first that differs. With sheet1.xml and sheet3.xml in use the
        // highest is 3 and the next name is sheet4.xml; the gap at 2 is not filled.
        for (auto it = m_used.lower_bound(stem); it != m_used.end() && it->compare(0, stem.size(), stem) == 0; ++it) {
            const std::string& name = *it;
            if (name.size() <= stem.size() + extension.size() || !endsWith(name, extension)) continue;
            std::string digits = name.substr(stem.size(), name.size() - stem.size() - extension.size());
            // Fewer than nine digits keeps std::stoi within the range of int. Names with a longer
            // number or other characters do not count towards the highest, and the loop below
            // still avoids them should they collide.
            if (!digits.empty() && digits.size() < 9 && std::all_of(digits.begin(), digits.end(), ::isdigit))
                highest = std::max(highest, std::stoi(digits));
        }
        last = m_lastNumber.emplace(kind, highest).first;
    }
    std::string name;
    do {
        name = stem + std::to_string(++last->second) + extension;
    } while (m_used.count(name));
    m_used.insert(name);
    return name;
}

// An empty content type means that no entry is made for this part alone. Relationship parts are
// added that way, as the default for the "rels" extension covers them.
void XlsxPackageWriter::addText(const std::string& part, std::string text, const std::string& contentType) {
    m_used.insert(part);
    if (!contentType.empty()) m_types.add(part, contentType);
    m_texts.emplace_back(part, std::move(text));
}

// Carries a part of the opened file over together with everything it uses, by recursion. A part is
// marked as kept before its uses are followed, so parts that refer to each other in a circle end
// the recursion and a shared part is written once. A name that the opened file does not hold is
// passed over silently.
void XlsxPackageWriter::keepPart(const std::string& part) {
    if (!m_kept || m_keptSet.count(part)) return;
    auto it = m_kept->parts.find(part);
    if (it == m_kept->parts.end()) return;
    // Returning before the part is marked also leaves out its relationships and whatever only it
    // uses.
    if (!m_keepMacros && it->second.contentType.find("vbaProject") != std::string::npos) return;
    m_keptSet.insert(part);
    m_keptOut.push_back(part);
    m_types.add(part, it->second.contentType);
    // Charts and pivot caches name the sheets their data come from.
    const std::string& t = it->second.contentType;
    // The renames must be complete before the first part is kept, since a chart is rewritten at
    // this moment and not looked at again. The changed bytes go to m_changedKept, and write()
    // prefers them to the originals.
    if (!m_renames.empty() && (t.find("chart") != std::string::npos || t.find("pivotCacheDefinition") != std::string::npos))
        m_changedKept[part] = renameSheetReferences(it->second.bytes, m_renames);
    // A part's own relationship part has to travel with it, or the ids used inside the part would
    // lead nowhere.
    std::string rels = relationshipsPartOf(part);
    if (m_kept->parts.count(rels) && m_keptSet.insert(rels).second) m_keptOut.push_back(rels);
    for (const auto& used : it->second.uses) keepPart(used);
}

void XlsxPackageWriter::planSheets() {
    const int count = m_book.sheetCount();
    auto active = m_book.activeSheet();
    // Sheet ids: a sheet from the file keeps its own; new sheets take numbers after every one in use.
    std::set<std::string> ids;
    int highestId = 0;
    for (int i = 1; i <= count; ++i) {
        SheetPlan p;
        p.sheet = m_book.sheet(i);
        p.kept = std::dynamic_pointer_cast<const KeptSheet>(p.sheet->keptContent());
        p.chart = p.sheet->type() == xl::Chart;
        p.context.selected = p.sheet == active;
        // An id from the file is kept only if it is all digits, short enough for std::stoi and not
        // already taken by an earlier sheet. A sheet that fails this gets a new number in the
        // second loop.
        if (p.kept && !p.kept->sheetId.empty() && p.kept->sheetId.size() < 9 &&
            std::all_of(p.kept->sheetId.begin(), p.kept->sheetId.end(), ::isdigit) && ids.insert(p.kept->sheetId).second) {
            p.sheetId = p.kept->sheetId;
            highestId = std::max(highestId, std::stoi(p.sheetId));
        }
        // Reserved for all sheets before any is planned, so that a new sheet early in the order
        // cannot be given the part name of a kept sheet further on.
        if (p.kept && !p.kept->partName.empty() && (!p.chart || p.kept->chart)) m_used.insert(p.kept->partName);
        m_sheets.push_back(std::move(p));
    }
    // Each pair holds the name in the file and the name now. This has to run before the planning
    // loop, where keepPart() and the sheet contexts read the list.
    for (const auto& p : m_sheets)
        if (p.kept && p.kept->name != p.sheet->name()) m_renames.emplace_back(p.kept->name, p.sheet->name());
    int notesNumber = 100; // apart from the numbers the file's own VML drawings use
    for (auto& p : m_sheets) {
        // New ids are given only after the first loop has seen all the kept ones. With kept ids 2
        // and 5, the first new sheet gets 6.
        if (p.sheetId.empty()) p.sheetId = std::to_string(++highestId);
        if (p.chart) planChartSheet(p);
        else planWorksheet(p, notesNumber);
    }
    // An empty workbook fails here too, as none_of is true for an empty list.
    if (std::none_of(m_sheets.begin(), m_sheets.end(), [](const SheetPlan& p) { return p.sheet->visible(); }))
        throw HostError("a workbook needs at least one visible sheet");
}

// Leaves each chart sheet complete among the kept parts or the texts, which is why write() skips
// chart sheets in its sheet loop.
void XlsxPackageWriter::planChartSheet(SheetPlan& p) {
    if (p.kept && p.kept->chart && m_kept && m_kept->parts.count(p.kept->partName)) {
        // The chart sheet as the file had it, with its drawing and chart.
        p.part = p.kept->partName;
        keepPart(p.part);
        return;
    }
    p.part = newPart(m_workbookFolder + "chartsheets/sheet", ".xml");
    std::string drawing = newPart(m_workbookFolder + "drawings/drawing", ".xml");
    std::string chart = newPart(m_workbookFolder + "charts/chart", ".xml");
    RelationshipList sheetRels(p.part), drawingRels(drawing);
    std::string drawingId = sheetRels.add(type("drawing"), drawing);
    // The id is fixed here because chartSheetDrawing() takes no argument and so cannot be told
    // which id the list would have chosen.
    drawingRels.add(type("chart"), chart, "rId1");
    addText(p.part,
            std::string(kXmlHead) + "<chartsheet xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" + kRelationshipNamespace +
                "\"><sheetViews><sheetView workbookViewId=\"0\" zoomToFit=\"1\"/></sheetViews><drawing r:id=\"" +
                drawingId + "\"/></chartsheet>",
            contentType::Chartsheet);
    addText(relationshipsPartOf(p.part), sheetRels.toXml(), "");
    addText(drawing, DrawingWriter::chartSheetDrawing(), contentType::Drawing);
    addText(relationshipsPartOf(drawing), drawingRels.toXml(), "");
    addText(chart, DrawingWriter::emptyChart(), contentType::Chart);
}

// Settles the part name, relationships and context of a worksheet; the sheet XML itself is made
// later by XlsxSheetWriter. Relationships from the file are taken in first and new ones are added
// after them. notesNumber is shared by all the sheets and goes up by one for each sheet that gets
// a notes drawing.
void XlsxPackageWriter::planWorksheet(SheetPlan& p, int& notesNumber) {
    auto sheet = std::dynamic_pointer_cast<Worksheet>(p.sheet);
    const KeptSheet* kept = p.kept.get();
    p.part = kept && !kept->partName.empty() ? kept->partName : newPart(m_workbookFolder + "worksheets/sheet", ".xml");
    m_used.insert(p.part);
    m_types.add(p.part, contentType::Worksheet);
    p.context.kept = p.kept;
    p.context.renames = m_renames;
    RelationshipList rels(p.part);
    std::string keptDrawingPart;
    if (kept)
        for (const auto& r : kept->relationships) {
            // An external relationship has no part in the package, so only the relationship itself
            // is carried over.
            if (!r.external) keepPart(r.part);
            if (r.id == kept->drawingId) keptDrawingPart = r.part;
            rels.keep(r);
        }

    std::vector<Shape> shapes = sheet->shapes();
    std::vector<Chart> charts = sheet->chartObjects();
    // A drawing id alone is not enough: the part it leads to must really be in the opened file.
    // Otherwise new shapes and charts get a fresh drawing.
    bool keptDrawing = !keptDrawingPart.empty() && m_kept && m_kept->parts.count(keptDrawingPart);
    if (keptDrawing && (!shapes.empty() || !charts.empty())) {
        // The file's drawing (charts, pictures) takes VELLO's new shapes after its own.
        std::string bytes = m_kept->parts.at(keptDrawingPart).bytes;
        // The last closing tag is that of the root element, so inserting in front of it puts the
        // new anchors after the drawing's existing ones and still inside the root.
        auto close = bytes.rfind("</");
        if (close != std::string::npos && !shapes.empty()) {
            bytes.insert(close, DrawingWriter::shapeAnchors(shapes, 10000));
            m_changedKept[keptDrawingPart] = std::move(bytes);
        }
        // A chart would need a relationship of the kept drawing, whose relationships are kept as read.
        if (!charts.empty()) m_losses.push_back("charts added to a sheet with a drawing of its own (sheet " + quoted(sheet->name()) + ")");
        // The id is still valid because the sheet's relationships were carried over above. When
        // nothing was added to the sheet, neither branch runs and the drawing goes out as kept.
        p.context.drawingId = kept->drawingId;
    } else if (!shapes.empty() || !charts.empty()) {
        std::string drawing = newPart(m_workbookFolder + "drawings/drawing", ".xml");
        // The embedded charts follow the shapes in the drawing, each in a chart part of its own.
        RelationshipList drawingRels(drawing);
        std::string chartAnchors;
        for (std::size_t c = 0; c < charts.size(); ++c) {
            // m_chartObjects runs on across the sheets, so charts on different sheets get
            // different numbers.
            std::string chart = m_workbookFolder + "charts/" + ChartPartWriter::partName(++m_chartObjects);
            m_used.insert(chart);
            std::string id = drawingRels.add(type("chart"), chart);
            // The charts are numbered on from the shapes: with three shapes the first chart gets 5
            // and the second 6.
            chartAnchors += ChartPartWriter::anchor(charts[c], static_cast<int>(shapes.size() + c) + 2, id);
            addText(chart, ChartPartWriter::chartPart(charts[c], m_book), contentType::Chart);
        }
        addText(drawing, DrawingWriter::shapesDrawing(shapes, chartAnchors), contentType::Drawing);
        // A drawing with shapes alone needs no relationships, and then no relationship part is
        // written for it.
        if (!drawingRels.empty()) addText(relationshipsPartOf(drawing), drawingRels.toXml(), "");
        p.context.drawingId = rels.add(type("drawing"), drawing);
    }

    std::vector<CellNote> notes = sheet->notes();
    if (!notes.empty()) {
        if (kept && !kept->legacyDrawingId.empty()) {
            // The sheet's VML drawing holds form controls and is kept as it was; a second one for new
            // notes is not possible.
            m_losses.push_back("notes added beside form controls (sheet " + quoted(sheet->name()) + ")");
        } else {
            std::string comments = newPart(m_workbookFolder + "comments", ".xml");
            std::string vml = newPart(m_workbookFolder + "drawings/vmlDrawing", ".vml");
            m_types.addDefault("vml", contentType::Vml);
            addText(comments, commentsXml(notes), contentType::Comments);
            addText(vml, notesVml(notes, ++notesNumber), contentType::Vml);
            rels.add(type("comments"), comments);
            p.context.legacyDrawingId = rels.add(type("vmlDrawing"), vml);
        }
    }

    // One entry is pushed per link, empty for a link without an address, so that the ids stay in
    // step with sheet->hyperlinks(). Links with, without and with an address give an id, an empty
    // string and an id.
    for (const auto& link : sheet->hyperlinks())
        p.context.hyperlinkIds.push_back(link.address.empty() ? std::string() : rels.addExternal(type("hyperlink"), link.address));
    // Left empty when there are none, which write() takes as a sign to add no relationship part.
    if (!rels.empty()) p.relationships = rels.toXml();
}

// Needs the part name of every sheet, so it runs after planSheets(). It fills in each sheet's
// relationshipId, which workbookXml() later writes as the r:id of the sheet.
void XlsxPackageWriter::planWorkbook() {
    if (m_kept)
        for (const auto& r : m_kept->workbookRelationships) {
            // keepPart() refuses the macro part as well, but the relationship has to go with it,
            // or the workbook would point to a part that is not in the package.
            if (r.typeEndsWith("/vbaProject") && !m_keepMacros) continue;
            if (!r.external) keepPart(r.part);
            m_workbookRelationships.keep(r);
        }
    for (auto& p : m_sheets)
        p.relationshipId = m_workbookRelationships.add(type(p.chart ? "chartsheet" : "worksheet"), p.part);
    // Styles and strings are always written anew. If the opened file already uses the usual name,
    // a numbered one is taken, such as styles1.xml, and the workbook relationships lead readers to
    // it.
    m_stylesPart = m_used.count(m_workbookFolder + "styles.xml") ? newPart(m_workbookFolder + "styles", ".xml")
                                                                 : m_workbookFolder + "styles.xml";
    m_used.insert(m_stylesPart);
    m_stringsPart = m_used.count(m_workbookFolder + "sharedStrings.xml")
                        ? newPart(m_workbookFolder + "sharedStrings", ".xml")
                        : m_workbookFolder + "sharedStrings.xml";
    m_used.insert(m_stringsPart);
    m_workbookRelationships.add(type("styles"), m_stylesPart);
    m_workbookRelationships.add(type("sharedStrings"), m_stringsPart);
    m_types.add(m_stylesPart, contentType::Styles);
    m_types.add(m_stringsPart, contentType::SharedStrings);

    std::string workbookType = m_kept && !m_kept->workbookContentType.empty() ? m_kept->workbookContentType
                                                                               : contentType::Workbook;
    // The target's ending wins over the type in the opened file, as the type has to agree with the
    // ending. With any other ending the file's own type stays, or the plain workbook type if there
    // is none.
    if (m_macroTarget) workbookType = contentType::MacroWorkbook;
    else if (endsWith(m_target, ".xlsx")) workbookType = contentType::Workbook;
    m_types.add(m_workbookPart, workbookType);
}

void XlsxPackageWriter::planPackage() {
    m_rootRelationships.add(type("officeDocument"), m_workbookPart);
    bool appKept = false;
    if (m_kept)
        for (const auto& r : m_kept->rootRelationships) {
            if (!r.external) keepPart(r.part);
            if (r.typeEndsWith("/extended-properties")) appKept = true;
            m_rootRelationships.keep(r);
        }
    // The core properties are written anew on each save, under a numbered name if the usual one is
    // taken. The application properties are added only when the opened file brought none.
    std::string core = m_used.count("docProps/core.xml") ? newPart("docProps/core", ".xml") : "docProps/core.xml";
    addText(core, corePropertiesXml(m_book.properties(), nowIso()), contentType::CoreProperties);
    m_rootRelationships.add(kCorePropertiesType, core);
    if (!appKept) {
        std::string app = m_used.count("docProps/app.xml") ? newPart("docProps/app", ".xml") : "docProps/app.xml";
        addText(app,
                std::string(kXmlHead) + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                        "extended-properties\"><Application>VELLO</Application></Properties>",
                contentType::AppProperties);
        m_rootRelationships.add(type("extended-properties"), app);
    }
}

void XlsxPackageWriter::noteLosses() {
    if (!m_kept) return;
    for (const auto& kind : m_kept->lostOnOpen) m_losses.push_back(kind + " (left out when the file was opened)");
    // A deleted sheet's charts, pictures, tables and the like go with it (a deleted sheet that can
    // still be brought back by undo holds its kept content, but no sheet of the workbook does).
    std::vector<const KeptContent*> held;
    for (int i = 1; i <= m_book.sheetCount(); ++i) held.push_back(m_book.sheet(i)->keptContent().get());
    // A record counts as deleted when its content is gone altogether, or when it still exists but
    // no sheet of the workbook holds it. Each kind of content it had is reported as a loss of its
    // own.
    for (const auto& record : m_kept->sheets)
        if (auto sheet = record.sheet.lock(); !sheet || std::find(held.begin(), held.end(), sheet.get()) == held.end())
            for (const auto& kind : record.holds) m_losses.push_back(kind + " (on the deleted sheet " + quoted(record.name) + ")");
    if (m_kept->macros && !m_keepMacros) m_losses.push_back("macros (an .xlsx file cannot hold them; save as .xlsm)");
}

std::string XlsxPackageWriter::workbookXml() const {
    std::string xml = std::string(kXmlHead) + "<workbook";
    std::string root = m_kept ? m_kept->workbookRootAttributes : std::string();
    // The namespaces are added only where the kept attributes lack them, since an attribute given
    // twice makes the XML invalid. The kept text must bring its own leading space, as it directly
    // follows the element name.
    if (root.find("xmlns=\"") == std::string::npos) root = std::string(" xmlns=\"") + kMainNamespace + "\"" + root;
    if (root.find("xmlns:r=\"") == std::string::npos) root += std::string(" xmlns:r=\"") + kRelationshipNamespace + "\"";
    xml += root + ">";
    // Counts from zero over all sheets, chart sheets included, and stays at the first sheet if
    // none is selected.
    int activeIndex = 0;
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].context.selected) activeIndex = static_cast<int>(i);
    const int last = childOrder(PartKind::Workbook, "extLst");
    // A calcPr from the file is written with the other kept elements in the loop below, so the
    // default one must be left out or the element would appear twice.
    bool keptCalc = false;
    if (m_kept)
        for (const auto& e : m_kept->workbookElements)
            if (e.order == childOrder(PartKind::Workbook, "calcPr") && e.xml.rfind("<", 0) == 0 &&
                e.xml.find("calcPr") != std::string::npos)
                keptCalc = true;
    // The schema fixes the order of the workbook's children, so the loop goes through the
    // positions one by one. At each it writes the element made here, if there is one, and then the
    // kept elements of that position.
    for (int order = 0; order <= last; ++order) {
        if (order == childOrder(PartKind::Workbook, "workbookPr")) {
            // The kept attributes must not contain date1904, which is added here from the
            // workbook's present setting. The same holds for activeTab in the view below.
            xml += "<workbookPr" + (m_kept ? m_kept->workbookPrAttributes : std::string()) +
                   (m_book.date1904() ? " date1904=\"1\"" : "") + "/>";
        } else if (order == childOrder(PartKind::Workbook, "bookViews")) {
            xml += "<bookViews><workbookView" + (m_kept ? m_kept->workbookViewAttributes : std::string()) +
                   " activeTab=\"" + std::to_string(activeIndex) + "\"/></bookViews>";
        } else if (order == childOrder(PartKind::Workbook, "sheets")) {
            xml += "<sheets>";
            for (const auto& p : m_sheets) {
                xml += "<sheet";
                appendAttribute(xml, "name", p.sheet->name());
                xml += " sheetId=\"" + p.sheetId + "\"";
                SheetVisibility v = p.sheet->visibility();
                if (v == SheetVisibility::Hidden) xml += " state=\"hidden\"";
                if (v == SheetVisibility::VeryHidden) xml += " state=\"veryHidden\"";
                xml += " r:id=\"" + p.relationshipId + "\"/>";
            }
            xml += "</sheets>";
        } else if (order == childOrder(PartKind::Workbook, "definedNames")) {
            std::vector<std::string> sheetNames;
            for (const auto& p : m_sheets) sheetNames.push_back(p.sheet->name());
            std::string names = definedNameElements(m_book, sheetNames);
            // localSheetId is the zero-based place in the sheets element, so the index also counts
            // the chart sheets that are skipped here. With a chart sheet first, the worksheet
            // after it gets 1.
            for (size_t i = 0; i < m_sheets.size(); ++i) {
                auto ws = std::dynamic_pointer_cast<Worksheet>(m_sheets[i].sheet);
                if (!ws) continue;
                PrintSetup setup = ws->printSetup();
                for (const auto& [name, text] : {std::pair<const char*, std::string>{"_xlnm.Print_Area", printAreaText(ws->name(), setup)},
                                                 {"_xlnm.Print_Titles", printTitlesText(ws->name(), setup)}}) {
                    if (text.empty()) continue;
                    names += std::string("<definedName name=\"") + name + "\" localSheetId=\"" + std::to_string(i) + "\">";
                    appendXml(names, text);
                    names += "</definedName>";
                }
            }
            if (!names.empty()) xml += "<definedNames>" + names + "</definedNames>";
        } else if (order == childOrder(PartKind::Workbook, "calcPr") && !keptCalc) {
            xml += "<calcPr calcId=\"191029\"/>";
        }
        if (m_kept)
            for (const auto& e : m_kept->workbookElements)
                if (e.order == order) xml += e.xml;
    }
    return xml + "</workbook>";
}

// Content types and relationships can go first because planning has already named every part,
// including styles and strings that have no text yet. The streamed sources hold bare pointers to
// the sheets, the style and string tables and the progress counter, so all of these must outlive
// any use of the sources.
void XlsxPackageWriter::write(ZipWriter& zip, WorkProgress& progress) {
    double pieces = 0;
    zip.addText("[Content_Types].xml", m_types.toXml());
    zip.addText("_rels/.rels", m_rootRelationships.toXml());
    zip.addText(m_workbookPart, workbookXml());
    zip.addText(relationshipsPartOf(m_workbookPart), m_workbookRelationships.toXml());
    for (const auto& p : m_sheets) {
        if (p.chart) continue;
        const Worksheet* ws = dynamic_cast<const Worksheet*>(p.sheet.get());
        StyleTable* styles = m_styles.get();
        SharedStrings* strings = &m_strings;
        // The context is copied into the source below, so it does not depend on this loop's
        // variables when the sheet is written.
        SheetWriteContext context = p.context;
        // The sheet comes in a head, a tail and one piece per chunk of rows.
        if (auto used = ws->usedArea()) pieces += used->rowCount() / kRowChunk + 1;
        pieces += 2;
        WorkProgress* counter = &progress;
        zip.addStreamed(
            p.part,
            [ws, styles, strings, context, counter] {
                return std::make_unique<CountedSource>(std::make_unique<XlsxSheetWriter>(*ws, *styles, *strings, context),
                                                       *counter);
            },
            true);
        if (!p.relationships.empty()) zip.addText(relationshipsPartOf(p.part), p.relationships);
    }
    // The total is known only after all worksheets have been counted. An empty worksheet still
    // counts for its head and tail.
    progress.setTotal(pieces);
    for (const auto& [name, text] : m_texts) zip.addBorrowed(name, text);
    for (const auto& name : m_keptOut) {
        auto changed = m_changedKept.find(name);
        // m_kept cannot be null here, because keepPart() adds names to the list only when there is
        // an opened package.
        zip.addBorrowed(name, changed != m_changedKept.end() ? changed->second : m_kept->parts.at(name).bytes);
    }
    // These two describe what the sheets used, so they come after the sheets in the package.
    class TextSource : public ChunkSource {
    public:
        // Gives its whole text as a single chunk and then reports the end. The swap hands the text
        // over without copying, so a source can be read only once.
        explicit TextSource(std::string text) : m_text(std::move(text)) {}
        bool next(std::string& chunk) override {
            if (m_done) return false;
            chunk.swap(m_text);
            m_done = true;
            return true;
        }

    private:
        std::string m_text;
        bool m_done = false;
    };
    StyleTable* styles = m_styles.get();
    SharedStrings* strings = &m_strings;
    // toXml() must be called inside the source and not here: until the sheets have been streamed,
    // the tables lack the styles and strings that the sheets add.
    zip.addStreamed(m_stylesPart, [styles] { return std::make_unique<TextSource>(styles->toXml()); }, false);
    zip.addStreamed(m_stringsPart, [strings] { return std::make_unique<TextSource>(strings->toXml()); }, false);
}

} // namespace vello::files
