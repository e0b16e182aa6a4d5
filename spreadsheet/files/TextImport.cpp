// Importing delimited text files.
#include "spreadsheet/files/TextImport.h"

#include "core/CellArea.h"
#include "core/Sheet.h"
#include "spreadsheet/files/CellTextLimit.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/StatisticsFileKind.h"
#include "spreadsheet/files/TextDecoder.h"
#include "spreadsheet/files/TextFieldValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace vello::files {

namespace {

// Splits `text` into records; `record` returns false to stop. Returns false when a record has more
// fields than a sheet has columns.
bool splitRecords(std::string_view text, const TextImportOptions& o,
                  const std::function<bool(std::vector<std::string>&)>& record) {
    const std::string delimiter = utf8Of(o.delimiter);
    const bool qualified = o.qualifier.has_value();
    const char q = qualified ? *o.qualifier : '\0';
    std::vector<std::string> fields;
    std::string field;
    bool inQuotes = false, fieldStart = true;
    size_t i = 0;
    auto endField = [&] {
        fields.push_back(std::move(field));
        field.clear();
        fieldStart = true;
        return fields.size() <= kMaxTextFields;
    };
    const char d0 = delimiter[0];
    auto atDelimiter = [&](size_t at) {
        return at < text.size() && text[at] == d0 &&
               (delimiter.size() == 1 || text.compare(at, delimiter.size(), delimiter) == 0);
    };
    while (i < text.size()) {
        char c = text[i];
        if (inQuotes) {
            if (c == q) {
                if (i + 1 < text.size() && text[i + 1] == q) {
                    field += q;
                    i += 2;
                    continue;
                }
                inQuotes = false;
                ++i;
                continue;
            }
            // Everything up to the next qualifier at once.
            size_t end = text.find(q, i);
            if (end == std::string_view::npos) end = text.size();
            field.append(text.data() + i, end - i);
            i = end;
            continue;
        }
        if (qualified && fieldStart && c == q) {
            inQuotes = true;
            fieldStart = false;
            ++i;
            continue;
        }
        if (atDelimiter(i)) {
            if (!endField()) return false;
            i += delimiter.size();
            if (o.mergeDelimiters)
                while (atDelimiter(i)) i += delimiter.size();
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (!endField()) return false;
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            if (!record(fields)) return true;
            fields.clear();
            continue;
        }
        // A run of ordinary characters at once, up to what may end the field.
        size_t end = i + 1;
        while (end < text.size() && text[end] != d0 && text[end] != '\r' && text[end] != '\n') ++end;
        field.append(text.data() + i, end - i);
        fieldStart = false;
        i = end;
    }
    // The last line needs no line end; an empty last line is no record.
    if (!fields.empty() || !field.empty() || !fieldStart) {
        if (!endField()) return false;
        record(fields);
    }
    return true;
}

} // namespace

std::string readFileBytes(const std::string& path, std::uint64_t limit, std::size_t maxBytes) {
    // A pipe or a terminal would give its bytes to the first look only (File > Open copies one first).
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        throw openError(path, "it is a pipe or a device, not a file; File > Open reads such input");
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw openError(path, errno == ENOENT ? "the file does not exist" : "it cannot be read");
    std::string bytes;
    // One allocation for the whole file where its size is known; the bound is checked as it is read.
    if (std::fseek(f.get(), 0, SEEK_END) == 0) {
        long size = std::ftell(f.get());
        // A file over the bound is refused before any of it is read.
        if (size > 0 && static_cast<std::uint64_t>(size) > limit)
            throw openError(path, "it is larger than any text file VELLO imports (1 GiB)");
        if (size > 0)
            bytes.reserve(maxBytes ? std::min<std::size_t>(maxBytes, static_cast<std::size_t>(size))
                                   : static_cast<std::size_t>(size));
        std::rewind(f.get());
    }
    char buffer[64 * 1024];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f.get())) {
        bytes.append(buffer, n);
        if (maxBytes && bytes.size() >= maxBytes) {
            bytes.resize(maxBytes);
            break;
        }
        if (bytes.size() > limit) throw openError(path, "it is larger than any text file VELLO imports (1 GiB)");
    }
    if (std::ferror(f.get())) throw openError(path, "it cannot be read");
    return bytes;
}

