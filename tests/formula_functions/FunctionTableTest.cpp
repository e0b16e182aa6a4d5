// The name table: every function is found by any letter case and with the file prefix "_xlfn.", and
// exactly the functions newer than the 2007 set are marked to be saved with that prefix.
#include "GridContext.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/ValueOps.h"

#include <gtest/gtest.h>

#include <set>

namespace vello::engine {
namespace {

const std::vector<std::string> kNames = {
    "ABS", "ACCRINT", "ACCRINTM", "ACOS", "ACOSH", "ACOT", "ACOTH", "ADDRESS", "AGGREGATE", "AND", "ARABIC",
    "AREAS", "ASC", "ASIN", "ASINH", "ATAN", "ATAN2", "ATANH", "AVEDEV", "AVERAGE", "AVERAGEA", "AVERAGEIF",
    "AVERAGEIFS", "BASE", "BESSELI", "BESSELJ", "BESSELK", "BESSELY", "BETA.DIST", "BETA.INV", "BETADIST",
    "BETAINV", "BIN2DEC", "BIN2HEX", "BIN2OCT", "BINOM.DIST", "BINOM.DIST.RANGE", "BINOMDIST", "BITAND",
    "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "CEILING", "CEILING.MATH", "CELL", "CHAR", "CHIDIST", "CHIINV",
    "CHISQ.DIST", "CHISQ.DIST.RT", "CHISQ.INV", "CHISQ.INV.RT", "CHISQ.TEST", "CHITEST", "CHOOSE", "CHOOSECOLS",
    "CHOOSEROWS", "CLEAN", "CODE", "COLUMN", "COLUMNS", "COMBIN", "COMPLEX", "CONCAT", "CONCATENATE",
    "CONFIDENCE", "CONFIDENCE.NORM", "CONFIDENCE.T", "CONVERT", "CORREL", "COS", "COSH", "COT", "COTH", "COUNT",
    "COUNTA", "COUNTBLANK", "COUNTIF", "COUNTIFS", "COUPDAYBS", "COUPDAYS", "COUPDAYSNC", "COUPNCD", "COUPNUM",
    "COUPPCD", "COVAR", "COVARIANCE.P", "COVARIANCE.S", "CSC", "CSCH", "DATE", "DATEDIF", "DATEVALUE",
    "DAVERAGE", "DAY", "DAYS", "DB", "DBCS", "DCOUNT", "DCOUNTA", "DDB", "DEC2BIN", "DEC2HEX", "DEC2OCT",
    "DECIMAL", "DEGREES", "DELTA", "DEVSQ", "DGET", "DISC", "DMAX", "DMIN", "DOLLAR", "DPRODUCT", "DROP",
    "DSTDEV", "DSTDEVP", "DSUM", "DVAR", "DVARP", "EDATE", "ENCODEURL", "EOMONTH", "ERF", "ERF.PRECISE", "ERFC",
    "ERFC.PRECISE", "ERROR.TYPE", "EVEN", "EXACT", "EXP", "EXPAND", "EXPON.DIST", "EXPONDIST", "F.DIST",
    "F.DIST.RT", "F.INV", "F.INV.RT", "F.TEST", "FACT", "FALSE", "FDIST", "FILTER", "FIND", "FINDB", "FINV",
    "FISHER", "FISHERINV", "FIXED", "FLOOR", "FLOOR.MATH", "FORECAST", "FORECAST.LINEAR", "FORMULATEXT",
    "FREQUENCY", "FTEST", "FV", "GAMMA", "GAMMA.DIST", "GAMMA.INV", "GAMMADIST", "GAMMAINV", "GAMMALN",
    "GAMMALN.PRECISE", "GCD", "GEOMEAN", "GESTEP", "GETPIVOTDATA", "GROWTH", "HARMEAN", "HEX2BIN", "HEX2DEC",
    "HEX2OCT", "HLOOKUP", "HOUR", "HSTACK", "HYPERLINK", "IF", "IFERROR", "IFNA", "IFS", "IMABS", "IMAGINARY",
    "IMARGUMENT", "IMCONJUGATE", "IMCOS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMDIV", "IMEXP", "IMLN",
    "IMLOG10", "IMLOG2", "IMPOWER", "IMPRODUCT", "IMREAL", "IMSEC", "IMSECH", "IMSIN", "IMSINH", "IMSQRT",
    "IMSUB", "IMSUM", "IMTAN", "INDEX", "INDIRECT", "INT", "INTERCEPT", "INTRATE", "IRR", "ISBLANK", "ISERR",
    "ISERROR", "ISEVEN", "ISFORMULA", "ISLOGICAL", "ISNA", "ISNONTEXT", "ISNUMBER", "ISODD", "ISOWEEKNUM",
    "ISPMT", "ISREF", "ISTEXT", "KURT", "LARGE", "LCM", "LEFT", "LEFTB", "LEN", "LENB", "LINEST", "LN", "LOG",
    "LOG10", "LOGEST", "LOGINV", "LOGNORM.DIST", "LOGNORM.INV", "LOGNORMDIST", "LOOKUP", "LOWER", "MATCH",
    "MAX", "MAXA", "MAXIFS", "MEDIAN", "MID", "MIDB", "MIN", "MINA", "MINIFS", "MINUTE", "MOD", "MODE",
    "MODE.SNGL", "MONTH", "MROUND", "N", "NA", "NETWORKDAYS", "NETWORKDAYS.INTL", "NORM.DIST", "NORM.INV",
    "NORM.S.DIST", "NORM.S.INV", "NORMDIST", "NORMINV", "NORMSDIST", "NORMSINV", "NOT", "NOW", "NPER", "NPV",
    "NUMBERVALUE", "OCT2BIN", "OCT2DEC", "OCT2HEX", "ODD", "OFFSET", "OR", "PEARSON", "PERCENTILE",
    "PERCENTILE.EXC", "PERCENTILE.INC", "PERCENTRANK", "PERCENTRANK.EXC", "PERCENTRANK.INC", "PERMUT",
    "PERMUTATIONA", "PI", "PMT", "POISSON", "POISSON.DIST", "POWER", "PRICE", "PRICEDISC", "PROB", "PRODUCT",
    "PROPER", "PV", "QUARTILE", "QUARTILE.EXC", "QUARTILE.INC", "QUOTIENT", "RADIANS", "RAND", "RANDARRAY",
    "RANDBETWEEN", "RANK", "RANK.AVG", "RANK.EQ", "RATE", "RECEIVED", "REPLACE", "REPLACEB", "REPT", "RIGHT",
    "RIGHTB", "ROMAN", "ROUND", "ROUNDDOWN", "ROUNDUP", "ROW", "ROWS", "RSQ", "SEARCH", "SEARCHB", "SEC",
    "SECH", "SECOND", "SEQUENCE", "SERIESSUM", "SHEET", "SHEETS", "SIGN", "SIN", "SINGLE", "SINH", "SKEW",
    "SLOPE", "SMALL", "SORT", "SORTBY", "SQRT", "STANDARDIZE", "STDEV", "STDEV.P", "STDEV.S", "STDEVA",
    "STDEVP", "STDEVPA", "STEYX", "SUBSTITUTE", "SUBTOTAL", "SUM", "SUMIF", "SUMIFS", "SUMPRODUCT", "SUMSQ",
    "SUMX2MY2", "SUMX2PY2", "SUMXMY2", "SWITCH", "SYD", "T", "T.DIST", "T.DIST.2T", "T.DIST.RT", "T.INV",
    "T.INV.2T", "T.TEST", "TAKE", "TAN", "TANH", "TBILLEQ", "TBILLPRICE", "TBILLYIELD", "TDIST", "TEXT",
    "TEXTAFTER", "TEXTBEFORE", "TEXTJOIN", "TEXTSPLIT", "TIME", "TIMEVALUE", "TINV", "TOCOL", "TODAY", "TOROW",
    "TRANSPOSE", "TREND", "TRIM", "TRIMMEAN", "TRUE", "TRUNC", "TTEST", "TYPE", "UNICHAR", "UNICODE", "UNIQUE",
    "UPPER", "VALUE", "VAR", "VAR.P", "VAR.S", "VARA", "VARP", "VARPA", "VDB", "VLOOKUP", "VSTACK", "WEEKDAY",
    "WEEKNUM", "WORKDAY", "WORKDAY.INTL", "WRAPCOLS", "WRAPROWS", "XLOOKUP", "XMATCH", "XOR", "YEAR",
    "YEARFRAC", "YIELD", "YIELDDISC", "Z.TEST", "ZTEST"};

// Newer than the 2007 set: files name them with the "_xlfn." prefix.
const std::set<std::string> kPrefixed = {
    "ACOT", "ACOTH", "AGGREGATE", "ARABIC", "BASE", "BETA.DIST", "BETA.INV", "BINOM.DIST", "BINOM.DIST.RANGE",
    "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "CEILING.MATH", "CHISQ.DIST", "CHISQ.DIST.RT",
    "CHISQ.INV", "CHISQ.INV.RT", "CHISQ.TEST", "CHOOSECOLS", "CHOOSEROWS", "CONCAT", "CONFIDENCE.NORM",
    "CONFIDENCE.T", "COT", "COTH", "COVARIANCE.P", "COVARIANCE.S", "CSC", "CSCH", "DAYS", "DBCS", "DECIMAL",
    "DROP", "ENCODEURL", "ERF.PRECISE", "ERFC.PRECISE", "EXPAND", "EXPON.DIST", "F.DIST", "F.DIST.RT", "F.INV",
    "F.INV.RT", "F.TEST", "FLOOR.MATH", "FORECAST.LINEAR", "FORMULATEXT", "GAMMA", "GAMMA.DIST", "GAMMA.INV",
    "GAMMALN.PRECISE", "HSTACK", "IFNA", "IFS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMSEC", "IMSECH",
    "IMSINH", "IMTAN", "ISFORMULA", "ISOWEEKNUM", "LOGNORM.DIST", "LOGNORM.INV", "MAXIFS", "MINIFS",
    "MODE.SNGL", "NETWORKDAYS.INTL", "NORM.DIST", "NORM.INV", "NORM.S.DIST", "NORM.S.INV", "NUMBERVALUE",
    "PERCENTILE.EXC", "PERCENTILE.INC", "PERCENTRANK.EXC", "PERCENTRANK.INC", "PERMUTATIONA", "POISSON.DIST",
    "QUARTILE.EXC", "QUARTILE.INC", "RANDARRAY", "RANK.AVG", "RANK.EQ", "SEC", "SECH", "SEQUENCE", "SHEET",
    "SHEETS", "SINGLE", "SORTBY", "STDEV.P", "STDEV.S", "SWITCH", "T.DIST", "T.DIST.2T", "T.DIST.RT", "T.INV",
    "T.INV.2T", "T.TEST", "TAKE", "TEXTAFTER", "TEXTBEFORE", "TEXTJOIN", "TEXTSPLIT", "TOCOL", "TOROW",
    "UNICHAR", "UNICODE", "UNIQUE", "VAR.P", "VAR.S", "VSTACK", "WORKDAY.INTL", "WRAPCOLS", "WRAPROWS",
    "XLOOKUP", "XMATCH", "XOR", "Z.TEST"};

// The two that files write in the worksheet namespace, "_xlfn._xlws.".
const std::set<std::string> kWorksheetPrefixed = {"FILTER", "SORT"};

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
        const std::string_view prefix = kWorksheetPrefixed.count(name) == 1 ? "_xlfn._xlws."
                                        : kPrefixed.count(name) == 1       ? "_xlfn."
                                                                           : "";
        EXPECT_EQ(info->filePrefix, prefix) << name;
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

TEST(FunctionTable, ArgumentKindsRepeatTheLastLetterOrTheGroupAfterTheBar) {
    auto kinds = [](std::string_view text, int count) {
        FunctionInfo info{"X", 0, -1, nullptr, text};
        std::string out;
        for (int i = 0; i < count; ++i) out += "VDA"[static_cast<int>(argumentKind(info, i))];
        return out;
    };
    EXPECT_EQ(kinds("", 3), "VVV");
    EXPECT_EQ(kinds("D", 3), "DDD");
    EXPECT_EQ(kinds("AVV", 4), "AVVV");
    EXPECT_EQ(kinds("D|DV", 6), "DDVDVD");
    EXPECT_EQ(kinds("|DV", 4), "DVDV");
}

// Arrays in single-value arguments make the function run per element; arrays of one row or column
// stretch, and positions past a smaller array are #N/A.
TEST(FunctionTable, SingleValueArgumentsLiftOverArrays) {
    GridContext ctx;
    auto run = [&](std::string_view name, std::vector<EvalValue> args) {
        return callFunction(*findFunction(name), ctx, args);
    };
    EvalValue abs = run("ABS", {array(1, 3, {num(-1), num(2), num(-3)})});
    ASSERT_TRUE(abs.isArray());
    EXPECT_EQ(abs.array->columns, 3);
    EXPECT_EQ(abs.array->at(0, 2).number, 3);

    EvalValue power = run("POWER", {array(2, 1, {num(2), num(3)}), array(1, 3, {num(1), num(2), num(3)})});
    ASSERT_TRUE(power.isArray());
    ASSERT_EQ(power.array->rows, 2);
    ASSERT_EQ(power.array->columns, 3);
    EXPECT_EQ(power.array->at(1, 2).number, 27);

    EvalValue ragged = run("POWER", {array(1, 2, {num(2), num(3)}), array(1, 3, {num(1), num(2), num(3)})});
    ASSERT_TRUE(ragged.isArray());
    EXPECT_EQ(ragged.array->at(0, 1).number, 9);
    EXPECT_TRUE(ragged.array->at(0, 2).isError());
    EXPECT_EQ(ragged.array->at(0, 2).error, ErrorCode::NA);

    // Data arguments take the array whole.
    EvalValue sum = run("SUM", {array(1, 3, {num(1), num(2), num(3)})});
    ASSERT_TRUE(sum.isNumber());
    EXPECT_EQ(sum.number, 6);
}

} // namespace
} // namespace vello::engine
