// Fuzz target: any text typed into a cell. The text goes through the parser and printer directly
// (what prints must parse again) and into a worksheet that holds numbers, text and an error, where
// it is calculated and its value read back.
#include "fuzz/FuzzSupport.h"
#include "spreadsheet/formula/FormulaText.h"

#include <cstdio>
#include <cstdlib>

namespace {

const vello::engine::SheetNames& sheetNames() {
    static const vello::engine::SheetNames names{
        [](std::string_view name) -> std::optional<int> {
            if (name.size() == 6 && (name[0] == 'S' || name[0] == 's')) return 1; // Sheet1
            if (name.size() == 4) return 2;                                      // Data
            return std::nullopt;
        },
        [](int id) -> std::optional<std::string> {
            if (id == 1) return std::string("Sheet1");
            if (id == 2) return std::string("Data");
            return std::nullopt;
        }};
    return names;
}

std::shared_ptr<vello::Workbook> bookWithData() {
    using namespace vello;
    static std::shared_ptr<Workbook> book = [] {
        auto b = fuzz::freshBook();
        fuzz::application().setManualCalculation(false);
        auto sheet = b->worksheet(1);
        for (int r = 1; r <= 10; ++r) {
            sheet->setValue(r, 1, CellValue::number(r));
            sheet->setValue(r, 2, CellValue::number(r % 3 ? 1.5 * r : -r));
            sheet->setValue(r, 3, CellValue::text(r % 2 ? "yes" : "no"));
        }
        sheet->setFormula(1, 4, "=1/0");
        auto data = b->addWorksheet();
        data->setName("Data");
        data->setValue(1, 1, CellValue::number(42));
        return b;
    }();
    return book;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vello;
    const std::string text(reinterpret_cast<const char*>(data), size);

    try {
        engine::Formula formula = engine::parseFormula(text, 3, 5, sheetNames());
        const std::string printed = engine::printFormula(formula, 3, 5, sheetNames());
        try {
            engine::Formula again = engine::parseFormula(printed, 3, 5, sheetNames());
            (void)engine::printFormula(again, 3, 5, sheetNames(), true);
        } catch (const engine::FormulaSyntaxError& e) {
            std::fprintf(stderr, "printed formula does not parse: %s -> %s (%s)\n", text.c_str(), printed.c_str(),
                         e.what());
            std::abort();
        }
    } catch (const engine::FormulaSyntaxError&) {
    }

    auto sheet = bookWithData()->worksheet(1);
    try {
        sheet->setFormula(12, 5, text);
        (void)sheet->value(12, 5);
        (void)sheet->formula(12, 5);
        (void)sheet->fileFormula(12, 5);
    } catch (const HostError&) {
    }
    sheet->clearContents(CellArea::cell(12, 5));
    return 0;
}
