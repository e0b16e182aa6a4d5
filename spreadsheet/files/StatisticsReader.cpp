// The statistics-file reader: ReadStat's callbacks fill a chunk of rows at a time into the worksheet,
// so that memory stays bounded however many cases the file has. ReadStat is a C library: no
// exception may cross it, so every callback keeps what went wrong and asks ReadStat to stop.
#include "spreadsheet/files/StatisticsReader.h"

#include "core/CellArea.h"
#include "core/Sheet.h"
#include "spreadsheet/files/CellTextLimit.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/PortableDictionary.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/TextDecoder.h"
#include "spreadsheet/files/TextImport.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"

#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace vello::files {

namespace {

// The most value labels a header's note lists; the sheet Value Labels has them all.
constexpr std::size_t kLabelsInNote = 12;
// The cells handed to the sheet at once: a chunk of rows, fewer of them the more variables a file has,
// so that a file of thousands of variables needs no more memory on the way than one of fifty.
constexpr std::size_t kChunkCells = 1u << 18;
// How much of an SPSS system file is searched for its dictionary records.
constexpr std::size_t kDictionaryBytes = 16u << 20;

struct Label {
    CellValue code;
    std::string codeText;
    std::string text;
};

struct Variable {
    std::string name;
    std::string label;
    std::string labelSet;
    bool isString = false;
    StatisticsFormat format;
    std::vector<std::string> missingCodes; // user-missing values and ranges as the file defines them
    std::set<char> tagsSeen;               // Stata's .a to .z, SAS's .A to .Z and ._
    TextMissingValues textMissing;         // a portable file's, which ReadStat does not apply
};

bool isMissingText(const std::string& text, const TextMissingValues& missing) {
    for (const auto& [lo, hi] : missing)
        if (lo == hi ? text == lo : lo <= text && text <= hi) return true;
    return false;
}

std::string numberText(double v) {
    if (std::isinf(v)) return v < 0 ? "the lowest value" : "the highest value";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

// SPSS pads texts with blanks to their variable's width; the blanks mean nothing (ReadStat drops them
// from the values, not from the codes of labels and missing values).
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string valueText(readstat_value_t v) {
    if (readstat_value_type_class(v) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(v);
        return "\"" + trimmed(s ? s : "") + "\"";
    }
    return numberText(readstat_double_value(v));
}

std::string tagText(char tag, StatisticsProgram program) {
    return std::string(".") + (program == StatisticsProgram::Stata
                                   ? static_cast<char>(std::tolower(static_cast<unsigned char>(tag)))
                                   : tag);
}

// Text from the file as UTF-8: ReadStat converts what the file declares; old files that declare
// nothing are read as Windows-1252, what their programs wrote on Western systems.
std::string utf8Text(const char* s) {
    std::string text = s ? s : "";
    if (TextDecoder::isValidUtf8(text, false)) return text;
    return TextDecoder::decode(text, "Windows-1252").value_or(std::string());
}

// The file served to ReadStat from memory, for the formats whose bytes are mended before ReadStat
// sees them.
struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};

int memoryOpen(const char*, void*) { return 0; }
int memoryClose(void*) { return 0; }
readstat_off_t memorySeek(readstat_off_t offset, readstat_io_flags_t whence, void* context) {
    auto* f = static_cast<MemoryFile*>(context);
    readstat_off_t base = whence == READSTAT_SEEK_SET   ? 0
                          : whence == READSTAT_SEEK_CUR ? static_cast<readstat_off_t>(f->at)
                                                        : static_cast<readstat_off_t>(f->bytes.size());
    readstat_off_t target = base + offset;
    if (target < 0 || target > static_cast<readstat_off_t>(f->bytes.size())) return -1;
    f->at = static_cast<std::size_t>(target);
    return target;
}
ssize_t memoryRead(void* buffer, size_t bytes, void* context) {
    auto* f = static_cast<MemoryFile*>(context);
    const std::size_t n = std::min(bytes, f->bytes.size() - f->at);
    std::memcpy(buffer, f->bytes.data() + f->at, n);
    f->at += n;
    return static_cast<ssize_t>(n);
}
readstat_error_t memoryUpdate(long, readstat_progress_handler progress, void* user, void* context) {
    auto* f = static_cast<MemoryFile*>(context);
    if (!progress || f->bytes.empty()) return READSTAT_OK;
    const double done = static_cast<double>(f->at) / static_cast<double>(f->bytes.size());
    return progress(done, user) == READSTAT_HANDLER_OK ? READSTAT_OK : READSTAT_ERROR_USER_ABORT;
}

// A portable file's character table says which byte stands for each character. Some writers put one
// byte (a digit) in every place of a character they do not use; a reader that takes the last place
// of a byte then reads that digit as another character. The first place from the digits on is the
// byte's meaning, so the later places of a byte already given are cleared.
void mendPortableTable(std::string& bytes) {
    constexpr std::size_t kTableStart = 200, kTableSize = 256, kFirstDigit = 64;
    std::vector<std::size_t> places; // where each character of the table is in the file
    std::size_t logical = 0;
    for (std::size_t i = 0; i < bytes.size() && places.size() < kTableSize; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') continue;
        if (logical >= kTableStart) places.push_back(i);
        ++logical;
    }
    if (places.size() < kTableSize) return;
    bool given[256] = {};
    for (std::size_t c = kFirstDigit; c < kTableSize; ++c) {
        auto& byte = reinterpret_cast<unsigned char&>(bytes[places[c]]);
        if (given[byte] && c != 126) byte = 0; // no byte 0 is read from a portable file
        else given[byte] = true;
    }
}

class Reading {
public:
    Reading(const std::string& path, StatisticsFileKind kind, Workbook& book, const StatisticsChoices& choices)
        : m_path(path), m_kind(kind), m_program(programOf(kind)), m_book(book), m_choices(choices),
          m_progress(book, "Opening " + fileNameOf(path), 1.0) {}

