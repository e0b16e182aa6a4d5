// The entry points of the file code: which reader a file needs, and the text import functions.
#include "spreadsheet/files/WorkbookFiles.h"

#include "spreadsheet/files/CompoundFile.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/GnumericReader.h"
#include "spreadsheet/files/HtmlTables.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/OdsReader.h"
#include "spreadsheet/files/OdsWriter.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/StatisticsFileKind.h"
#include "spreadsheet/files/StatisticsReader.h"
#include "spreadsheet/files/StreamInput.h"
#include "spreadsheet/files/TextDecoder.h"
#include "spreadsheet/files/TextImport.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsReader.h"
#include "spreadsheet/files/XlsxPackageWriter.h"
#include "spreadsheet/files/XlsxReader.h"
#include "spreadsheet/files/XlsxWriter.h"
#include "spreadsheet/files/ZipArchive.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vello::files {

namespace {

std::string lowerExtension(const std::string& path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The file's name without folder and extension, made into a valid sheet name.
std::string sheetNameFromPath(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return validSheetName(name);
}

bool isStatisticsExtension(const std::string& ext) {
    return ext == "sav" || ext == "zsav" || ext == "por" || ext == "dta" || ext == "sas7bdat" || ext == "xpt";
}

bool isBinary(const std::string& sample) {
    if (sample.substr(0, 4) == "\xD0\xCF\x11\xE0") return true; // the old binary workbook format
    bool utf16 = sample.substr(0, 2) == "\xFF\xFE" || sample.substr(0, 2) == "\xFE\xFF";
    if (utf16) return false;
    size_t zeros = std::count(sample.begin(), sample.end(), '\0');
    // Text in UTF-16 without a mark has zeros in every other byte, other binaries have them anywhere.
    bool utf16Like = TextDecoder::utf16ByZeroBytes(sample).has_value();
    return zeros > 0 && !utf16Like;
}

LoadReport readText(const std::string& path, Workbook& book, const TextImportChoices& choices) {
    TextImport import(path, TextImport::detect(path, choices));
    import.load();
    auto sheet = book.worksheet(1);
    LoadReport report;
    report.notices = import.importInto(*sheet);
    std::string name = sheetNameFromPath(path);
    std::string stem = std::filesystem::path(path).stem().string();
    if (!name.empty()) {
        try {
            sheet->setName(name);
        } catch (const HostError&) {
            // A file name that makes no valid sheet name leaves the sheet its own.
        }
    }
    // The sheet is named after the file; say so when the file's name could not be taken as it is.
    if (sheet->name() != stem)
        report.notices.push_back("The sheet is named \"" + sheet->name() + "\": \"" + stem +
                                 "\" cannot be a sheet's name (at most 31 characters, none of : \\ / ? * [ ], "
                                 "not \"History\").");
    return report;
}

// A page of HTML tables, as some programs save "workbooks": a sheet per table, each read by the
// rules of the text import.
LoadReport readHtml(const std::string& path, Workbook& book) {
    std::string bytes = readFileBytes(path, kMaxWholeFileBytes);
    std::string html;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || TextDecoder::isValidUtf8(bytes, false)) {
        html = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : std::move(bytes);
    } else {
        html = TextDecoder::decode(bytes, "Windows-1252").value_or(std::string());
    }
    std::vector<HtmlTable> tables = readHtmlTables(html);
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const HtmlTable& t) { return t.rows.empty(); }),
                 tables.end());
    if (tables.empty()) throw openError(path, "it is an HTML page without a table of data");
    LoadReport report;
    WorkbookBuilder builder(path, book, report);
    std::vector<SheetEntry> entries;
    const std::string stem = sheetNameFromPath(path);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        std::string name = tables.size() == 1 ? stem : validSheetName(tables[i].caption);
        if (name.empty() || std::any_of(entries.begin(), entries.end(), [&](const SheetEntry& e) { return e.name == name; }))
            name = "Table " + std::to_string(i + 1);
        entries.push_back({name, false});
    }
    auto sheets = builder.createSheets(entries);
    TextImportOptions options;
    options.delimiter = '\t';
    options.thousandsSeparator = ',';
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The cells as tab-separated text with quoted fields, so the text import reads them as its own.
        std::string text;
        for (const auto& row : tables[i].rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c) text += '\t';
                const std::string& f = row[c];
                if (f.find_first_of("\t\n\r\"") == std::string::npos) {
                    text += f;
                    continue;
                }
                text += '"';
                for (char ch : f) text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                text += '"';
            }
            text += '\n';
        }
        TextImport import(path, options);
        import.loadText(std::move(text));
        for (auto& n : import.importInto(*sheets[i])) builder.notice(n);
        for (const CellArea& span : tables[i].spans) {
            if (!span.isValid() || span.lastRow > kMaxRows || span.lastColumn > kMaxColumns) continue;
            try {
                sheets[i]->merge(span);
            } catch (const HostError&) {
                // Overlapping spans of a malformed table stay separate cells.
            }
        }
    }
    return report;
}

} // namespace

OpenCancelled OpenCancelled::of(const std::string& path) {
    return OpenCancelled("Opening \"" + fileNameOf(path) + "\" was cancelled; nothing of it was loaded.");
}

LoadReport readWorkbook(const std::string& path, Workbook& book) { return readWorkbook(path, book, {}); }

