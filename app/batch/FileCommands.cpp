// vello-batch's file commands, on the spreadsheet through the host interface.
#include "app/batch/FileCommands.h"

#include "app/batch/BatchSession.h"
#include "core/CellArea.h"
#include "core/Sheet.h"
#ifdef VELLO_BATCH_PDF
#include "spreadsheet/window/SheetPrinter.h"

#include <QGuiApplication>
#include <QPdfWriter>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

namespace vello::batch {

namespace {

using Use = OptionSyntax::Use;

const CommandSyntax kSheets{"sheets", {}, false};
const CommandSyntax kRecalc{"recalc", {}};
const CommandSyntax kValues{"values", {{"sheet", "NAME", Use::Optional}, {"range", "A1:L10", Use::Optional}}, false};
const CommandSyntax kFormulas{"formulas", kValues.options, false};
#ifdef VELLO_BATCH_PDF
const CommandSyntax kPdf{"pdf",
                         {{"sheet", "NAME", Use::Optional},
                          {"no-grid", "", Use::Optional},
                          {"headings", "", Use::Optional},
                          {"landscape", "", Use::Optional},
                          {"fit-width", "", Use::Optional}},
                         true,
                         "pdf"};
#endif

// A field as CSV writes it: quoted when it holds a comma, a quote or a line break. Control characters
// other than tab and line breaks (an escape sequence would reach a terminal) become U+FFFD.
std::string csvField(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c0 = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c0 || c1) {
            clean += "\xEF\xBF\xBD";
            i += c1;
        } else {
            clean += text[i];
        }
    }
    if (clean.find_first_of(",\"\r\n\t") == std::string::npos) return clean;
    std::string quoted = "\"";
    for (char c : clean) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A cell's text that a spreadsheet opening the CSV would take for a formula (= + - @, or a tab or
// carriage return before one) gets a leading apostrophe, the usual guard, and is quoted.
std::string guardedText(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos) return csvField(text);
    std::string field = csvField("'" + text);
    return field.front() == '"' ? field : "\"" + field + "\"";
}

// A number with the fewest digits that read back as the same double, in plain decimals between 1e-7
// and 1e21 (1000000, not 1e+06) and with an exponent outside.
std::string numberText(double v) {
    const double a = std::fabs(v);
    if (a != 0 && (a < 1e-7 || a >= 1e21)) return shortestNumberText(v);
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return std::string(buffer, end);
}

std::string valueField(const CellValue& v) {
    switch (v.kind()) {
    case CellValue::Kind::Number: return numberText(v.asNumber());
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::Text: return guardedText(v.asText());
    default: return csvField(v.toDisplayText());
    }
}

// The area to print: --range, whose whole rows and columns stop at the last cell in use, or the used area.
std::optional<CellArea> printedArea(Worksheet& sheet, const std::optional<std::string>& range) {
    const std::optional<CellArea> used = sheet.usedArea();
    if (!range) return used;
    auto area = parseAreaAddress(*range);
    if (!area) throw UsageError("\"" + *range + "\" is not a range such as A1:L10.");
    if (used) {
        area->lastRow = std::min(area->lastRow, std::max(used->lastRow, area->firstRow));
        area->lastColumn = std::min(area->lastColumn, std::max(used->lastColumn, area->firstColumn));
    }
    return area;
}

int printSheet(const CommandSyntax& syntax, const std::vector<std::string>& words, bool formulas) {
    return runCommand(syntax, words, [formulas](const Arguments& a) {
        Session session(a.input);
        session.app().calculate();
        std::shared_ptr<Worksheet> sheet = session.worksheet(a.value("sheet"));
        const std::optional<CellArea> area = printedArea(*sheet, a.value("range"));
        if (!area) return kDone;
        std::string line;
        for (int r = area->firstRow; r <= area->lastRow; ++r) {
            std::vector<CellValue> values = sheet->values({r, area->firstColumn, r, area->lastColumn});
            line.clear();
            for (int c = area->firstColumn; c <= area->lastColumn; ++c) {
                if (c > area->firstColumn) line += ',';
                const CellValue& v = values[static_cast<size_t>(c - area->firstColumn)];
                line += formulas && sheet->hasFormula(r, c) ? csvField(sheet->formula(r, c)) : valueField(v);
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
        return kDone;
    });
}

} // namespace

int runSheetsCommand(const std::vector<std::string>& words) {
    return runCommand(kSheets, words, [](const Arguments& a) {
        Session session(a.input);
        const Workbook& book = *session.book();
        for (int i = 1; i <= book.sheetCount(); ++i) std::cout << book.sheet(i)->name() << "\n";
        return kDone;
    });
}

int runRecalcCommand(const std::vector<std::string>& words) {
    return runCommand(kRecalc, words, [](const Arguments& a) {
        Session session(a.input);
        session.app().calculate();
        session.save(a.output);
        return kDone;
    });
}

int runValuesCommand(const std::vector<std::string>& words) { return printSheet(kValues, words, false); }

int runFormulasCommand(const std::vector<std::string>& words) { return printSheet(kFormulas, words, true); }

#ifdef VELLO_BATCH_PDF
int runPdfCommand(const std::vector<std::string>& words) {
    return runCommand(kPdf, words, [](const Arguments& a) {
        Session session(a.input);
        session.app().calculate();
        std::shared_ptr<Worksheet> sheet = session.worksheet(a.value("sheet"));
        window::PrintOptions options;
        options.gridLines = !a.flag("no-grid");
        options.headings = a.flag("headings");
        options.landscape = a.flag("landscape");
        options.fitToWidth = a.flag("fit-width");
        // Fonts and painting need Qt's GUI layer, without a screen.
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "vello-batch";
            static char* argv[] = {name, nullptr};
            static QGuiApplication gui(argc, argv);
        }
        QPdfWriter writer(QString::fromStdString(a.output));
        writer.setResolution(300);
        writer.setTitle(QString::fromStdString(sheet->name()));
        if (window::printWorksheet(*sheet, writer, options) == 0) {
            std::cerr << "vello-batch: the sheet " << sheet->name() << " has nothing to print.\n";
            return kFileProblem;
        }
        return kDone;
    });
}
#endif

std::vector<Command> fileCommands() {
    return {
        {kSheets, runSheetsCommand}, {kRecalc, runRecalcCommand},
        {kValues, runValuesCommand}, {kFormulas, runFormulasCommand},
#ifdef VELLO_BATCH_PDF
        {kPdf, runPdfCommand},
#endif
    };
}

} // namespace vello::batch
