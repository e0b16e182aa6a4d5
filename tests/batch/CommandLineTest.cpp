// vello-batch's parser: how the words of a command line are read against what a command accepts.
#include "app/batch/CommandLine.h"

#include <gtest/gtest.h>

namespace vello::batch {
namespace {

using Use = OptionSyntax::Use;

const CommandSyntax kDemo{"demo",
                        {{"sheet", "NAME", Use::Optional},
                         {"cue", "VAR", Use::Repeated},
                         {"threshold", "TEXT", Use::Expected},
                         {"y", "RANGE", Use::Required},
                         {"labels", "", Use::Optional},
                         {"hidden", "", Use::Unlisted}}};

TEST(CommandLine, UsageShowsEachOptionAsItIsUsed) {
    EXPECT_EQ(kDemo.usage(), "demo IN [--sheet NAME] --cue VAR [--cue VAR ...] --threshold TEXT --y RANGE [--labels] "
                             "-o OUT.xlsx");
    EXPECT_EQ((CommandSyntax{"sheets", {}, false}.usage()), "sheets IN");
}

TEST(CommandLine, ReadsInputOutputValuesAndFlags) {
    // Values may start with a dash; the last of a repeated single option counts; -o and --output agree.
    const Arguments a = parseArguments(kDemo, {"--cue", "A", "in.xlsx", "--threshold", "-1", "--cue", "B", "--y",
                                               "A1:A9", "--labels", "--sheet", "One", "--sheet", "Two", "--output",
                                               "out.XLSX"});
    EXPECT_EQ(a.input, "in.xlsx");
    EXPECT_EQ(a.output, "out.XLSX");
    EXPECT_EQ(a.all("cue"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.text("threshold"), "-1");
    EXPECT_EQ(a.value("sheet"), "Two");
    EXPECT_TRUE(a.flag("labels"));
    EXPECT_FALSE(a.flag("hidden"));
    EXPECT_FALSE(a.has("missing"));
    EXPECT_EQ(a.text("missing"), "");
}

TEST(CommandLine, RefusesMisuseWithOneWording) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"in.xlsx", "--bogus", "1", "--y", "A1", "-o", "o.xlsx"}, "Unknown option --bogus."},
        {{"in.xlsx", "-x", "--y", "A1", "-o", "o.xlsx"}, "Unknown option -x."},
        {{"in.xlsx", "--y", "A1", "-o", "o.xlsx", "--sheet"}, "The option --sheet needs a value."},
        {{"in.xlsx", "--y", "A1", "-o"}, "The option -o needs a value."},
        {{"in.xlsx", "second.xlsx", "--y", "A1", "-o", "o.xlsx"},
         "Unexpected argument second.xlsx: give one input file."},
        {{"--y", "A1", "-o", "o.xlsx"}, "The input file IN is missing."},
        {{"in.xlsx", "--y", "A1"}, "The output file (-o OUT.xlsx) is missing."},
        {{"in.xlsx", "-o", "o.xlsx"}, "The option --y is required."},
        {{"in.xlsx", "--y", "A1", "-o", "in.csv"},
         "The output file in.csv does not end in .xlsx, .xlsm or .ods; vello-batch saves xlsx workbooks (.xlsm "
         "for a workbook with macros) and ods spreadsheets only, and not under the name of another kind of file."},
        {{"in.xlsx", "--y", "A1", "-o", ".xlsx"},
         "The output file .xlsx does not end in .xlsx, .xlsm or .ods; vello-batch saves xlsx workbooks (.xlsm "
         "for a workbook with macros) and ods spreadsheets only, and not under the name of another kind of file."},
    };
    for (const Case& c : cases) {
        try {
            parseArguments(kDemo, c.words);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CommandLine, HelpAnywhere) {
    EXPECT_TRUE(asksForHelp({"in.xlsx", "--help"}));
    EXPECT_TRUE(asksForHelp({"-h"}));
    EXPECT_FALSE(asksForHelp({"in.xlsx", "--helpful", "x"}));
}

} // namespace
} // namespace vello::batch