    LoadReport run();

private:
    static int onMetadata(readstat_metadata_t* metadata, void* self);
    static int onVariable(int index, readstat_variable_t* variable, const char* labelSet, void* self);
    static int onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* self);
    static int onValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* self);
    static int onWeight(readstat_variable_t* variable, void* self);
    static void onError(const char* message, void* self);
    static int onProgress(double progress, void* self);

    // Runs `step` of a callback, turning whatever it throws into a stop of ReadStat.
    template <typename Step>
    int guarded(Step&& step);
    void refuse(const std::string& problem) { m_refusal = problem; }

    void metadata(readstat_metadata_t* metadata);
    void variable(int index, readstat_variable_t* variable, const char* labelSet);
    void value(int row, readstat_variable_t* variable, readstat_value_t value);
    void valueLabel(const char* labelSet, readstat_value_t value, const char* label);

    // How far the name of a variable's label set may be read: ReadStat hands a Stata file's names out of
    // the fixed-width entries they have in the file, which a damaged file leaves unterminated.
    std::size_t labelSetNameBound() const {
        if (m_kind != StatisticsFileKind::Stata) return 256;
        return m_formatVersion < 110 ? 9 : m_formatVersion < 118 ? 33 : 129;
    }

    long long chunkRows() const {
        const std::size_t width = std::max<std::size_t>(m_variables.size(), 1);
        return static_cast<long long>(std::clamp<std::size_t>(kChunkCells / width, 1, kRowChunk));
    }
    void flush();
    void finishSheet(LoadReport& report);
    void writeValueLabels();
    // True when some variable has value labels to show.
    bool showLabelsAsText();
    std::string noteOf(const Variable& v) const;

    std::string m_path;
    StatisticsFileKind m_kind;
    StatisticsProgram m_program;
    Workbook& m_book;
    StatisticsChoices m_choices;
    WorkProgress m_progress;
    double m_progressDone = 0;
    std::shared_ptr<Worksheet> m_sheet;

    std::string m_tableName;
    long long m_declaredRows = -1;
    int m_formatVersion = 0;
    std::vector<Variable> m_variables;
    std::vector<TextMissingValues> m_portableTextMissing;
    std::map<std::string, std::vector<Label>> m_labelSets;
    std::string m_weight;

    // The rows not yet handed to the sheet: m_chunk holds rows m_chunkFirst.. (0-based cases).
    std::vector<CellValue> m_chunk;
    long long m_chunkFirst = 0;
    long long m_rows = 0; // cases seen

    std::optional<std::string> m_refusal;
    std::exception_ptr m_failure;
    bool m_cancelled = false;
    std::string m_report; // what ReadStat said about a damage
};

