// The name table: every function is found by any letter case and with the file prefix "_xlfn.", and
// exactly the functions newer than the 2007 set are marked to be saved with that prefix.
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/ValueOps.h"

#include <gtest/gtest.h>

#include <set>

namespace vello::engine {
namespace {

const std::vector<std::string> kNames = {
    "ABS", "AND", "AVERAGE", "AVERAGEA", "CONCATENATE", "CORREL", "COUNT", "COUNTA", "COUNTBLANK", "COUNTIF",
    "COVAR", "EXP", "F.DIST.RT", "FALSE", "FDIST", "FISHER", "IF", "IFERROR", "INDEX", "INT", "INTERCEPT",
    "ISBLANK", "ISERROR", "ISNA", "ISNUMBER", "ISTEXT", "KURT", "LEFT", "LEN", "LINEST", "LN", "LOG", "LOG10",
    "LOWER", "MAX", "MEDIAN", "MID", "MIN", "MOD", "MODE", "NA", "NORM.DIST", "NORM.INV", "NORM.S.DIST",
    "NORM.S.INV", "NORMDIST", "NORMINV", "NORMSDIST", "NORMSINV", "NOT", "OR", "PEARSON", "PI", "POWER", "RIGHT",
    "ROUND", "ROUNDDOWN", "ROUNDUP", "RSQ", "SKEW", "SLOPE", "SQRT", "STDEV", "STDEV.P", "STDEV.S", "STDEVP",
    "SUM", "SUMIF", "SUMPRODUCT", "SUMSQ", "T.DIST.2T", "T.INV.2T", "TDIST", "TINV", "TRIM", "TRUE", "UPPER",
    "VALUE", "VAR", "VAR.P", "VAR.S", "VARP"};

const std::set<std::string> kPrefixed = {"NORM.DIST", "NORM.S.DIST", "NORM.S.INV", "NORM.INV", "T.DIST.2T",
                                          "T.INV.2T",  "F.DIST.RT",   "STDEV.S",    "STDEV.P",  "VAR.S", "VAR.P"};

TEST(FunctionTable, FindsEveryFunctionInAnyCaseAndWithFilePrefix) {
    for (const std::string& name : kNames) {
        const FunctionInfo* info = findFunction(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->name, name);
        EXPECT_EQ(findFunction(lowerCase(name)), info) << name;
        EXPECT_EQ(findFunction("_xlfn." + name), info) << name;
        EXPECT_EQ(findFunction("_XLFN." + lowerCase(name)), info) << name;
        EXPECT_EQ(&functionAt(functionIndex(*info)), info) << name;
        EXPECT_NE(info->handler, nullptr) << name;
        EXPECT_EQ(info->xlfnPrefix, kPrefixed.count(name) == 1) << name;
    }
}

TEST(FunctionTable, IndexesAreDistinct) {
    std::set<int> indexes;
    for (const std::string& name : kNames) indexes.insert(functionIndex(*findFunction(name)));
    EXPECT_EQ(indexes.size(), kNames.size());
}

TEST(FunctionTable, UnknownNamesAreNotFound) {
    for (std::string_view name : {"", "SUMX", "NORM", "NORM.", "_xlfn.", "_xlfn.FOO", "ZZZ", "A", "NORMSINV2", "STDEV.X"})
        EXPECT_EQ(findFunction(name), nullptr) << name;
}

} // namespace
} // namespace vello::engine
