// When a sheet name needs apostrophes in a reference: anything but letters, digits, "_" and "."; a
// leading digit or "."; names that read as a cell (A1 or R1C1 notation); the empty name.
#include "FormulaTextTestSupport.h"

namespace vello::engine::test {
namespace {

struct Quoting {
    const char* name;
    bool needsQuotes;
};

const Quoting kQuoting[] = {
    {"Data", false},       {"Sheet1", false},      {"D", false},         {"my_data.2019", false},
    {"_x", false},         {"ABCD1", false},       {"Results", false},   {"RC1a", false},
    {"SDT  1", true},      {"Fuzzy SDT  1", true}, {"O'Brien", true},    {"a-b", true},
    {"a!b", true},         {"Données", true},      {"", true},           {"1st", true},
    {"2019", true},        {".hidden", true},      {"A1", true},         {"xfd1048576", true},
    {"abc12", true},       {"R1C1", true},         {"r", true},          {"C", true},
    {"RC", true},          {"R12", true},          {"c3", true},         {"R1C", true},
};

void PrintTo(const Quoting& c, std::ostream* os) { *os << c.name; }

class SheetNameQuotingTest : public ::testing::TestWithParam<Quoting> {};

TEST_P(SheetNameQuotingTest, QuotesOnlyWhereNeeded) {
    const Quoting& c = GetParam();
    EXPECT_EQ(sheetNameNeedsQuotes(c.name), c.needsQuotes) << "'" << c.name << "'";
}

INSTANTIATE_TEST_SUITE_P(FormulaText, SheetNameQuotingTest, ::testing::ValuesIn(kQuoting));

// Whatever the rule decides, the printed reference must read back to the same sheet.
TEST(SheetNameQuoting, EveryNamePrintsSoThatItReadsBack) {
    for (const Quoting& c : kQuoting) {
        if (std::string(c.name).empty()) continue;
        const std::string name = c.name;
        SheetNames sheets{[&](std::string_view n) -> std::optional<int> {
                              return n == name ? std::optional<int>(42) : std::nullopt;
                          },
                          [&](int id) -> std::optional<std::string> {
                              return id == 42 ? std::optional<std::string>(name) : std::nullopt;
                          }};
        Formula f;
        Reference r;
        r.sheetId = 42;
        r.first.row = r.last.row = 1;
        r.first.rowAbsolute = r.last.rowAbsolute = true;
        r.first.column = r.last.column = 1;
        r.first.columnAbsolute = r.last.columnAbsolute = true;
        f.refs.push_back(r);
        f.code.push_back({Op::Reference, 0, 0});
        const std::string printed = printFormula(f, 1, 1, sheets);
        try {
            const Formula back = parseFormula(printed, 1, 1, sheets);
            EXPECT_TRUE(sameFormula(f, back)) << printed;
        } catch (const FormulaSyntaxError& e) {
            ADD_FAILURE() << printed << ": " << e.what();
        }
    }
}

} // namespace
} // namespace vello::engine::test