template <typename Step>
int Reading::guarded(Step&& step) {
    if (m_refusal || m_failure || m_cancelled) return READSTAT_HANDLER_ABORT;
    try {
        step();
    } catch (...) {
        m_failure = std::current_exception();
    }
    return m_refusal || m_failure || m_cancelled ? READSTAT_HANDLER_ABORT : READSTAT_HANDLER_OK;
}

int Reading::onMetadata(readstat_metadata_t* metadata, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] { r->metadata(metadata); });
}
int Reading::onVariable(int index, readstat_variable_t* variable, const char* labelSet, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] { r->variable(index, variable, labelSet); });
}
int Reading::onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] { r->value(row, variable, value); });
}
int Reading::onValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] { r->valueLabel(labelSet, value, label); });
}
int Reading::onWeight(readstat_variable_t* variable, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] { r->m_weight = utf8Text(readstat_variable_get_name(variable)); });
}
void Reading::onError(const char* message, void* self) {
    auto* r = static_cast<Reading*>(self);
    if (!message || r->m_report.size() > 400) return;
    std::string text = utf8Text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    r->m_report += (r->m_report.empty() ? "" : "; ") + text;
}
int Reading::onProgress(double progress, void* self) {
    auto* r = static_cast<Reading*>(self);
    return r->guarded([&] {
        const double step = std::max(0.0, progress - r->m_progressDone);
        r->m_progressDone = std::max(r->m_progressDone, progress);
        if (!r->m_progress.advance(step)) r->m_cancelled = true;
    });
}

void Reading::metadata(readstat_metadata_t* metadata) {
    const int variables = readstat_get_var_count(metadata);
    if (variables > kMaxColumns)
        return refuse("it has " + std::to_string(variables) + " variables, more than a sheet has columns (16,384)");
    m_declaredRows = readstat_get_row_count(metadata);
    m_formatVersion = readstat_get_file_format_version(metadata);
    if (m_declaredRows >= kMaxRows)
        return refuse("it has " + std::to_string(m_declaredRows) +
                      " cases, more than a sheet has rows below the names (1,048,575)");
    if (const char* table = readstat_get_table_name(metadata)) m_tableName = utf8Text(table);
    if (variables > 0) m_variables.reserve(static_cast<std::size_t>(variables));
}

void Reading::variable(int index, readstat_variable_t* variable, const char* labelSet) {
    if (index < 0 || index >= kMaxColumns) return refuse("it has more variables than a sheet has columns (16,384)");
    if (static_cast<std::size_t>(index) >= m_variables.size()) m_variables.resize(static_cast<std::size_t>(index) + 1);
    Variable& v = m_variables[static_cast<std::size_t>(index)];
    v.name = utf8Text(readstat_variable_get_name(variable));
    v.label = utf8Text(readstat_variable_get_label(variable));
    v.labelSet = labelSet ? std::string(labelSet, strnlen(labelSet, labelSetNameBound())) : std::string();
    v.isString = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    if (!v.isString) {
        const char* format = readstat_variable_get_format(variable);
        v.format = statisticsFormat(m_program, format ? format : "", variable->decimals);
    }
    const int ranges = readstat_variable_get_missing_ranges_count(variable);
    for (int i = 0; i < ranges; ++i) {
        readstat_value_t lo = readstat_variable_get_missing_range_lo(variable, i);
        readstat_value_t hi = readstat_variable_get_missing_range_hi(variable, i);
        const std::string a = valueText(lo), b = valueText(hi);
        v.missingCodes.push_back(a == b ? a : a + " through " + b);
    }
    if (v.isString && static_cast<std::size_t>(index) < m_portableTextMissing.size()) {
        v.textMissing = m_portableTextMissing[static_cast<std::size_t>(index)];
        for (const auto& [lo, hi] : v.textMissing) {
            const std::string code = lo == hi ? "\"" + lo + "\"" : "\"" + lo + "\" through \"" + hi + "\"";
            // ReadStat names some of them without applying them.
            if (std::find(v.missingCodes.begin(), v.missingCodes.end(), code) == v.missingCodes.end())
                v.missingCodes.push_back(code);
        }
    }
}