TextImport::TextImport(std::string path, TextImportOptions options)
    : m_path(std::move(path)), m_options(std::move(options)) {}

namespace {

// An SPSS portable file is text too, but its lines are no records: it is read as the data file it is.
void refuseStatisticsFile(const std::string& path, std::string_view sample) {
    if (auto kind = statisticsFileKind(sample))
        throw openError(path,
                        "it is " + describe(*kind) + ", not a text file; open it as a workbook (Open Excel File)");
}

} // namespace

void TextImport::load() {
    if (!TextDecoder::isKnownEncoding(m_options.encoding))
        throw openError(m_path, "the encoding \"" + m_options.encoding + "\" is not one VELLO reads");
    std::string bytes = readFileBytes(m_path, kMaxTextFileBytes);
    refuseStatisticsFile(m_path, std::string_view(bytes).substr(0, kTextSniffBytes));
    std::string problem;
    if (m_options.encoding == "UTF-8") {
        // Valid UTF-8 is kept as read, without a second copy of the file.
        const size_t bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        if (!TextDecoder::isValidUtf8(std::string_view(bytes).substr(bom), false)) {
            TextDecoder::decode(bytes, "UTF-8", &problem);
            throw openError(m_path, problem);
        }
        bytes.erase(0, bom);
        m_text = std::move(bytes);
        return;
    }
    auto text = TextDecoder::decode(bytes, m_options.encoding, &problem);
    if (!text) throw openError(m_path, problem);
    m_text = std::move(*text);
}

void TextImport::forEachRecord(const std::function<bool(std::vector<std::string>&)>& record) const {
    long long index = 0;
    bool ok = splitRecords(m_text, m_options, [&](std::vector<std::string>& fields) {
        if (++index < m_options.startRow) return true;
        return record(fields);
    });
    if (!ok) throw openError(m_path, "a line has more fields than a sheet has columns (16,384)");
}

struct TextImport::ColumnDates {
    bool dayFirst = false;   // a first number over 12: only day-month-year fits
    bool monthFirst = false; // a second number over 12: only month-day-year fits
    std::string example;     // the first date of the column written with two numbers and a year
};

struct TextImport::Scan {
    long long records = 0;
    std::optional<std::string> tooLong;
    std::vector<ColumnDates> dates;
};

TextImport::Scan TextImport::scan() const {
    Scan s;
    const bool learnDates = m_options.dateOrder == DateOrder::Automatic;
    forEachRecord([&](std::vector<std::string>& fields) {
        ++s.records;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const std::string& field = fields[f];
            // A longer field would make a cell that no saved file may hold.
            if (!s.tooLong && exceedsCellTextLimit(field))
                s.tooLong = "the field for cell " + cellAddress(static_cast<int>(s.records), static_cast<int>(f) + 1, false) +
                            " has " + std::to_string(cellTextLength(field)) + " characters, more than the " +
                            std::to_string(kMaxCellTextCharacters) + " a cell can hold";
            if (!learnDates || field.empty() || field.size() > 32) continue;
            if (auto places = dayMonthPlaces(field)) {
                if (s.dates.size() <= f) s.dates.resize(f + 1);
                ColumnDates& d = s.dates[f];
                if (d.example.empty()) d.example = field;
                if (places->first > 12 && places->first <= 31) d.dayFirst = true;
                if (places->second > 12 && places->second <= 31) d.monthFirst = true;
            }
        }
        return s.records <= kMaxRows && !s.tooLong;
    });
    return s;
}

