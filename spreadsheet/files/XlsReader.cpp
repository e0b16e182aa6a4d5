// Reading workbooks of the old binary format: the container, the globals, then each worksheet.
#include "spreadsheet/files/XlsReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/CompoundFile.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/PrintNames.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsBytes.h"
#include "spreadsheet/files/XlsCodePages.h"
#include "spreadsheet/files/XlsFormula.h"
#include "spreadsheet/files/XlsGlobals.h"
#include "spreadsheet/files/XlsSheetReader.h"

#include <memory>

namespace vello::files {

using namespace xls;

XlsReader::XlsReader(const std::string& path, std::string bytes, Workbook& book)
    : m_path(path), m_bytes(std::move(bytes)), m_book(book) {}

namespace {

class Reader {
public:
    Reader(const std::string& path, std::string_view stream, Workbook& book, LoadReport& report)
        : m_path(path), m_stream(stream), m_book(book), m_report(report), m_builder(path, book, report),
          m_progress(book, "Opening " + fileNameOf(path), static_cast<double>(stream.size())) {}

    void read();
    WorkbookBuilder& builder() { return m_builder; }

private:
    void readGlobals(RecordStream& in);
    void decodeNames();
    [[noreturn]] void fail(const std::string& problem) const { throw openError(m_path, problem); }

    const std::string& m_path;
    std::string_view m_stream;
    Workbook& m_book;
    LoadReport& m_report;
    WorkbookBuilder m_builder;
    WorkProgress m_progress;
    Globals m_globals;
    std::vector<CellFormat> m_formats;
    std::vector<bool> m_plain, m_dates;
};

void Reader::readGlobals(RecordStream& in) {
    Record r;
    if (!in.next(r) || (r.id != kBof && r.id != 0x0409 && r.id != 0x0209 && r.id != 0x0009))
        fail("it is not a workbook of the old binary format (it does not start as one)");
    if (r.id != kBof) fail("it was written in a format older than Excel 5 (BIFF2 to BIFF4), which VELLO does not read");
    XlsBytes bof(r.data);
    unsigned version = bof.u16();
    unsigned type = bof.u16();
    if (type != 0x0005) fail("its first part is not a workbook's globals");
    m_globals.biff = version >= 0x0600 ? 8 : 5;
    m_globals.links.biff = m_globals.biff;
    while (in.next(r)) {
        if (r.id == kEof) break;
        if (r.id == kFilePass)
            fail("it is encrypted (protected with a password to open); VELLO cannot open encrypted workbooks. "
                 "Remove the password in the program that made it and open it again");
        m_globals.record(r);
    }
    m_globals.links.codePage = m_globals.codePage;
    if (m_globals.biff < 8 && m_globals.codePage != 1200 && !isKnownCodePage(m_globals.codePage))
        m_builder.notice("Its text was written in code page " + std::to_string(m_globals.codePage) +
                         " and is read as Windows-1252; letters outside that set may show wrongly.");
}

void Reader::decodeNames() {
    for (const RawName& n : m_globals.names) {
        std::string shown = n.name;
        if (n.builtin && shown.rfind("_xlnm.", 0) == 0) shown = shown.substr(6);
        m_globals.links.names.push_back(shown);
        m_globals.links.nameSheets.push_back(n.sheet - 1);
    }
}

void Reader::read() {
    RecordStream in(m_stream);
    try {
        readGlobals(in);
    } catch (const XlsTruncated&) {
        fail("it is damaged: " + std::string(XlsTruncated().what()));
    }
    for (const SheetInfo& s : m_globals.sheets) m_globals.links.sheets.push_back(s.name);
    decodeNames();
    m_book.setDate1904(m_globals.date1904);

    for (const Xf& x : m_globals.xfs) {
        m_formats.push_back(m_globals.cellFormat(x));
        m_plain.push_back(m_formats.back() == CellFormat{});
        m_dates.push_back(isDateFormat(m_formats.back().numberFormat));
    }

    std::vector<SheetEntry> entries;
    std::vector<const SheetInfo*> infos;
    std::vector<int> entryOfListed;
    for (const SheetInfo& s : m_globals.sheets) {
        if (s.type != 0x00) {
            entryOfListed.push_back(-1);
            m_builder.dropped(s.type == 0x02 ? "chart sheets" : s.type == 0x06 ? "macros" : "macro and dialog sheets");
            continue;
        }
        entryOfListed.push_back(static_cast<int>(entries.size()));
        entries.push_back({s.name, false});
        infos.push_back(&s);
    }
    if (entries.empty()) fail("its workbook has no worksheets VELLO can show");
    auto sheets = m_builder.createSheets(entries);

    // Names before cells, so formulas find them.
    std::vector<FileDefinedName> names;
    std::vector<PrintName> printNames;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < m_globals.sheets.size(); ++i)
        listed.push_back(entryOfListed[i] >= 0 ? sheets[static_cast<std::size_t>(entryOfListed[i])]->name()
                                               : std::string());
    for (const RawName& n : m_globals.names) {
        if (n.function) continue;
        std::string problem;
        auto text = decodeXlsFormula(n.tokens, n.extra, 0, 0, m_globals.links, problem);
        if (!text) {
            m_builder.notice("The name \"" + n.name + "\" was left out: its definition cannot be read (" + problem +
                             ").");
            continue;
        }
        const int local = n.sheet > 0 ? n.sheet - 1 : -1;
        if (n.name == "_xlnm.Print_Area" || n.name == "_xlnm.Print_Titles") {
            // Some programs write the name with an error in place of an area: no print setting at all.
            if (text->text != "#REF!") printNames.push_back({n.name, local, text->text});
            continue;
        }
        if (n.builtin) continue; // filter ranges and the like belong to features VELLO has no model of
        if (text->external) {
            m_builder.notice("The name \"" + n.name + "\" refers to another workbook and was left out.");
            continue;
        }
        names.push_back({n.name, local, text->text, n.hidden, {}});
    }
    addDefinedNames(m_book, names, listed, m_builder);