void Reading::valueLabel(const char* labelSet, readstat_value_t value, const char* label) {
    Label l;
    l.text = utf8Text(label);
    if (readstat_value_is_tagged_missing(value)) {
        l.codeText = tagText(readstat_value_tag(value), m_program);
        l.code = CellValue::text(l.codeText);
    } else if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        l.codeText = trimmed(utf8Text(readstat_string_value(value)));
        l.code = CellValue::text(l.codeText);
    } else {
        const double d = readstat_double_value(value);
        if (std::isnan(d)) return;
        l.codeText = numberText(d);
        l.code = CellValue::number(d);
    }
    m_labelSets[labelSet ? labelSet : ""].push_back(std::move(l));
}

void Reading::value(int row, readstat_variable_t* variable, readstat_value_t value) {
    if (row < 0) return;
    if (row + 2 > kMaxRows) return refuse("it has more cases than a sheet has rows below the names (1,048,575)");
    const int column = readstat_variable_get_index(variable);
    const std::size_t width = m_variables.size();
    if (column < 0 || static_cast<std::size_t>(column) >= width) return;
    while (row >= m_chunkFirst + chunkRows()) flush();
    if (row < m_chunkFirst) return; // ReadStat hands out cases in order; an earlier one is damage
    m_rows = std::max<long long>(m_rows, row + 1);
    const std::size_t at = static_cast<std::size_t>(row - m_chunkFirst) * width + static_cast<std::size_t>(column);
    if (m_chunk.size() <= at) m_chunk.resize((static_cast<std::size_t>(row - m_chunkFirst) + 1) * width);
    Variable& v = m_variables[static_cast<std::size_t>(column)];

    if (readstat_value_is_system_missing(value)) return;
    if (readstat_value_is_tagged_missing(value)) {
        v.tagsSeen.insert(readstat_value_tag(value));
        return;
    }
    if (readstat_value_is_defined_missing(value, variable)) return;
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(value);
        if (!s || !*s) return;
        std::string text = utf8Text(s);
        if (!v.textMissing.empty() && isMissingText(text, v.textMissing)) return;
        if (exceedsCellTextLimit(text))
            return refuse("the value of " + v.name + " in case " + std::to_string(row + 1) + " has " +
                          std::to_string(cellTextLength(text)) + " characters, more than the " +
                          std::to_string(kMaxCellTextCharacters) + " a cell can hold");
        m_chunk[at] = CellValue::text(std::move(text));
        return;
    }
    const double d = readstat_double_value(value);
    if (std::isnan(d)) return;
    m_chunk[at] = CellValue::number(v.format.serial(d));
}

void Reading::flush() {
    const std::size_t width = m_variables.size();
    if (width > 0 && !m_chunk.empty()) {
        const std::size_t rows = (m_chunk.size() + width - 1) / width;
        m_chunk.resize(rows * width);
        const int first = static_cast<int>(m_chunkFirst) + 2;
        m_sheet->setValues({first, 1, first + static_cast<int>(rows) - 1, static_cast<int>(width)}, m_chunk);
    }
    m_chunk.clear();
    m_chunkFirst += chunkRows();
}

std::string Reading::noteOf(const Variable& v) const {
    std::vector<std::string> lines;
    if (!v.label.empty()) lines.push_back(v.label);
    if (!v.labelSet.empty()) {
        auto set = m_labelSets.find(v.labelSet);
        if (set != m_labelSets.end() && !set->second.empty()) {
            std::string line = "Value labels: ";
            for (std::size_t i = 0; i < set->second.size() && i < kLabelsInNote; ++i)
                line += (i ? "; " : "") + set->second[i].codeText + " = " + set->second[i].text;
            if (set->second.size() > kLabelsInNote)
                line += "; and " + std::to_string(set->second.size() - kLabelsInNote) +
                        " more (see the sheet Value Labels)";
            lines.push_back(line + ".");
        }
    }
    std::vector<std::string> missing = v.missingCodes;
    for (char tag : v.tagsSeen) missing.push_back(tagText(tag, m_program));
    if (!missing.empty()) {
        std::string line = "Treated as missing (blank cells): ";
        for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : "") + missing[i];
        lines.push_back(line + ".");
    }
    std::string text;
    for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}