namespace {

// The order each column's dates are read in, from what the scan saw: columns that fit one order
// only take it; the others take the one order all those agree on, else the options' answer for
// columns that fit both. A column that stays Automatic reads ISO dates only; `ambiguous` gets it.
template <typename ColumnDates>
std::vector<DateOrder> columnDateOrders(const std::vector<ColumnDates>& dates, const TextImportOptions& o,
                                        std::vector<AmbiguousDateColumn>* ambiguous,
                                        std::vector<AmbiguousDateColumn>* conflicting) {
    std::vector<DateOrder> orders(dates.size(), o.dateOrder);
    if (o.dateOrder != DateOrder::Automatic) return orders;
    int dayFirstColumns = 0, monthFirstColumns = 0;
    for (const auto& d : dates) {
        if (d.dayFirst != d.monthFirst) ++(d.dayFirst ? dayFirstColumns : monthFirstColumns);
    }
    std::optional<DateOrder> fileOrder = o.ambiguousDateOrder;
    if (dayFirstColumns > 0 && monthFirstColumns == 0) fileOrder = DateOrder::DayMonthYear;
    if (monthFirstColumns > 0 && dayFirstColumns == 0) fileOrder = DateOrder::MonthDayYear;
    for (std::size_t c = 0; c < dates.size(); ++c) {
        const auto& d = dates[c];
        if (d.example.empty()) continue;
        if (d.dayFirst && d.monthFirst) {
            if (conflicting) conflicting->push_back({static_cast<int>(c) + 1, d.example});
        } else if (d.dayFirst) {
            orders[c] = DateOrder::DayMonthYear;
        } else if (d.monthFirst) {
            orders[c] = DateOrder::MonthDayYear;
        } else if (fileOrder) {
            orders[c] = *fileOrder;
        } else if (ambiguous) {
            ambiguous->push_back({static_cast<int>(c) + 1, d.example});
        }
    }
    return orders;
}

// The name of a column for notices: its letters, and its header when the first row has one.
std::string columnName(int column, const std::vector<CellValue>& header) {
    std::string name = columnLetters(column);
    const auto c = static_cast<std::size_t>(column - 1);
    if (c < header.size() && header[c].kind() == CellValue::Kind::Text && !header[c].asText().empty()) {
        std::string text = header[c].asText();
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        name += " (" + text + ")";
    }
    return name;
}

} // namespace

std::vector<AmbiguousDateColumn> TextImport::ambiguousDateColumns() const {
    std::vector<AmbiguousDateColumn> ambiguous;
    if (m_options.dateOrder != DateOrder::Automatic) return ambiguous;
    columnDateOrders(scan().dates, m_options, &ambiguous, nullptr);
    return ambiguous;
}