LoadReport readWorkbook(const std::string& path, Workbook& book, const TextImportChoices& textChoices,
                        const StatisticsChoices& statisticsChoices) {
    if (auto copy = StreamInputCopy::of(path)) {
        try {
            return readWorkbook(copy->path(), book, textChoices, statisticsChoices);
        } catch (const OpenCancelled&) {
            throw OpenCancelled::of(path);
        } catch (const FileError& e) {
            throw FileError(copy->original(e.what()));
        }
    }
    const std::string ext = lowerExtension(path);
    const bool zipExtension = ext == "xlsx" || ext == "xlsm" || ext == "ods";
    try {
        if (looksLikeZip(path)) {
            ZipArchive zip(path);
            WorkProgress progress(book, "Opening " + fileNameOf(path), static_cast<double>(zip.declaredInflatedSize()));
            zip.onInflated = [&](std::size_t bytes) {
                if (!progress.advance(static_cast<double>(bytes)))
                    throw OpenCancelled::of(path);
            };
            if (auto mimetype = zip.findMember("mimetype")) {
                std::string type = zip.readText(*mimetype);
                if (type.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) == 0) {
                    OdsReader reader(zip, book);
                    LoadReport report = reader.read();
                    // What the reader left out is said again before a save would make the loss final;
                    // an ods save puts it back.
                    auto kept = std::make_shared<KeptPackage>();
                    kept->lostOnOpen = report.droppedKinds;
                    kept->ods = reader.kept();
                    book.setKeptContent(kept);
                    return report;
                }
                throw openError(path, "it is an OpenDocument file but not a spreadsheet");
            }
            if (zip.contains("[Content_Types].xml")) return XlsxReader(zip, book).read();
            throw openError(path, "it is a zip archive but not a workbook (neither xlsx nor ods)");
        }
        std::string sample = readFileBytes(path, kMaxTextFileBytes, kTextSniffBytes);
        // Data files of statistics programs are told by their signatures, whatever their names say; a
        // portable file is text, so this comes before the text import could take it.
        if (auto kind = statisticsFileKind(sample))
            return StatisticsReader(path, *kind, book, statisticsChoices).read();
        if (isStatisticsExtension(ext))
            throw openError(path, "its content is not a data file of SPSS, Stata or SAS (it may be damaged or have "
                                  "the wrong extension)");
        if (looksLikeGnumeric(sample)) {
            LoadReport report = GnumericReader(path, readFileBytes(path, kMaxWholeFileBytes), book).read();
            auto kept = std::make_shared<KeptPackage>();
            kept->lostOnOpen = report.droppedKinds;
            book.setKeptContent(kept);
            return report;
        }
        if (CompoundFile::hasSignature(sample)) {
            LoadReport report = XlsReader(path, readFileBytes(path, kMaxWholeFileBytes), book).read();
            auto kept = std::make_shared<KeptPackage>();
            kept->lostOnOpen = report.droppedKinds;
            book.setKeptContent(kept);
            return report;
        }
        if (zipExtension) {
            throw openError(path, "its content is not an " + std::string(ext == "ods" ? "ods" : "xlsx") +
                                      " workbook (it may be damaged or have the wrong extension)");
        }
        // A page of tables under a workbook's name (or its own); a text file stays text whatever it holds.
        const bool textExtension = ext == "csv" || ext == "tsv" || ext == "txt" || ext == "tab" || ext == "prn";
        if (!textExtension && looksLikeHtml(sample)) return readHtml(path, book);
        if (isBinary(sample))
            throw openError(path, "it is not a workbook VELLO can read (xlsx, xls, ods, Gnumeric, csv or text, or a "
                                  "data file of SPSS, Stata or SAS)");
        return readText(path, book, textChoices);
    } catch (const FileError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw openError(path, "there is not enough memory to read it");
    } catch (const HostError& e) {
        throw openError(path, e.what());
    }
}

void writeXlsx(Workbook& book, const std::string& path) { XlsxWriter(book).save(path); }

void writeOds(Workbook& book, const std::string& path) { OdsWriter(book).save(path); }

bool isOdsName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ods";
}

void writeWorkbook(Workbook& book, const std::string& path) {
    if (isOdsName(path)) writeOds(book, path);
    else writeXlsx(book, path);
}

std::vector<std::string> saveLosses(Workbook& book, const std::string& path) {
    if (isOdsName(path)) return OdsWriter(book).losses();
    return xlsxSaveLosses(book, path);
}

bool holdsMacros(const Workbook& book) {
    auto kept = std::dynamic_pointer_cast<const KeptPackage>(book.keptContent());
    return kept && kept->macros;
}

std::vector<std::string> xlsxSaveLosses(Workbook& book, const std::string& path) {
    try {
        return XlsxPackageWriter(book, path).losses();
    } catch (const HostError&) {
        return {}; // the save itself will say what is wrong
    }
}

TextImportOptions detectTextImportOptions(const std::string& path, const TextImportChoices& fixed) {
    return TextImport::detect(path, fixed);
}

std::vector<AmbiguousDateColumn> ambiguousDateColumns(const std::string& path, const TextImportOptions& options) {
    TextImport import(path, options);
    import.load();
    return import.ambiguousDateColumns();
}

std::vector<std::vector<std::string>> previewText(const std::string& path, const TextImportOptions& options,
                                                  int maxRows) {
    TextImport import(path, options);
    import.load();
    std::vector<std::vector<std::string>> rows;
    if (maxRows <= 0) return rows;
    import.forEachRecord([&](std::vector<std::string>& fields) {
        rows.push_back(fields);
        return static_cast<int>(rows.size()) < maxRows;
    });
    return rows;
}

std::vector<std::string> importText(const std::string& path, const TextImportOptions& options, Worksheet& target) {
    TextImport import(path, options);
    import.load();
    try {
        return import.importInto(target);
    } catch (const FileError&) {
        throw;
    } catch (const HostError& e) {
        throw openError(path, e.what());
    }
}

} // namespace vello::files