void Reading::writeValueLabels() {
    std::vector<CellValue> cells = {CellValue::text("Variable"), CellValue::text("Code"), CellValue::text("Label")};
    for (const Variable& v : m_variables) {
        auto set = m_labelSets.find(v.labelSet);
        if (v.labelSet.empty() || set == m_labelSets.end()) continue;
        for (const Label& l : set->second) {
            cells.push_back(CellValue::text(v.name));
            cells.push_back(l.code);
            cells.push_back(CellValue::text(l.text));
        }
    }
    if (cells.size() == 3) return;
    const int rows = static_cast<int>(cells.size() / 3);
    if (rows > kMaxRows) return refuse("its value labels take more rows than a sheet has (1,048,576)");
    auto sheet = m_book.addWorksheetAt(m_book.sheetCount() + 1);
    sheet->setName("Value Labels");
    sheet->setValues({1, 1, rows, 3}, cells);
    sheet->autoFitColumns(1, 3);
}

bool Reading::showLabelsAsText() {
    bool labelled = false;
    for (std::size_t c = 0; c < m_variables.size(); ++c) {
        const Variable& v = m_variables[c];
        auto set = m_labelSets.find(v.labelSet);
        if (v.labelSet.empty() || set == m_labelSets.end() || set->second.empty()) continue;
        labelled = true;
        const int column = static_cast<int>(c) + 1;
        for (long long first = 0; first < m_rows; first += kRowChunk) {
            const int top = static_cast<int>(first) + 2;
            const int bottom = static_cast<int>(std::min<long long>(m_rows, first + kRowChunk)) + 1;
            std::vector<CellValue> cells = m_sheet->values({top, column, bottom, column});
            bool changed = false;
            for (CellValue& cell : cells) {
                if (cell.isEmpty()) continue;
                for (const Label& l : set->second)
                    if (l.code == cell) {
                        cell = CellValue::text(l.text);
                        changed = true;
                        break;
                    }
            }
            if (changed) m_sheet->setValues({top, column, bottom, column}, cells);
        }
    }
    return labelled;
}

void Reading::finishSheet(LoadReport& report) {
    const int last = static_cast<int>(m_rows) + 1;
    for (std::size_t c = 0; c < m_variables.size(); ++c) {
        const Variable& v = m_variables[c];
        const int column = static_cast<int>(c) + 1;
        if (!v.format.numberFormat.empty() && last >= 2)
            m_sheet->setNumberFormat({2, column, last, column}, v.format.numberFormat);
        if (v.format.kind != StatisticsFormat::Kind::Number) {
            const double width = static_cast<double>(std::max<std::size_t>(v.format.numberFormat.size(), 10)) + 1.5;
            if (m_sheet->columnWidth(column) < width) m_sheet->setColumnWidth(column, width);
        }
        const std::string note = noteOf(v);
        if (!note.empty()) m_sheet->setNote({{1, column}, "", note, false});
    }
    writeValueLabels();
    if (m_choices.valueLabelsAsText && showLabelsAsText()) {
        report.notices.push_back("The cells of variables with value labels show the labels as text, for reading; "
                                 "analyses need the codes, which the file is opened with unless \"Show value "
                                 "labels as text\" is chosen.");
    }
    const std::string file = fileNameOf(m_path);
    if (!m_weight.empty())
        report.notices.push_back(file + " weights its cases by the variable " + m_weight +
                                 "; the weights are not applied: each case is one row, and analyses count every "
                                 "row once.");
    for (const Variable& v : m_variables)
        if (v.name == "filter_$") {
            report.notices.push_back(file + " has a filter variable (filter_$); the filter is not applied: every case "
                                            "was read, those it leaves out too.");
            break;
        }
}