std::vector<std::string> TextImport::importInto(Worksheet& target) const {
    // Everything is split and checked before the first cell is written, so a refused file changes nothing.
    const Scan checked = scan();
    if (checked.records > kMaxRows) throw openError(m_path, "it has more lines than a sheet has rows (1,048,576)");
    if (checked.tooLong) throw openError(m_path, *checked.tooLong);

    std::vector<std::string> notices;
    std::vector<AmbiguousDateColumn> ambiguous, conflicting;
    const std::vector<DateOrder> orders = columnDateOrders(checked.dates, m_options, &ambiguous, &conflicting);
    std::vector<bool> datesNoticed(orders.size(), false);
    for (const auto& a : ambiguous) datesNoticed[static_cast<std::size_t>(a.column - 1)] = true;
    for (const auto& a : conflicting) datesNoticed[static_cast<std::size_t>(a.column - 1)] = true;
    auto orderOf = [&](std::size_t column) {
        return column < orders.size() ? orders[column] : m_options.dateOrder;
    };

    // Per column: a run of cells of one number format still to be set, and the count of numbers and
    // of texts below the first row, with the first such text.
    struct Column {
        int runFirst = 0, runLast = 0;
        FieldForm runForm;
        long long numbers = 0, texts = 0;
        int firstTextRow = 0;
        std::string firstText;
        std::size_t dateCharacters = 0; // the longest date or time, as shown
    };
    std::vector<Column> columns;
    auto flushRun = [&](std::size_t c) {
        Column& col = columns[c];
        if (col.runFirst == 0) return;
        target.setNumberFormat({col.runFirst, static_cast<int>(c) + 1, col.runLast, static_cast<int>(c) + 1},
                               numberFormatOf(col.runForm));
        col.runFirst = 0;
    };
    std::vector<CellValue> header;

    std::vector<std::vector<CellValue>> rows;
    int nextRow = 1;
    auto flush = [&] {
        if (rows.empty()) return;
        size_t width = 0;
        for (const auto& r : rows) width = std::max(width, r.size());
        if (width > 0) {
            std::vector<CellValue> values;
            values.reserve(rows.size() * width);
            for (auto& r : rows) {
                r.resize(width);
                for (auto& v : r) values.push_back(std::move(v));
            }
            target.setValues({nextRow, 1, nextRow + static_cast<int>(rows.size()) - 1, static_cast<int>(width)},
                             values);
        }
        nextRow += static_cast<int>(rows.size());
        rows.clear();
    };
    const char decimal = m_options.decimalSeparator, thousands = m_options.thousandsSeparator;
    int row = 0;
    forEachRecord([&](std::vector<std::string>& fields) {
        ++row;
        if (columns.size() < fields.size()) columns.resize(fields.size());
        std::vector<CellValue> values;
        values.reserve(fields.size());
        for (std::size_t c = 0; c < fields.size(); ++c) {
            std::string& f = fields[c];
            if (f.empty()) {
                values.emplace_back();
                continue;
            }
            std::optional<FieldValue> read = readNumberField(f, decimal, thousands);
            if (!read) read = readDateField(f, orderOf(c));
            Column& col = columns[c];
            if (!read) {
                if (row > 1 && col.texts++ == 0) {
                    col.firstTextRow = row;
                    col.firstText = f.size() > 40 ? f.substr(0, 40) + "..." : f;
                }
                values.push_back(CellValue::text(std::move(f)));
                continue;
            }
            if (row > 1) ++col.numbers;
            values.push_back(CellValue::number(read->value));
            if (read->form.kind == FieldForm::Plain) continue;
            if (col.runFirst && col.runLast == row - 1 && col.runForm == read->form) {
                col.runLast = row;
            } else {
                flushRun(c);
                col.runFirst = col.runLast = row;
                col.runForm = read->form;
                const std::size_t shown = read->form.kind == FieldForm::Date       ? 10
                                          : read->form.kind == FieldForm::DateTime ? 19
                                          : read->form.kind == FieldForm::Time     ? 8
                                                                                   : 0;
                if (shown) col.dateCharacters = std::max({col.dateCharacters, shown, numberFormatOf(read->form).size()});
            }
        }
        if (row == 1) header = values;
        // Empty trailing cells need not be written.
        while (!values.empty() && values.back().isEmpty()) values.pop_back();
        rows.push_back(std::move(values));
        if (rows.size() >= static_cast<size_t>(kRowChunk)) flush();
        return true;
    });
    flush();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        flushRun(c);
        // Columns of dates wide enough to show them whole, as a spreadsheet program does on import.
        const int column = static_cast<int>(c) + 1;
        const double width = static_cast<double>(columns[c].dateCharacters) + 1.5;
        if (columns[c].dateCharacters && target.columnWidth(column) < width) target.setColumnWidth(column, width);
    }

    for (const auto& a : ambiguous)
        notices.push_back("The dates in column " + columnName(a.column, header) + ", such as \"" + a.example +
                          "\", read as day-month-year and as month-day-year alike, so they were imported as text; "
                          "choose the order of the dates (day-month-year or month-day-year) to import them as dates.");
    for (const auto& a : conflicting)
        notices.push_back("Column " + columnName(a.column, header) +
                          " has dates with a day first and dates with a month first, so they were imported as text.");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        if (col.texts == 0 || col.numbers <= col.texts || (c < datesNoticed.size() && datesNoticed[c])) continue;
        const bool several = col.texts > 1;
        notices.push_back("Column " + columnName(static_cast<int>(c) + 1, header) + " holds numbers, but row " +
                          std::to_string(col.firstTextRow) + " (\"" + col.firstText + "\")" +
                          (several ? " and " + std::to_string(col.texts - 1) + " more do not read as numbers, so they were"
                                   : " does not read as a number, so it was") +
                          " imported as text.");
    }
    if (notices.size() > kMaxNotices) {
        const std::size_t more = notices.size() - kMaxNotices;
        notices.resize(kMaxNotices);
        notices.push_back("... and " + std::to_string(more) + " more notices like these.");
    }
    return notices;
}

std::optional<double> TextImport::parseNumber(std::string_view s, char decimal, char thousands) {
    auto read = readNumberField(s, decimal, thousands);
    if (!read || read->form.kind != FieldForm::Plain) return std::nullopt;
    return read->value;
}

