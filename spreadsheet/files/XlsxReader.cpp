// Reading xlsx packages: the workbook and its sheets into the engine's model, and everything else
// the package holds into a KeptPackage, so that the next save writes it back.
#include "spreadsheet/files/XlsxReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/ContentTypes.h"
#include "spreadsheet/files/CorePropertiesPart.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/ChartPartReader.h"
#include "spreadsheet/files/DrawingReader.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/NotesReader.h"
#include "spreadsheet/files/PackageKeeper.h"
#include "spreadsheet/files/PrintNames.h"
#include "spreadsheet/files/SharedStrings.h"
#include "spreadsheet/files/SheetDataScanner.h"
#include "spreadsheet/files/TablePartReader.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/WorkbookPartReader.h"
#include "spreadsheet/files/XlsxSheetReader.h"
#include "spreadsheet/files/XlsxStyles.h"
#include "spreadsheet/files/ZipArchive.h"

#include <algorithm>

namespace vello::files {

namespace {

const KeptRelationship* findRelationship(const std::vector<KeptRelationship>& rels, const std::string& id) {
    auto it = std::find_if(rels.begin(), rels.end(), [&](const KeptRelationship& r) { return r.id == id; });
    return it == rels.end() ? nullptr : &*it;
}

bool isSheetRelationship(const KeptRelationship& r) {
    return r.typeEndsWith("/worksheet") || r.typeEndsWith("/chartsheet") || r.typeEndsWith("/dialogsheet") ||
           r.typeEndsWith("/xlMacrosheet") || r.typeEndsWith("/xlIntlMacrosheet");
}

} // namespace

XlsxReader::XlsxReader(ZipArchive& zip, Workbook& book) : m_zip(zip), m_book(book) {}

LoadReport XlsxReader::read() {
    LoadReport report;
    WorkbookBuilder builder(m_zip.path(), m_book, report);
    auto package = std::make_shared<KeptPackage>();
    const ContentTypes types = ContentTypes::read(m_zip);
    package->defaults = types.defaults();
    PackageKeeper keeper(m_zip, types, *package);

    // The package's own relationships: the workbook and its properties are VELLO's to write; custom
    // properties, thumbnails and the like are kept.
    std::string workbookPart, corePart;
    for (const auto& r : keeper.relationshipsOf("")) {
        if (r.typeEndsWith("/officeDocument") && !r.external && workbookPart.empty()) {
            workbookPart = r.part;
            continue;
        }
        if (r.typeEndsWith("/core-properties") && !r.external) {
            corePart = r.part;
            continue;
        }
        if (!r.external && !keeper.keep(r.part)) continue;
        if (r.typeEndsWith("/extended-properties")) package->appPropertiesPart = r.part;
        package->rootRelationships.push_back(r);
    }
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    auto workbookMember = m_zip.findMember(workbookPart);
    if (!workbookMember) throw openError(m_zip.path(), "it is not an xlsx workbook (it has no workbook part)");
    package->workbookPart = workbookPart;
    package->workbookContentType = types.typeOf(workbookPart);

    WorkbookPartReader workbook(*package);
    m_zip.readXml(*workbookMember, workbook);
    if (workbook.sheets.empty()) throw openError(m_zip.path(), "its workbook has no sheets");
    m_book.setDate1904(workbook.date1904);
    m_book.setProperties(readCoreProperties(m_zip, corePart));

    const auto workbookRelationships = keeper.relationshipsOf(workbookPart);
    std::string stylesPart, stringsPart, themePart, personsPart;
    for (const auto& r : workbookRelationships) {
        if (isSheetRelationship(r)) continue;
        if (r.typeEndsWith("/styles") && !r.external) stylesPart = r.part;
        else if (r.typeEndsWith("/sharedStrings") && !r.external) stringsPart = r.part;
        else if (r.typeEndsWith("/calcChain")) {
            // A cache of the calculation order, which other programs rebuild; a stale one would mislead them.
        } else {
            if (!r.external && !keeper.keep(r.part)) continue;
            if (r.typeEndsWith("/theme")) themePart = r.part;
            else if (r.typeEndsWith("/vbaProject")) package->macros = true;
            else if (r.typeEndsWith("/person")) personsPart = r.part;
            package->workbookRelationships.push_back(r);
        }
    }
    if (!stylesPart.empty() && !m_zip.findMember(stylesPart)) stylesPart.clear();
    if (!stringsPart.empty() && !m_zip.findMember(stringsPart)) stringsPart.clear();
    SharedStrings strings = SharedStrings::read(m_zip, stringsPart);
    package->richTexts = strings.richTexts();
    XlsxStyles styles = XlsxStyles::read(m_zip, stylesPart, readThemeColors(m_zip, themePart));
    const auto people = personsPart.empty() ? std::map<std::string, std::string>{} : readPersonsPart(m_zip, personsPart);

    // The sheets in tab order; each entry of the file's list that becomes a sheet, by its position there.
    std::vector<SheetEntry> entries;
    std::vector<const KeptRelationship*> entryRelationships;
    std::vector<const WorkbookSheetEntry*> entrySheets;
    std::vector<int> entryOfListed(workbook.sheets.size(), -1);
    for (size_t i = 0; i < workbook.sheets.size(); ++i) {
        const auto& s = workbook.sheets[i];
        const KeptRelationship* rel = findRelationship(workbookRelationships, s.relationshipId);
        if (!rel || rel->external)
            throw openError(m_zip.path(), "its sheet \"" + s.name + "\" points to no part of the package");
        bool chart = rel->typeEndsWith("/chartsheet");
        if (!chart && !rel->typeEndsWith("/worksheet")) {
            builder.dropped("macro and dialog sheets");
            continue;
        }
        if (!m_zip.findMember(rel->part))
            throw openError(m_zip.path(), "the part of its sheet \"" + s.name + "\" is missing");
        entryOfListed[i] = static_cast<int>(entries.size());
        entries.push_back({s.name, chart});
        entryRelationships.push_back(rel);
        entrySheets.push_back(&s);
    }
    if (entries.empty()) throw openError(m_zip.path(), "its workbook has no sheets VELLO can show");

    builder.createSheets(entries);
    std::vector<std::shared_ptr<Sheet>> handles;
    for (size_t i = 0; i < entries.size(); ++i) handles.push_back(m_book.sheet(static_cast<int>(i) + 1));
    // Names before the sheets' cells, so a formula finds them as soon as it is entered. A name's
    // localSheetId counts the file's sheet list; an entry that became no sheet here has no name.
    std::vector<std::string> listedSheets(workbook.sheets.size());
    for (size_t i = 0; i < workbook.sheets.size(); ++i)
        if (entryOfListed[i] >= 0) listedSheets[i] = handles[static_cast<size_t>(entryOfListed[i])]->name();
    addDefinedNames(m_book, workbook.definedNames.names(), listedSheets, builder);

    for (size_t i = 0; i < entries.size(); ++i) {
        const KeptRelationship& rel = *entryRelationships[i];
        auto kept = std::make_shared<KeptSheet>();
        kept->name = entries[i].name;
        kept->partName = rel.part;
        kept->contentType = types.typeOf(rel.part);
        kept->sheetId = entrySheets[i]->sheetId;
        kept->chart = entries[i].chart;
        if (kept->chart) {
            // A chart sheet is kept whole, with its drawing and chart.
            keeper.keep(rel.part);
            noteKind(kept->holds, "charts");
        } else {
            readWorksheet(*std::dynamic_pointer_cast<Worksheet>(handles[i]), *kept, keeper, styles, strings, builder,
                          workbook.date1904, people);
        }
        handles[i]->setKeptContent(kept);
        package->sheets.push_back({kept, kept->name, kept->holds});
    }

    // Sheet states once every sheet exists: hiding needs another sheet to stay visible.
    for (size_t i = 0; i < entries.size(); ++i) {
        SheetVisibility v = entrySheets[i]->visibility;
        if (v == SheetVisibility::Visible) continue;
        try {
            handles[i]->setVisibility(v);
        } catch (const HostError&) {
            builder.notice("The sheet \"" + entries[i].name + "\" was hidden in the file; it is shown, since a "
                           "workbook needs a visible sheet.");
        }
    }
    applyPrintNames(workbook.printNames, entryOfListed, handles, builder);
    if (workbook.activeTab >= 0 && static_cast<size_t>(workbook.activeTab) < entryOfListed.size() &&
        entryOfListed[static_cast<size_t>(workbook.activeTab)] >= 0)
        report.activeSheet = entryOfListed[static_cast<size_t>(workbook.activeTab)] + 1;

    package->styles = std::move(styles.kept());
    package->lostOnOpen = report.droppedKinds;
    m_book.setKeptContent(package);
    return report;
}

void XlsxReader::readTable(Worksheet& sheet, const std::string& part, WorkbookBuilder& builder) {
    auto* tables = dynamic_cast<WorkbookTables*>(&m_book);
    if (!tables) return;
    auto table = readTablePart(m_zip, part, sheet.name());
    if (!table) return;
    try {
        tables->addTable(*table);
    } catch (const HostError& e) {
        builder.notice("The table \"" + table->name + "\" on the sheet \"" + sheet.name() +
                       "\" is kept, but formulas cannot refer to it: " + e.what());
    }
}

void XlsxReader::readWorksheet(Worksheet& sheet, KeptSheet& kept, PackageKeeper& keeper, const XlsxStyles& styles,
                               const SharedStrings& strings, WorkbookBuilder& builder, bool date1904,
                               const std::map<std::string, std::string>& people) {
    SheetLinks links;
    const KeptRelationship *comments = nullptr, *threaded = nullptr, *drawing = nullptr;
    std::vector<const KeptRelationship*> vml;
    const auto relationships = keeper.relationshipsOf(kept.partName);
    auto keepRelationship = [&](const KeptRelationship& r) {
        if (!r.external && !keeper.keep(r.part)) return;
        kept.relationships.push_back(r);
        keeper.describe(r, kept.holds);
    };
    for (const auto& r : relationships) {
        if (r.typeEndsWith("/hyperlink") && r.external) links.hyperlinkTargets[r.id] = r.target;
        else if (r.external) keepRelationship(r);
        else if (r.typeEndsWith("/comments")) comments = &r;
        else if (r.typeEndsWith("/threadedComment")) threaded = &r;
        else if (r.typeEndsWith("/vmlDrawing")) vml.push_back(&r);
        else if (r.typeEndsWith("/drawing") && !drawing) drawing = &r;
        else keepRelationship(r);
        // A table part stays as it is; formulas need its name, area and columns.
        if (r.typeEndsWith("/table") && !r.external) readTable(sheet, r.part, builder);
    }

    // A drawing that VELLO's shapes and charts describe completely is read into them; any other is kept.
    if (drawing) {
        std::optional<ModelledDrawing> modelled;
        if (auto member = m_zip.findMember(drawing->part)) {
            const std::string text = m_zip.readText(*member);
            if (auto shapes = readShapesDrawing(text)) {
                modelled = ModelledDrawing{std::move(*shapes), {}};
            } else if (text.find("/drawingml/2006/chart") != std::string::npos) {
                const auto chartRelationships = keeper.relationshipsOf(drawing->part);
                auto chartPart = [&](const std::string& id) -> std::optional<std::string> {
                    for (const auto& r : chartRelationships)
                        if (r.id == id && !r.external && r.typeEndsWith("/chart"))
                            if (auto part = m_zip.findMember(r.part)) return m_zip.readText(*part);
                    return std::nullopt;
                };
                modelled = readModelledDrawing(text, chartPart, m_book);
                // Every relationship of the drawing must be one of its charts; anything else is kept.
                if (modelled && chartRelationships.size() != modelled->charts.size()) modelled.reset();
            }
        }
        if (modelled) {
            for (const Shape& s : modelled->shapes) sheet.addShape(s);
            for (const Chart& c : modelled->charts) sheet.addChartObject(c);
            links.modelledIds.insert(drawing->id);
        } else {
            keepRelationship(*drawing);
        }
    }

    // Notes: read when their VML holds nothing but the notes' boxes, which VELLO then writes anew;
    // otherwise the notes, their VML and its form controls are kept together as they are.
    const KeptRelationship* notesVml = nullptr;
    VmlNotes boxes;
    for (const KeptRelationship* v : vml) {
        VmlNotes found = readVmlNotes(m_zip, v->part);
        if (!notesVml && found.onlyNotes && (comments || threaded)) {
            notesVml = v;
            boxes = std::move(found);
        } else {
            keepRelationship(*v);
        }
    }
    bool modelNotes = (comments || threaded) && (notesVml || vml.empty());
    if (modelNotes) {
        std::vector<CellNote> notes;
        if (comments) notes = readCommentsPart(m_zip, comments->part);
        if (threaded) {
            // A threaded comment's own text and author replace the placeholder note written beside it.
            for (auto& t : readThreadedCommentsPart(m_zip, threaded->part, people)) {
                auto same = std::find_if(notes.begin(), notes.end(), [&](const CellNote& n) { return n.cell == t.cell; });
                if (same != notes.end()) *same = std::move(t);
                else notes.push_back(std::move(t));
            }
        }
        for (auto& n : notes) {
            n.visible = std::any_of(boxes.visible.begin(), boxes.visible.end(), [&](const CellRef& c) { return c == n.cell; });
            sheet.setNote(n);
        }
        // The threads and their replies stay in their own part for as long as the notes are unchanged.
        if (threaded && keeper.keep(threaded->part)) {
            kept.threadedComments = *threaded;
            if (comments && keeper.keep(comments->part)) kept.threadedCommentsNotes = *comments;
            kept.notesAsRead = sheet.notes();
        }
        if (notesVml) links.modelledIds.insert(notesVml->id);
    } else {
        if (comments) keepRelationship(*comments);
        if (threaded) keepRelationship(*threaded);
    }

    XlsxSheetReader reader(sheet, styles, strings, builder, date1904, kept, links);
    readWorksheetPart(m_zip, kept.partName, reader);
    reader.finish();
}

} // namespace vello::files