LoadReport Reading::run() {
    LoadReport report;
    report.savesElsewhere = true;
    m_sheet = m_book.worksheet(1);
    std::unique_ptr<readstat_parser_t, void (*)(readstat_parser_t*)> parser(readstat_parser_init(),
                                                                            &readstat_parser_free);
    if (!parser) throw openError(m_path, "there is not enough memory to read it");
    readstat_set_metadata_handler(parser.get(), &Reading::onMetadata);
    readstat_set_variable_handler(parser.get(), &Reading::onVariable);
    readstat_set_value_handler(parser.get(), &Reading::onValue);
    readstat_set_value_label_handler(parser.get(), &Reading::onValueLabel);
    readstat_set_fweight_handler(parser.get(), &Reading::onWeight);
    readstat_set_error_handler(parser.get(), &Reading::onError);
    readstat_set_progress_handler(parser.get(), &Reading::onProgress);

    MemoryFile memory;
    SpssDictionaryFacts facts;
    if (m_kind == StatisticsFileKind::SpssPortable) {
        memory.bytes = readFileBytes(m_path, kMaxPortableFileBytes);
        mendPortableTable(memory.bytes);
        m_portableTextMissing = portableTextMissingValues(memory.bytes);
        readstat_set_open_handler(parser.get(), &memoryOpen);
        readstat_set_close_handler(parser.get(), &memoryClose);
        readstat_set_seek_handler(parser.get(), &memorySeek);
        readstat_set_read_handler(parser.get(), &memoryRead);
        readstat_set_update_handler(parser.get(), &memoryUpdate);
        readstat_set_io_ctx(parser.get(), &memory);
    } else if (m_kind == StatisticsFileKind::SpssSystem || m_kind == StatisticsFileKind::SpssCompressed) {
        facts = scanSpssDictionary(readFileBytes(m_path, ~0ull, kDictionaryBytes));
    }

    readstat_error_t error = READSTAT_OK;
    const char* path = m_path.c_str();
    switch (m_kind) {
    case StatisticsFileKind::SpssSystem:
    case StatisticsFileKind::SpssCompressed: error = readstat_parse_sav(parser.get(), path, this); break;
    case StatisticsFileKind::SpssPortable: error = readstat_parse_por(parser.get(), path, this); break;
    case StatisticsFileKind::Stata: error = readstat_parse_dta(parser.get(), path, this); break;
    case StatisticsFileKind::Sas7bdat: error = readstat_parse_sas7bdat(parser.get(), path, this); break;
    case StatisticsFileKind::SasTransport: error = readstat_parse_xport(parser.get(), path, this); break;
    case StatisticsFileKind::SpssEncrypted: break;
    }
    if (m_failure) std::rethrow_exception(m_failure);
    if (m_cancelled) throw OpenCancelled::of(m_path);
    if (m_refusal) throw openError(m_path, *m_refusal);
    if (error != READSTAT_OK) {
        std::string said = readstat_error_message(error);
        if (!m_report.empty()) said += ": " + m_report;
        throw openError(m_path, "it is not " + describe(m_kind) +
                                    " VELLO can read (it may be damaged, or of a version ReadStat does not know); "
                                    "ReadStat reported \"" +
                                    said + "\"");
    }
    if (m_variables.empty()) throw openError(m_path, "it holds no variables");
    flush();

    std::vector<CellValue> names;
    names.reserve(m_variables.size());
    for (std::size_t c = 0; c < m_variables.size(); ++c)
        names.push_back(
            CellValue::text(m_variables[c].name.empty() ? "V" + std::to_string(c + 1) : m_variables[c].name));
    m_sheet->setValues({1, 1, 1, static_cast<int>(names.size())}, names);
    finishSheet(report);
    if (m_refusal) throw openError(m_path, *m_refusal);
    if (facts.multipleResponseSets)
        report.notices.push_back(fileNameOf(m_path) + " defines multiple-response sets; they are not kept: their "
                                                      "variables are read as the separate variables they are.");

    // The sheet is named after the data set: the name the file gives it, else the file's name.
    std::string stem = std::filesystem::path(m_path).stem().string();
    std::string wanted = validSheetName(m_tableName.empty() ? stem : m_tableName);
    if (!wanted.empty()) {
        try {
            m_sheet->setName(wanted);
        } catch (const HostError&) {
            // "History" or a name of the Value Labels sheet: the sheet keeps its own.
        }
    }
    return report;
}

} // namespace

StatisticsReader::StatisticsReader(std::string path, StatisticsFileKind kind, Workbook& book, StatisticsChoices choices)
    : m_path(std::move(path)), m_kind(kind), m_book(book), m_choices(choices) {}

LoadReport StatisticsReader::read() {
    if (m_kind == StatisticsFileKind::SpssEncrypted)
        throw openError(m_path, "it is an SPSS data file encrypted with a password, which VELLO cannot read; save it "
                                "without encryption in SPSS first");
    return Reading(m_path, m_kind, m_book, m_choices).run();
}

} // namespace vello::files