    std::vector<std::shared_ptr<Sheet>> handles;
    SheetReader sheetReader(m_path, m_stream, m_globals, m_formats, m_plain, m_dates, m_builder, m_progress);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            sheetReader.read(*infos[i], *sheets[i]);
        } catch (const XlsTruncated&) {
            fail("its sheet \"" + entries[i].name + "\" is damaged: " + std::string(XlsTruncated().what()));
        }
        handles.push_back(sheets[i]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int state = infos[i]->state;
        if (state == 0) continue;
        try {
            sheets[i]->setVisibility(state == 2 ? SheetVisibility::VeryHidden : SheetVisibility::Hidden);
        } catch (const HostError&) {
            m_builder.notice("The sheet \"" + entries[i].name +
                             "\" was hidden in the file; it is shown, since a "
                             "workbook needs a visible sheet.");
        }
    }
    applyPrintNames(printNames, entryOfListed, handles, m_builder);
    if (m_globals.activeTab >= 0 && static_cast<std::size_t>(m_globals.activeTab) < entryOfListed.size() &&
        entryOfListed[static_cast<std::size_t>(m_globals.activeTab)] >= 0)
        m_report.activeSheet = entryOfListed[static_cast<std::size_t>(m_globals.activeTab)] + 1;
}

} // namespace

LoadReport XlsReader::read() {
    std::unique_ptr<CompoundFile> container;
    try {
        container = std::make_unique<CompoundFile>(std::move(m_bytes));
    } catch (const std::runtime_error& e) {
        throw openError(m_path, std::string("it is damaged: ") + e.what());
    }
    const CompoundFile::Entry* stream = container->findStream("Workbook");
    if (!stream) stream = container->findStream("Book");
    if (!stream) {
        if (container->findStream("EncryptedPackage"))
            throw openError(m_path, "it is an encrypted workbook (protected with a password to open); VELLO cannot "
                                    "open encrypted workbooks. Remove the password in the program that made it and "
                                    "open it again");
        throw openError(m_path, "it is an office document but not a workbook (it holds no workbook stream)");
    }
    std::string bytes;
    try {
        bytes = container->read(*stream);
    } catch (const std::runtime_error& e) {
        throw openError(m_path, std::string("it is damaged: ") + e.what());
    }
    LoadReport report;
    Reader reader(m_path, bytes, m_book, report);
    reader.read();
    if (container->hasEntry("_VBA_PROJECT_CUR") || container->hasEntry("_VBA_PROJECT"))
        reader.builder().dropped("macros");
    if (container->hasEntry("MBD00000000") || container->hasEntry("ObjectPool"))
        reader.builder().dropped("embedded objects");
    return report;
}

} // namespace vello::files
