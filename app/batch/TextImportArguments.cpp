// The text-import options of vello-batch.
#include "app/batch/TextImportArguments.h"

#include "app/batch/BatchUserInterface.h"
#include "app/batch/CommandLine.h"
#include "spreadsheet/files/TextDecoder.h"

#include <cctype>
#include <iostream>

namespace vello::batch {

namespace {

files::TextImportChoices g_choices;
files::StatisticsChoices g_statistics;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

char32_t delimiterOf(const std::string& v) {
    const std::string l = lower(v);
    if (l == "tab" || v == "\\t") return U'\t';
    if (l == "comma") return U',';
    if (l == "semicolon") return U';';
    if (l == "space") return U' ';
    if (l == "pipe") return U'|';
    if (v.size() == 1 && v[0] != '"' && v[0] != '\r' && v[0] != '\n') return static_cast<unsigned char>(v[0]);
    throw UsageError("The delimiter \"" + v + "\" is not one character or one of tab, comma, semicolon, space, pipe.");
}

files::DateOrder datesOf(const std::string& v) {
    const std::string l = lower(v);
    if (l == "auto") return files::DateOrder::Automatic;
    if (l == "dmy") return files::DateOrder::DayMonthYear;
    if (l == "mdy") return files::DateOrder::MonthDayYear;
    if (l == "text") return files::DateOrder::AsText;
    throw UsageError("The dates \"" + v + "\" are not one of auto, dmy, mdy, text.");
}

} // namespace

const char* const kTextImportUsage =
    "[--delimiter tab|comma|semicolon|space|pipe|CHAR] [--decimal .|,] "
    "[--encoding UTF-8|UTF-16LE|UTF-16BE|Windows-1252|ISO-8859-1|ISO-8859-15] [--dates auto|dmy|mdy|text]\n"
    "An SPSS, Stata or SAS data file IN keeps the codes of labelled values; this shows their labels instead:\n"
    "  [--value-labels codes|text]";

void takeTextImportArguments(std::vector<std::string>& args) {
    // Each command line starts from the detected options: nothing carries over from an earlier one.
    g_choices = {};
    g_statistics = {};
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--delimiter" && a != "--decimal" && a != "--encoding" && a != "--dates" && a != "--value-labels") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("The option " + a + " needs a value.");
        const std::string& v = args[++i];
        if (a == "--delimiter") {
            g_choices.delimiter = delimiterOf(v);
        } else if (a == "--decimal") {
            if (v != "." && v != ",") throw UsageError("The decimal separator \"" + v + "\" is not . or ,.");
            g_choices.decimalSeparator = v[0];
        } else if (a == "--encoding") {
            auto e = files::TextDecoder::canonicalName(v);
            if (!e) {
                std::string known;
                for (const auto& n : files::TextDecoder::encodings()) known += (known.empty() ? "" : ", ") + n;
                throw UsageError("The encoding \"" + v + "\" is not one VELLO reads (" + known + ").");
            }
            g_choices.encoding = *e;
        } else if (a == "--value-labels") {
            if (v != "codes" && v != "text")
                throw UsageError("The value labels \"" + v + "\" are not one of codes, text.");
            g_statistics.valueLabelsAsText = v == "text";
        } else {
            g_choices.dates = datesOf(v);
        }
    }
    args = std::move(rest);
}

const files::TextImportChoices& textImportChoices() { return g_choices; }

engine::EngineSettings withTextImportChoices(engine::EngineSettings settings) {
    settings.textImport = g_choices;
    settings.statistics = g_statistics;
    return settings;
}

void NoticePrinter::showNotice(const std::string& title, const std::string& text) {
    std::cerr << "vello-batch: " << text << "\n";
}

// The notices come with the save warnings of the one user interface of vello-batch.
void printNoticesOf(Application& app) { useBatchUserInterface(app); }

} // namespace vello::batch