TextImportOptions TextImport::detect(const std::string& path, const TextImportChoices& fixed) {
    TextImportOptions o;
    std::string sample = readFileBytes(path, kMaxTextFileBytes, kTextSniffBytes);
    refuseStatisticsFile(path, sample);
    o.encoding = fixed.encoding ? *fixed.encoding : TextDecoder::detect(sample);
    o.dateOrder = fixed.dates.value_or(DateOrder::Automatic);
    if (o.encoding.rfind("UTF-16", 0) == 0 && sample.size() % 2) sample.pop_back();
    std::string text;
    if (o.encoding == "UTF-8") {
        if (sample.substr(0, 3) == "\xEF\xBB\xBF") sample.erase(0, 3);
        // Drop a sequence the sample cut in two.
        size_t cut = sample.size();
        while (cut > 0 && (static_cast<unsigned char>(sample[cut - 1]) & 0xC0) == 0x80) --cut;
        if (cut > 0 && static_cast<unsigned char>(sample[cut - 1]) >= 0xC0) sample.resize(cut - 1);
        text = sample;
    } else {
        text = TextDecoder::decode(sample, o.encoding).value_or(std::string());
    }
    // Leave out the last line, which the sample may have cut.
    if (sample.size() >= kTextSniffBytes) {
        auto lastBreak = text.find_last_of("\r\n");
        if (lastBreak != std::string::npos) text.resize(lastBreak);
    }

    // The delimiter that splits the lines into the same number of fields most often wins.
    struct Score {
        char32_t delimiter;
        double value;
    };
    const char32_t candidates[] = {',', ';', '\t', '|'};
    bool tsv = path.size() > 4 && (path.substr(path.size() - 4) == ".tsv" || path.substr(path.size() - 4) == ".TSV");
    Score best{tsv ? U'\t' : U',', 0};
    for (char32_t d : candidates) {
        if (fixed.delimiter) break;
        TextImportOptions trial = o;
        trial.delimiter = d;
        std::map<size_t, int> counts;
        int lines = 0;
        splitRecords(text, trial, [&](std::vector<std::string>& f) {
            if (f.size() > 1) counts[f.size()]++;
            return ++lines < 100;
        });
        int common = 0;
        size_t fields = 0;
        for (auto [n, c] : counts)
            if (c > common || (c == common && n > fields)) common = c, fields = n;
        double value = lines ? static_cast<double>(common) / lines * static_cast<double>(fields > 1) : 0;
        if (value > best.value + 1e-9) best = {d, value};
    }
    o.delimiter = fixed.delimiter.value_or(best.delimiter);

    // A decimal comma, where the delimiter leaves the comma free, when numbers use it and none uses a
    // decimal point.
    if (fixed.decimalSeparator) {
        o.decimalSeparator = *fixed.decimalSeparator;
    } else if (o.delimiter != ',') {
        bool commaNumbers = false, pointNumbers = false;
        splitRecords(text, o, [&](std::vector<std::string>& fields) {
            for (const auto& f : fields) {
                if (!parseNumber(f, '.', 0) && parseNumber(f, ',', '.')) commaNumbers = true;
                if (f.find('.') != std::string::npos && f.find(',') == std::string::npos && parseNumber(f, '.', 0) &&
                    !parseNumber(f, ',', '.'))
                    pointNumbers = true;
            }
            return true;
        });
        if (commaNumbers && !pointNumbers) o.decimalSeparator = ',';
    }
    // Thousands separators that go with the decimal separator: a comma with a decimal point; with a
    // decimal comma a point, or spaces when the numbers are grouped with spaces.
    o.thousandsSeparator = o.decimalSeparator == '.' ? ',' : '.';
    if (o.decimalSeparator == ',') {
        bool spaceGroups = false;
        splitRecords(text, o, [&](std::vector<std::string>& fields) {
            for (const auto& f : fields)
                if (f.find_first_of(" \xA0\xAF") != std::string::npos && !parseNumber(f, ',', '.') &&
                    parseNumber(f, ',', ' '))
                    spaceGroups = true;
            return !spaceGroups;
        });
        if (spaceGroups) o.thousandsSeparator = ' ';
    }
    return o;
}

} // namespace vello::files
