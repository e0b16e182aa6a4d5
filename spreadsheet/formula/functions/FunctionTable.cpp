// The function library's name table: sorted by name so that a lookup is a binary search, and the
// index of an entry is the function's id in compiled formulas. Each row: name, argument counts,
// handler, how it takes its arguments (argument kinds, FunctionTable.h), and the flags: written with
// the _xlfn. prefix in files (newer than the 2007 set), volatile (RAND, NOW, OFFSET, INDIRECT...).
#include "spreadsheet/formula/FunctionTable.h"

#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>
#include <iterator>

namespace vello::engine {

namespace {

constexpr int kMany = -1;
constexpr unsigned kNew = 1;      // saved with the _xlfn. prefix
constexpr unsigned kVolatile = 2;
constexpr unsigned kWorksheet = 4; // saved with the _xlfn._xlws. prefix

constexpr FunctionInfo entry(std::string_view name, int minArgs, int maxArgs, FunctionHandler handler,
                             std::string_view argKinds, unsigned flags = 0) {
    FunctionInfo f{};
    f.name = name;
    f.minArgs = minArgs;
    f.maxArgs = maxArgs;
    f.handler = handler;
    f.argKinds = argKinds;
    f.filePrefix = (flags & kWorksheet) != 0 ? "_xlfn._xlws." : (flags & kNew) != 0 ? "_xlfn." : "";
    f.isVolatile = (flags & kVolatile) != 0;
    return f;
}

// A plain array: deducing std::array's size from this many elements is beyond clang 14's nesting limit.
constexpr FunctionInfo kFunctions[] = {
    entry("ABS", 1, 1, fnAbs, "V"),
    entry("ACOS", 1, 1, fnAcos, "V"),
    entry("ACOSH", 1, 1, fnAcosh, "V"),
    entry("ADDRESS", 2, 5, fnAddress, "V"),
    entry("AGGREGATE", 3, kMany, fnAggregate, "VVA", kNew),
    entry("AND", 1, kMany, fnAnd, "D"),
    entry("ASIN", 1, 1, fnAsin, "V"),
    entry("ASINH", 1, 1, fnAsinh, "V"),
    entry("ATAN", 1, 1, fnAtan, "V"),
    entry("ATAN2", 2, 2, fnAtan2, "V"),
    entry("ATANH", 1, 1, fnAtanh, "V"),
    entry("AVEDEV", 1, kMany, fnAveDev, "D"),
    entry("AVERAGE", 1, kMany, fnAverage, "D"),
    entry("AVERAGEA", 1, kMany, fnAverageA, "D"),
    entry("AVERAGEIF", 2, 3, fnAverageIf, "DVD"),
    entry("AVERAGEIFS", 3, kMany, fnAverageIfs, "D|DV"),
    entry("BETA.DIST", 4, 6, fnBetaDist, "V", kNew),
    entry("BETA.INV", 3, 5, fnBetaInv, "V", kNew),
    entry("BETADIST", 3, 5, fnBetaDistLegacy, "V"),
    entry("BETAINV", 3, 5, fnBetaInv, "V"),
    entry("BINOM.DIST", 4, 4, fnBinomDist, "V", kNew),
    entry("BINOM.INV", 3, 3, fnBinomInv, "V", kNew),
    entry("BINOMDIST", 4, 4, fnBinomDist, "V"),
    entry("CEILING", 2, 2, fnCeiling, "V"),
    entry("CEILING.MATH", 1, 3, fnCeilingMath, "V", kNew),
    entry("CEILING.PRECISE", 1, 2, fnCeilingMath, "V", kNew),
    entry("CHAR", 1, 1, fnChar, "V"),
    entry("CHIDIST", 2, 2, fnChiDistRight, "V"),
    entry("CHIINV", 2, 2, fnChiInvRight, "V"),
    entry("CHISQ.DIST", 3, 3, fnChiSqDist, "V", kNew),
    entry("CHISQ.DIST.RT", 2, 2, fnChiDistRight, "V", kNew),
    entry("CHISQ.INV", 2, 2, fnChiSqInv, "V", kNew),
    entry("CHISQ.INV.RT", 2, 2, fnChiInvRight, "V", kNew),
    entry("CHISQ.TEST", 2, 2, fnChiTest, "AA", kNew),
    entry("CHITEST", 2, 2, fnChiTest, "AA"),
    entry("CHOOSE", 2, kMany, fnChoose, "VD"),
    entry("CLEAN", 1, 1, fnClean, "V"),
    entry("CODE", 1, 1, fnCode, "V"),
    entry("COLUMN", 0, 1, fnColumn, "D"),
    entry("COLUMNS", 1, 1, fnColumns, "D"),
    entry("COMBIN", 2, 2, fnCombin, "V"),
    entry("COMBINA", 2, 2, fnCombinA, "V", kNew),
    entry("CONCAT", 1, kMany, fnConcat, "D", kNew),
    entry("CONCATENATE", 1, kMany, fnConcatenate, "V"),
    entry("CONFIDENCE", 3, 3, fnConfidenceNorm, "V"),
    entry("CONFIDENCE.NORM", 3, 3, fnConfidenceNorm, "V", kNew),
    entry("CONFIDENCE.T", 3, 3, fnConfidenceT, "V", kNew),
    entry("CORREL", 2, 2, fnCorrel, "AA"),
    entry("COS", 1, 1, fnCos, "V"),
    entry("COSH", 1, 1, fnCosh, "V"),
    entry("COUNT", 1, kMany, fnCount, "D"),
    entry("COUNTA", 1, kMany, fnCountA, "D"),
    entry("COUNTBLANK", 1, 1, fnCountBlank, "D"),
    entry("COUNTIF", 2, 2, fnCountIf, "DV"),
    entry("COUNTIFS", 2, kMany, fnCountIfs, "|DV"),
    entry("COVAR", 2, 2, fnCovar, "AA"),
    entry("COVARIANCE.P", 2, 2, fnCovar, "AA", kNew),
    entry("COVARIANCE.S", 2, 2, fnCovarianceS, "AA", kNew),
    entry("CRITBINOM", 3, 3, fnBinomInv, "V"),
    entry("CUMIPMT", 6, 6, fnCumIpmt, "V"),
    entry("CUMPRINC", 6, 6, fnCumPrinc, "V"),
    entry("DATE", 3, 3, fnDate, "V"),
    entry("DATEDIF", 3, 3, fnDateDif, "V"),
    entry("DATEVALUE", 1, 1, fnDateValue, "V"),
    entry("DAY", 1, 1, fnDay, "V"),
    entry("DAYS", 2, 2, fnDays, "V", kNew),
    entry("DAYS360", 2, 3, fnDays360, "V"),
    entry("DEGREES", 1, 1, fnDegrees, "V"),
    entry("DEVSQ", 1, kMany, fnDevSq, "D"),
    entry("DOLLAR", 1, 2, fnDollar, "V"),
    entry("EDATE", 2, 2, fnEDate, "V"),
    entry("EFFECT", 2, 2, fnEffect, "V"),
    entry("EOMONTH", 2, 2, fnEOMonth, "V"),
    entry("ERROR.TYPE", 1, 1, fnErrorType, "V"),
    entry("EVEN", 1, 1, fnEven, "V"),
    entry("EXACT", 2, 2, fnExact, "V"),
    entry("EXP", 1, 1, fnExp, "V"),
    entry("EXPON.DIST", 3, 3, fnExponDist, "V", kNew),
    entry("EXPONDIST", 3, 3, fnExponDist, "V"),
    entry("F.DIST", 4, 4, fnFDistLeft, "V", kNew),
    entry("F.DIST.RT", 3, 3, fnFDist, "V", kNew),
    entry("F.INV", 3, 3, fnFInv, "V", kNew),
    entry("F.INV.RT", 3, 3, fnFInvRight, "V", kNew),
    entry("F.TEST", 2, 2, fnFTest, "AA", kNew),
    entry("FACT", 1, 1, fnFact, "V"),
    entry("FACTDOUBLE", 1, 1, fnFactDouble, "V"),
    entry("FALSE", 0, 0, fnFalse, "V"),
    entry("FDIST", 3, 3, fnFDist, "V"),
    entry("FIND", 2, 3, fnFind, "V"),
    entry("FINV", 3, 3, fnFInvRight, "V"),
    entry("FISHER", 1, 1, fnFisher, "V"),
    entry("FISHERINV", 1, 1, fnFisherInv, "V"),
    entry("FIXED", 1, 3, fnFixed, "V"),
    entry("FLOOR", 2, 2, fnFloor, "V"),
    entry("FLOOR.MATH", 1, 3, fnFloorMath, "V", kNew),
    entry("FLOOR.PRECISE", 1, 2, fnFloorMath, "V", kNew),
    entry("FORECAST", 3, 3, fnForecast, "VAA"),
    entry("FORECAST.LINEAR", 3, 3, fnForecast, "VAA", kNew),
    entry("FREQUENCY", 2, 2, fnFrequency, "AA"),
    entry("FTEST", 2, 2, fnFTest, "AA"),
    entry("FV", 3, 5, fnFv, "V"),
    entry("GAMMA.DIST", 4, 4, fnGammaDist, "V", kNew),
    entry("GAMMA.INV", 3, 3, fnGammaInv, "V", kNew),
    entry("GAMMADIST", 4, 4, fnGammaDist, "V"),
    entry("GAMMAINV", 3, 3, fnGammaInv, "V"),
    entry("GAMMALN", 1, 1, fnGammaLn, "V"),
    entry("GAMMALN.PRECISE", 1, 1, fnGammaLn, "V", kNew),
    entry("GAUSS", 1, 1, fnGauss, "V", kNew),
    entry("GCD", 1, kMany, fnGcd, "D"),
    entry("GEOMEAN", 1, kMany, fnGeoMean, "D"),
    entry("GROWTH", 1, 4, fnGrowth, "AAAV"),
    entry("HARMEAN", 1, kMany, fnHarMean, "D"),
    entry("HLOOKUP", 3, 4, fnHLookup, "VDVV"),
    entry("HOUR", 1, 1, fnHour, "V"),
    entry("HYPGEOM.DIST", 5, 5, fnHypGeomDist, "V", kNew),
    entry("HYPGEOMDIST", 4, 4, fnHypGeomDist, "V"),
    entry("IF", 2, 3, fnIf, "VVV"),
    entry("IFERROR", 2, 2, fnIfError, "VV"),
    entry("IFNA", 2, 2, fnIfNa, "VV", kNew),
    entry("IFS", 2, kMany, fnIfs, "V", kNew),
    entry("INDEX", 2, 4, fnIndex, "AVVV"),
    entry("INDIRECT", 1, 2, fnIndirect, "V", kVolatile),
    entry("INT", 1, 1, fnInt, "V"),
    entry("INTERCEPT", 2, 2, fnIntercept, "AA"),
    entry("IPMT", 4, 6, fnIpmt, "V"),
    entry("IRR", 1, 2, fnIrr, "DV"),
    entry("ISBLANK", 1, 1, fnIsBlank, "V"),
    entry("ISERR", 1, 1, fnIsErr, "V"),
    entry("ISERROR", 1, 1, fnIsError, "V"),
    entry("ISEVEN", 1, 1, fnIsEven, "V"),
    entry("ISLOGICAL", 1, 1, fnIsLogical, "V"),
    entry("ISNA", 1, 1, fnIsNa, "V"),
    entry("ISNONTEXT", 1, 1, fnIsNonText, "V"),
    entry("ISNUMBER", 1, 1, fnIsNumber, "V"),
    entry("ISO.CEILING", 1, 2, fnCeilingMath, "V"),
    entry("ISODD", 1, 1, fnIsOdd, "V"),
    entry("ISOWEEKNUM", 1, 1, fnIsoWeekNum, "V", kNew),
    entry("ISREF", 1, 1, fnIsRef, "D"),
    entry("ISTEXT", 1, 1, fnIsText, "V"),
    entry("KURT", 1, kMany, fnKurt, "D"),
    entry("LARGE", 2, 2, fnLarge, "DV"),
    entry("LCM", 1, kMany, fnLcm, "D"),
    entry("LEFT", 1, 2, fnLeft, "V"),
    entry("LEN", 1, 1, fnLen, "V"),
    entry("LINEST", 1, 4, fnLinest, "AAVV"),
    entry("LN", 1, 1, fnLn, "V"),
    entry("LOG", 1, 2, fnLog, "V"),
    entry("LOG10", 1, 1, fnLog10, "V"),
    entry("LOGEST", 1, 4, fnLogest, "AAVV"),
    entry("LOGINV", 3, 3, fnLogNormInv, "V"),
    entry("LOGNORM.DIST", 4, 4, fnLogNormDist, "V", kNew),
    entry("LOGNORM.INV", 3, 3, fnLogNormInv, "V", kNew),
    entry("LOGNORMDIST", 3, 3, fnLogNormDistLegacy, "V"),
    entry("LOOKUP", 2, 3, fnLookup, "VAA"),
    entry("LOWER", 1, 1, fnLower, "V"),
    entry("MATCH", 2, 3, fnMatch, "VDV"),
    entry("MAX", 1, kMany, fnMax, "D"),
    entry("MAXA", 1, kMany, fnMaxA, "D"),
    entry("MAXIFS", 3, kMany, fnMaxIfs, "D|DV", kNew),
    entry("MDETERM", 1, 1, fnMDeterm, "A"),
    entry("MEDIAN", 1, kMany, fnMedian, "D"),
    entry("MID", 3, 3, fnMid, "V"),
    entry("MIN", 1, kMany, fnMin, "D"),
    entry("MINA", 1, kMany, fnMinA, "D"),
    entry("MINIFS", 3, kMany, fnMinIfs, "D|DV", kNew),
    entry("MINUTE", 1, 1, fnMinute, "V"),
    entry("MINVERSE", 1, 1, fnMInverse, "A"),
    entry("MIRR", 3, 3, fnMirr, "DVV"),
    entry("MMULT", 2, 2, fnMMult, "A"),
    entry("MOD", 2, 2, fnMod, "V"),
    entry("MODE", 1, kMany, fnMode, "D"),
    entry("MODE.MULT", 1, kMany, fnModeMult, "D", kNew),
    entry("MODE.SNGL", 1, kMany, fnMode, "D", kNew),
    entry("MONTH", 1, 1, fnMonth, "V"),
    entry("MROUND", 2, 2, fnMRound, "V"),
    entry("MULTINOMIAL", 1, kMany, fnMultinomial, "D"),
    entry("N", 1, 1, fnN, "V"),
    entry("NA", 0, 0, fnNa, "V"),
    entry("NEGBINOM.DIST", 4, 4, fnNegBinomDist, "V", kNew),
    entry("NEGBINOMDIST", 3, 3, fnNegBinomDist, "V"),
    entry("NETWORKDAYS", 2, 3, fnNetworkDays, "VVD"),
    entry("NOMINAL", 2, 2, fnNominal, "V"),
    entry("NORM.DIST", 4, 4, fnNormDist, "V", kNew),
    entry("NORM.INV", 3, 3, fnNormInv, "V", kNew),
    entry("NORM.S.DIST", 2, 2, fnNormSDist, "V", kNew),
    entry("NORM.S.INV", 1, 1, fnNormSInv, "V", kNew),
    entry("NORMDIST", 4, 4, fnNormDist, "V"),
    entry("NORMINV", 3, 3, fnNormInv, "V"),
    entry("NORMSDIST", 1, 1, fnNormSDistLegacy, "V"),
    entry("NORMSINV", 1, 1, fnNormSInv, "V"),
    entry("NOT", 1, 1, fnNot, "V"),
    entry("NOW", 0, 0, fnNow, "V", kVolatile),
    entry("NPER", 3, 5, fnNper, "V"),
    entry("NPV", 2, kMany, fnNpv, "VD"),
    entry("NUMBERVALUE", 1, 3, fnNumberValue, "V", kNew),
    entry("ODD", 1, 1, fnOdd, "V"),
    entry("OFFSET", 3, 5, fnOffset, "DVVVV", kVolatile),
    entry("OR", 1, kMany, fnOr, "D"),
    entry("PEARSON", 2, 2, fnCorrel, "AA"),
    entry("PERCENTILE", 2, 2, fnPercentileInc, "DV"),
    entry("PERCENTILE.EXC", 2, 2, fnPercentileExc, "DV", kNew),
    entry("PERCENTILE.INC", 2, 2, fnPercentileInc, "DV", kNew),
    entry("PERCENTRANK", 2, 3, fnPercentRankInc, "DVV"),
    entry("PERCENTRANK.EXC", 2, 3, fnPercentRankExc, "DVV", kNew),
    entry("PERCENTRANK.INC", 2, 3, fnPercentRankInc, "DVV", kNew),
    entry("PERMUT", 2, 2, fnPermut, "V"),
    entry("PHI", 1, 1, fnPhi, "V", kNew),
    entry("PI", 0, 0, fnPi, "V"),
    entry("PMT", 3, 5, fnPmt, "V"),
    entry("POISSON", 3, 3, fnPoisson, "V"),
    entry("POISSON.DIST", 3, 3, fnPoisson, "V", kNew),
    entry("POWER", 2, 2, fnPower, "V"),
    entry("PPMT", 4, 6, fnPpmt, "V"),
    entry("PRODUCT", 1, kMany, fnProduct, "D"),
    entry("PROPER", 1, 1, fnProper, "V"),
    entry("PV", 3, 5, fnPv, "V"),
    entry("QUARTILE", 2, 2, fnQuartileInc, "DV"),
    entry("QUARTILE.EXC", 2, 2, fnQuartileExc, "DV", kNew),
    entry("QUARTILE.INC", 2, 2, fnQuartileInc, "DV", kNew),
    entry("QUOTIENT", 2, 2, fnQuotient, "V"),
    entry("RADIANS", 1, 1, fnRadians, "V"),
    entry("RAND", 0, 0, fnRand, "V", kVolatile),
    entry("RANDBETWEEN", 2, 2, fnRandBetween, "V", kVolatile),
    entry("RANK", 2, 3, fnRankEq, "VDV"),
    entry("RANK.AVG", 2, 3, fnRankAvg, "VDV", kNew),
    entry("RANK.EQ", 2, 3, fnRankEq, "VDV", kNew),
    entry("RATE", 3, 6, fnRate, "V"),
    entry("REPLACE", 4, 4, fnReplace, "V"),
    entry("REPT", 2, 2, fnRept, "V"),
    entry("RIGHT", 1, 2, fnRight, "V"),
    entry("ROUND", 2, 2, fnRound, "V"),
    entry("ROUNDDOWN", 2, 2, fnRoundDown, "V"),
    entry("ROUNDUP", 2, 2, fnRoundUp, "V"),
    entry("ROW", 0, 1, fnRow, "D"),
    entry("ROWS", 1, 1, fnRows, "D"),
    entry("RSQ", 2, 2, fnRsq, "AA"),
    entry("SEARCH", 2, 3, fnSearch, "V"),
    entry("SECOND", 1, 1, fnSecond, "V"),
    entry("SIGN", 1, 1, fnSign, "V"),
    entry("SIN", 1, 1, fnSin, "V"),
    entry("SINH", 1, 1, fnSinh, "V"),
    entry("SKEW", 1, kMany, fnSkew, "D"),
    entry("SKEW.P", 1, kMany, fnSkewP, "D", kNew),
    entry("SLN", 3, 3, fnSln, "V"),
    entry("SLOPE", 2, 2, fnSlope, "AA"),
    entry("SMALL", 2, 2, fnSmall, "DV"),
    entry("SQRT", 1, 1, fnSqrt, "V"),
    entry("SQRTPI", 1, 1, fnSqrtPi, "V"),
    entry("STANDARDIZE", 3, 3, fnStandardize, "V"),
    entry("STDEV", 1, kMany, fnStdev, "D"),
    entry("STDEV.P", 1, kMany, fnStdevP, "D", kNew),
    entry("STDEV.S", 1, kMany, fnStdev, "D", kNew),
    entry("STDEVA", 1, kMany, fnStdevA, "D"),
    entry("STDEVP", 1, kMany, fnStdevP, "D"),
    entry("STDEVPA", 1, kMany, fnStdevPA, "D"),
    entry("STEYX", 2, 2, fnSteyx, "AA"),
    entry("SUBSTITUTE", 3, 4, fnSubstitute, "V"),
    entry("SUBTOTAL", 2, kMany, fnSubtotal, "VD"),
    entry("SUM", 1, kMany, fnSum, "D"),
    entry("SUMIF", 2, 3, fnSumIf, "DVD"),
    entry("SUMIFS", 3, kMany, fnSumIfs, "D|DV"),
    entry("SUMPRODUCT", 1, kMany, fnSumProduct, "A"),
    entry("SUMSQ", 1, kMany, fnSumSq, "D"),
    entry("SUMX2MY2", 2, 2, fnSumX2MY2, "AA"),
    entry("SUMX2PY2", 2, 2, fnSumX2PY2, "AA"),
    entry("SUMXMY2", 2, 2, fnSumXMY2, "AA"),
    entry("SWITCH", 3, kMany, fnSwitch, "V", kNew),
    entry("T", 1, 1, fnT, "V"),
    entry("T.DIST", 3, 3, fnTDistLeft, "V", kNew),
    entry("T.DIST.2T", 2, 2, fnTDist2T, "V", kNew),
    entry("T.DIST.RT", 2, 2, fnTDistRight, "V", kNew),
    entry("T.INV", 2, 2, fnTInv, "V", kNew),
    entry("T.INV.2T", 2, 2, fnTInv2T, "V", kNew),
    entry("T.TEST", 4, 4, fnTTest, "AAVV", kNew),
    entry("TAN", 1, 1, fnTan, "V"),
    entry("TANH", 1, 1, fnTanh, "V"),
    entry("TDIST", 3, 3, fnTDist, "V"),
    entry("TEXT", 2, 2, fnText, "V"),
    entry("TEXTJOIN", 3, kMany, fnTextJoin, "DVD", kNew),
    entry("TIME", 3, 3, fnTime, "V"),
    entry("TIMEVALUE", 1, 1, fnTimeValue, "V"),
    entry("TINV", 2, 2, fnTInv2T, "V"),
    entry("TODAY", 0, 0, fnToday, "V", kVolatile),
    entry("TRANSPOSE", 1, 1, fnTranspose, "A"),
    entry("TREND", 1, 4, fnTrend, "AAAV"),
    entry("TRIM", 1, 1, fnTrim, "V"),
    entry("TRIMMEAN", 2, 2, fnTrimMean, "DV"),
    entry("TRUE", 0, 0, fnTrue, "V"),
    entry("TRUNC", 1, 2, fnTrunc, "V"),
    entry("TTEST", 4, 4, fnTTest, "AAVV"),
    entry("TYPE", 1, 1, fnType, "D"),
    entry("UNICHAR", 1, 1, fnUnichar, "V", kNew),
    entry("UNICODE", 1, 1, fnUnicode, "V", kNew),
    entry("UPPER", 1, 1, fnUpper, "V"),
    entry("VALUE", 1, 1, fnValue, "V"),
    entry("VAR", 1, kMany, fnVar, "D"),
    entry("VAR.P", 1, kMany, fnVarP, "D", kNew),
    entry("VAR.S", 1, kMany, fnVar, "D", kNew),
    entry("VARA", 1, kMany, fnVarA, "D"),
    entry("VARP", 1, kMany, fnVarP, "D"),
    entry("VARPA", 1, kMany, fnVarPA, "D"),
    entry("VLOOKUP", 3, 4, fnVLookup, "VDVV"),
    entry("WEEKDAY", 1, 2, fnWeekday, "V"),
    entry("WEEKNUM", 1, 2, fnWeekNum, "V"),
    entry("WEIBULL", 4, 4, fnWeibullDist, "V"),
    entry("WEIBULL.DIST", 4, 4, fnWeibullDist, "V", kNew),
    entry("WORKDAY", 2, 3, fnWorkday, "VVD"),
    entry("XIRR", 2, 3, fnXirr, "AAV"),
    entry("XLOOKUP", 3, 6, fnXLookup, "VAAVVV", kNew),
    entry("XMATCH", 2, 4, fnXMatch, "VAVV", kNew),
    entry("XNPV", 3, 3, fnXnpv, "VAA"),
    entry("XOR", 1, kMany, fnXor, "D", kNew),
    entry("YEAR", 1, 1, fnYear, "V"),
    entry("YEARFRAC", 2, 3, fnYearFrac, "V"),
    entry("Z.TEST", 2, 3, fnZTest, "DVV", kNew),
    entry("ZTEST", 2, 3, fnZTest, "DVV"),
};

static_assert(std::is_sorted(std::begin(kFunctions), std::end(kFunctions),
                             [](const FunctionInfo& a, const FunctionInfo& b) { return a.name < b.name; }),
              "the function table must stay sorted by name for the binary search");

} // namespace

std::string_view withoutFilePrefix(std::string_view name) {
    for (std::string_view prefix : {"_xlfn.", "_xlws."})
        if (name.size() > prefix.size() && equalsIgnoreCase(name.substr(0, prefix.size()), prefix))
            name.remove_prefix(prefix.size());
    return name;
}

const FunctionInfo* findFunction(std::string_view name) {
    name = withoutFilePrefix(name);
    // The table's names are ASCII upper case, so an ASCII upper-case comparison orders them.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    auto less = [&](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return upper(x) < upper(y); });
    };
    auto it = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), name,
                               [&](const FunctionInfo& f, std::string_view n) { return less(f.name, n); });
    if (it == std::end(kFunctions) || less(name, it->name)) return nullptr;
    return &*it;
}

const FunctionInfo& functionAt(int index) { return kFunctions[static_cast<size_t>(index)]; }

int functionCount() { return static_cast<int>(std::size(kFunctions)); }

ArgKind argumentKind(const FunctionInfo& info, int index) {
    std::string_view kinds = info.argKinds;
    size_t bar = kinds.find('|');
    std::string_view fixed = kinds.substr(0, bar);
    char letter = 'V';
    if (static_cast<size_t>(index) < fixed.size()) {
        letter = fixed[static_cast<size_t>(index)];
    } else if (bar != std::string_view::npos) {
        std::string_view group = kinds.substr(bar + 1);
        if (!group.empty()) letter = group[(static_cast<size_t>(index) - fixed.size()) % group.size()];
    } else if (!fixed.empty()) {
        letter = fixed.back();
    }
    switch (letter) {
    case 'D': return ArgKind::Data;
    case 'A': return ArgKind::Array;
    default: return ArgKind::Value;
    }
}

int functionIndex(const FunctionInfo& info) { return static_cast<int>(&info - kFunctions); }

} // namespace vello::engine
