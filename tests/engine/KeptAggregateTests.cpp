// SUM, COUNT, AVERAGE and COUNTIF over large ranges are updated by the difference of the cells that
// changed: after every edit of a random sequence their values must equal, bit for bit, those of the
// same functions making a full pass (the same formulas with an empty cell as a second argument, which
// are always read whole, and COUNTIFS).
#include "tests/engine/EngineFixture.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vello::test {
namespace {

using KeptAggregates = EngineFixture;

constexpr int kRows = 5000;

// Numbers exactly, everything else by its kind and value.
bool sameValue(const CellValue& a, const CellValue& b) {
    if (a.isNumber() && b.isNumber()) return std::bit_cast<std::uint64_t>(a.asNumber()) == std::bit_cast<std::uint64_t>(b.asNumber());
    return a == b;
}

std::string describe(const CellValue& v) {
    if (!v.isNumber()) return v.toDisplayText();
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v.asNumber());
    return text;
}

TEST_F(KeptAggregates, EqualFullPassesOverRandomEdits) {
    std::mt19937 random(20270105);
    for (int r = 1; r <= kRows; ++r) sheet->setValue(r, 1, num(static_cast<double>(r % 7) - 3));
    sheet->setFormula(1, 2, "=A1");
    sheet->autoFill({1, 2, 1, 2}, {1, 2, kRows, 2});
    sheet->setFormula(1, 3, "=A1*0.1");
    sheet->autoFill({1, 3, 1, 3}, {1, 3, kRows, 3});
    auto sums = book->addWorksheet();
    const std::string a = "Sheet1!A1:A5000", b = "Sheet1!B1:B5000", c = "Sheet1!C1:C5000", all = "Sheet1!A1:C5000";
    // Each kept formula and its full-pass twin.
    const std::vector<std::pair<std::string, std::string>> formulas = {
        {"=SUM(" + a + ")", "=SUM(" + a + ",Sheet1!Z1)"},
        {"=COUNT(" + a + ")", "=COUNT(" + a + ",Sheet1!Z1)"},
        {"=AVERAGE(" + a + ")", "=AVERAGE(" + a + ",Sheet1!Z1)"},
        {"=COUNTIF(" + a + ",0)", "=COUNTIFS(" + a + ",0)"},
        {"=COUNTIF(" + a + ",\"x\")", "=COUNTIFS(" + a + ",\"x\")"},
        {"=SUM(" + b + ")", "=SUM(" + b + ",Sheet1!Z1)"},
        {"=COUNTIF(" + b + ",1)", "=COUNTIFS(" + b + ",1)"},
        {"=AVERAGE(" + c + ")", "=AVERAGE(" + c + ",Sheet1!Z1)"},
        {"=SUM(" + c + ")", "=SUM(" + c + ",Sheet1!Z1)"},
        {"=SUM(" + all + ")", "=SUM(" + all + ",Sheet1!Z1)"},
        {"=COUNT(" + all + ")", "=COUNT(" + all + ",Sheet1!Z1)"},
    };
    for (size_t i = 0; i < formulas.size(); ++i) {
        sums->setFormula(static_cast<int>(i) + 1, 1, formulas[i].first);
        sums->setFormula(static_cast<int>(i) + 1, 2, formulas[i].second);
    }
    // Integers, fractions that stay exact and fractions that do not, magnitudes that break exactness,
    // blanks, text, Booleans and errors.
    auto randomValue = [&]() -> CellValue {
        switch (random() % 12) {
        case 0: return CellValue();
        case 1: return txt("x");
        case 2: return txt("0");
        case 3: return boolean(random() % 2);
        case 4: return err(ErrorCode::NA);
        case 5: return num(0.1 * static_cast<double>(random() % 50));
        case 6: return num(std::ldexp(static_cast<double>(random() % 9), -30));
        case 7: return num(1e16 + static_cast<double>(random() % 3));
        case 8: return num(-static_cast<double>(random() % 1000) / 8);
        default: return num(static_cast<double>(random() % 7) - 3);
        }
    };
    // Few rows, so that cells are written again and again, each time from another kind of value.
    auto row = [&] { return 1 + static_cast<int>(random() % 64) * 70; };
    for (int step = 0; step < 400; ++step) {
        const bool manual = random() % 5 == 0;
        if (manual) app->setManualCalculation(true);
        const int edits = manual ? 1 + static_cast<int>(random() % 4) : 1;
        std::string what;
        for (int e = 0; e < edits; ++e) {
            const unsigned kind = random() % 40;
            if (kind < 30) {
                int r = row();
                sheet->setValue(r, 1, randomValue());
                what += " value A" + std::to_string(r);
            } else if (kind < 34) {
                int r = row();
                sheet->setValues({r, 1, r + 2, 1}, {randomValue(), randomValue(), randomValue()});
                what += " values A" + std::to_string(r);
            } else if (kind < 35) {
                int r = row();
                sheet->setValue(r, 2, randomValue());
                what += " value B" + std::to_string(r);
            } else if (kind < 36) {
                int r = row();
                sheet->setFormula(r, 3, "=A" + std::to_string(r) + "+0.5");
                what += " formula C" + std::to_string(r);
            } else if (kind < 37) {
                // A value cell of the ranges becomes a formula cell (its value written over).
                int r = row();
                sheet->setFormula(r, 1, random() % 2 ? "=0.25*" + std::to_string(random() % 9) : "=\"x\"");
                what += " formula A" + std::to_string(r);
            } else if (kind < 38) {
                int r = 2 + row();
                sheet->insertRows(r, 1);
                what += " insert " + std::to_string(r);
            } else {
                int r = 2 + row();
                sheet->deleteRows(r, 1);
                what += " delete " + std::to_string(r);
            }
        }
        if (manual) app->setManualCalculation(false);
        for (size_t i = 0; i < formulas.size(); ++i) {
            CellValue kept = sums->value(static_cast<int>(i) + 1, 1), whole = sums->value(static_cast<int>(i) + 1, 2);
            ASSERT_TRUE(sameValue(kept, whole)) << "step " << step << what << ": " << formulas[i].first << " gives "
                                                << describe(kept) << ", a full pass " << describe(whole);
        }
    }
}

} // namespace
} // namespace vello::test
