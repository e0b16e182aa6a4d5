// The handlers of the function library, one per spreadsheet function, defined in the category files
// and registered in FunctionTable.cpp.
#pragma once

#include "spreadsheet/formula/FunctionTable.h"

namespace vello::engine {

#define VELLO_HANDLER(name) EvalValue name(FunctionContext& ctx, std::span<const EvalValue> args)

// Combinatorics.cpp
VELLO_HANDLER(fnFact);
VELLO_HANDLER(fnCombin);
VELLO_HANDLER(fnPermut);
VELLO_HANDLER(fnGcd);
VELLO_HANDLER(fnLcm);
VELLO_HANDLER(fnCombinA);
VELLO_HANDLER(fnFactDouble);
VELLO_HANDLER(fnMultinomial);

// ConditionalAggregates.cpp
VELLO_HANDLER(fnSumIf);
VELLO_HANDLER(fnAverageIf);
VELLO_HANDLER(fnCountIfs);
VELLO_HANDLER(fnSumIfs);
VELLO_HANDLER(fnAverageIfs);
VELLO_HANDLER(fnMaxIfs);
VELLO_HANDLER(fnMinIfs);

// Correlation.cpp
VELLO_HANDLER(fnCorrel);
VELLO_HANDLER(fnRsq);
VELLO_HANDLER(fnSlope);
VELLO_HANDLER(fnIntercept);
VELLO_HANDLER(fnSteyx);
VELLO_HANDLER(fnForecast);
VELLO_HANDLER(fnCovar);
VELLO_HANDLER(fnCovarianceS);
VELLO_HANDLER(fnFisher);
VELLO_HANDLER(fnFisherInv);

// Counting.cpp
VELLO_HANDLER(fnCount);
VELLO_HANDLER(fnCountA);
VELLO_HANDLER(fnCountBlank);
VELLO_HANDLER(fnCountIf);

// DateFunctions.cpp
VELLO_HANDLER(fnDate);
VELLO_HANDLER(fnTime);
VELLO_HANDLER(fnYear);
VELLO_HANDLER(fnMonth);
VELLO_HANDLER(fnDay);
VELLO_HANDLER(fnHour);
VELLO_HANDLER(fnMinute);
VELLO_HANDLER(fnSecond);
VELLO_HANDLER(fnWeekday);
VELLO_HANDLER(fnWeekNum);
VELLO_HANDLER(fnIsoWeekNum);
VELLO_HANDLER(fnDateValue);
VELLO_HANDLER(fnTimeValue);
VELLO_HANDLER(fnEDate);
VELLO_HANDLER(fnEOMonth);
VELLO_HANDLER(fnDays);
VELLO_HANDLER(fnDateDif);
VELLO_HANDLER(fnDays360);
VELLO_HANDLER(fnNow);
VELLO_HANDLER(fnToday);

// DiscreteDistributions.cpp
VELLO_HANDLER(fnBinomDist);
VELLO_HANDLER(fnPoisson);
VELLO_HANDLER(fnBinomInv);
VELLO_HANDLER(fnHypGeomDist);
VELLO_HANDLER(fnNegBinomDist);

// Distributions.cpp
VELLO_HANDLER(fnNormSInv);
VELLO_HANDLER(fnPhi);
VELLO_HANDLER(fnGauss);
VELLO_HANDLER(fnWeibullDist);
VELLO_HANDLER(fnNormInv);
VELLO_HANDLER(fnNormSDistLegacy);
VELLO_HANDLER(fnNormSDist);
VELLO_HANDLER(fnNormDist);
VELLO_HANDLER(fnTDist);
VELLO_HANDLER(fnTDist2T);
VELLO_HANDLER(fnTInv2T);
VELLO_HANDLER(fnTDistLeft);
VELLO_HANDLER(fnTDistRight);
VELLO_HANDLER(fnTInv);
VELLO_HANDLER(fnFDist);
VELLO_HANDLER(fnFDistLeft);
VELLO_HANDLER(fnFInv);
VELLO_HANDLER(fnFInvRight);
VELLO_HANDLER(fnChiDistRight);
VELLO_HANDLER(fnChiSqDist);
VELLO_HANDLER(fnChiInvRight);
VELLO_HANDLER(fnChiSqInv);
VELLO_HANDLER(fnStandardize);

// Finance.cpp
VELLO_HANDLER(fnPmt);
VELLO_HANDLER(fnPv);
VELLO_HANDLER(fnFv);
VELLO_HANDLER(fnNper);
VELLO_HANDLER(fnRate);
VELLO_HANDLER(fnNpv);
VELLO_HANDLER(fnIrr);

// GammaBeta.cpp
VELLO_HANDLER(fnGammaDist);
VELLO_HANDLER(fnGammaInv);
VELLO_HANDLER(fnGammaLn);
VELLO_HANDLER(fnExponDist);
VELLO_HANDLER(fnBetaDistLegacy);
VELLO_HANDLER(fnBetaDist);
VELLO_HANDLER(fnBetaInv);
VELLO_HANDLER(fnLogNormDistLegacy);
VELLO_HANDLER(fnLogNormDist);
VELLO_HANDLER(fnLogNormInv);

// HypothesisTests.cpp
VELLO_HANDLER(fnTTest);
VELLO_HANDLER(fnFTest);
VELLO_HANDLER(fnChiTest);
VELLO_HANDLER(fnZTest);
VELLO_HANDLER(fnConfidenceNorm);
VELLO_HANDLER(fnConfidenceT);

// Index.cpp
VELLO_HANDLER(fnIndex);

// Information.cpp
VELLO_HANDLER(fnIsError);
VELLO_HANDLER(fnIsErr);
VELLO_HANDLER(fnIsNa);
VELLO_HANDLER(fnIsNumber);
VELLO_HANDLER(fnIsText);
VELLO_HANDLER(fnIsNonText);
VELLO_HANDLER(fnIsLogical);
VELLO_HANDLER(fnIsBlank);
VELLO_HANDLER(fnIsRef);
VELLO_HANDLER(fnIsEven);
VELLO_HANDLER(fnIsOdd);
VELLO_HANDLER(fnN);
VELLO_HANDLER(fnT);
VELLO_HANDLER(fnType);
VELLO_HANDLER(fnErrorType);
VELLO_HANDLER(fnNa);

// Logical.cpp
VELLO_HANDLER(fnAnd);
VELLO_HANDLER(fnOr);
VELLO_HANDLER(fnXor);
VELLO_HANDLER(fnNot);
VELLO_HANDLER(fnIf);
VELLO_HANDLER(fnIfs);
VELLO_HANDLER(fnSwitch);
VELLO_HANDLER(fnIfError);
VELLO_HANDLER(fnIfNa);
VELLO_HANDLER(fnTrue);
VELLO_HANDLER(fnFalse);

// Lookup.cpp
VELLO_HANDLER(fnVLookup);
VELLO_HANDLER(fnHLookup);
VELLO_HANDLER(fnMatch);
VELLO_HANDLER(fnLookup);
VELLO_HANDLER(fnXLookup);
VELLO_HANDLER(fnXMatch);

// Math.cpp
VELLO_HANDLER(fnAbs);
VELLO_HANDLER(fnSqrt);
VELLO_HANDLER(fnSqrtPi);
VELLO_HANDLER(fnInt);
VELLO_HANDLER(fnMod);
VELLO_HANDLER(fnPower);
VELLO_HANDLER(fnExp);
VELLO_HANDLER(fnLn);
VELLO_HANDLER(fnLog10);
VELLO_HANDLER(fnLog);
VELLO_HANDLER(fnPi);
VELLO_HANDLER(fnSign);
VELLO_HANDLER(fnQuotient);

// NumberText.cpp
VELLO_HANDLER(fnText);
VELLO_HANDLER(fnFixed);
VELLO_HANDLER(fnDollar);
VELLO_HANDLER(fnValue);
VELLO_HANDLER(fnNumberValue);

// OrderStatistics.cpp
VELLO_HANDLER(fnLarge);
VELLO_HANDLER(fnSmall);
VELLO_HANDLER(fnPercentileInc);
VELLO_HANDLER(fnPercentileExc);
VELLO_HANDLER(fnQuartileInc);
VELLO_HANDLER(fnQuartileExc);
VELLO_HANDLER(fnPercentRankInc);
VELLO_HANDLER(fnPercentRankExc);
VELLO_HANDLER(fnRankEq);
VELLO_HANDLER(fnRankAvg);
VELLO_HANDLER(fnTrimMean);
VELLO_HANDLER(fnFrequency);

// Random.cpp
VELLO_HANDLER(fnRand);
VELLO_HANDLER(fnRandBetween);

// References.cpp
VELLO_HANDLER(fnChoose);
VELLO_HANDLER(fnRows);
VELLO_HANDLER(fnColumns);
VELLO_HANDLER(fnRow);
VELLO_HANDLER(fnColumn);
VELLO_HANDLER(fnOffset);
VELLO_HANDLER(fnIndirect);
VELLO_HANDLER(fnAddress);
VELLO_HANDLER(fnTranspose);

// Regression.cpp
VELLO_HANDLER(fnLinest);

// Rounding.cpp
VELLO_HANDLER(fnTrunc);
VELLO_HANDLER(fnCeiling);
VELLO_HANDLER(fnFloor);
VELLO_HANDLER(fnMRound);
VELLO_HANDLER(fnCeilingMath);
VELLO_HANDLER(fnFloorMath);
VELLO_HANDLER(fnEven);
VELLO_HANDLER(fnOdd);
VELLO_HANDLER(fnRound);
VELLO_HANDLER(fnRoundUp);
VELLO_HANDLER(fnRoundDown);

// Statistical.cpp
VELLO_HANDLER(fnAverage);
VELLO_HANDLER(fnAverageA);
VELLO_HANDLER(fnMin);
VELLO_HANDLER(fnMax);
VELLO_HANDLER(fnMinA);
VELLO_HANDLER(fnMaxA);
VELLO_HANDLER(fnMedian);
VELLO_HANDLER(fnMode);
VELLO_HANDLER(fnStdev);
VELLO_HANDLER(fnStdevP);
VELLO_HANDLER(fnVar);
VELLO_HANDLER(fnVarP);
VELLO_HANDLER(fnStdevA);
VELLO_HANDLER(fnStdevPA);
VELLO_HANDLER(fnVarA);
VELLO_HANDLER(fnVarPA);
VELLO_HANDLER(fnDevSq);
VELLO_HANDLER(fnAveDev);
VELLO_HANDLER(fnGeoMean);
VELLO_HANDLER(fnHarMean);
VELLO_HANDLER(fnSkew);
VELLO_HANDLER(fnKurt);
VELLO_HANDLER(fnSkewP);
VELLO_HANDLER(fnModeMult);

// Subtotal.cpp
VELLO_HANDLER(fnSubtotal);
VELLO_HANDLER(fnAggregate);

// Sums.cpp
VELLO_HANDLER(fnSum);
VELLO_HANDLER(fnSumSq);
VELLO_HANDLER(fnSumProduct);
VELLO_HANDLER(fnProduct);
VELLO_HANDLER(fnSumX2MY2);
VELLO_HANDLER(fnSumX2PY2);
VELLO_HANDLER(fnSumXMY2);

// Text.cpp
VELLO_HANDLER(fnLen);
VELLO_HANDLER(fnLeft);
VELLO_HANDLER(fnRight);
VELLO_HANDLER(fnMid);
VELLO_HANDLER(fnUpper);
VELLO_HANDLER(fnLower);
VELLO_HANDLER(fnTrim);

// TextCharacters.cpp
VELLO_HANDLER(fnChar);
VELLO_HANDLER(fnCode);
VELLO_HANDLER(fnUnichar);
VELLO_HANDLER(fnUnicode);
VELLO_HANDLER(fnClean);
VELLO_HANDLER(fnProper);

// TextJoin.cpp
VELLO_HANDLER(fnConcatenate);
VELLO_HANDLER(fnConcat);
VELLO_HANDLER(fnTextJoin);

// TextSearch.cpp
VELLO_HANDLER(fnFind);
VELLO_HANDLER(fnSearch);
VELLO_HANDLER(fnSubstitute);
VELLO_HANDLER(fnReplace);
VELLO_HANDLER(fnRept);
VELLO_HANDLER(fnExact);

// Trend.cpp
VELLO_HANDLER(fnTrend);
VELLO_HANDLER(fnGrowth);
VELLO_HANDLER(fnLogest);

// Trigonometry.cpp
VELLO_HANDLER(fnSin);
VELLO_HANDLER(fnCos);
VELLO_HANDLER(fnTan);
VELLO_HANDLER(fnAsin);
VELLO_HANDLER(fnAcos);
VELLO_HANDLER(fnAtan);
VELLO_HANDLER(fnSinh);
VELLO_HANDLER(fnCosh);
VELLO_HANDLER(fnTanh);
VELLO_HANDLER(fnAsinh);
VELLO_HANDLER(fnAcosh);
VELLO_HANDLER(fnAtanh);
VELLO_HANDLER(fnAtan2);
VELLO_HANDLER(fnRadians);
VELLO_HANDLER(fnDegrees);

// WorkingDays.cpp
VELLO_HANDLER(fnNetworkDays);
VELLO_HANDLER(fnWorkday);
VELLO_HANDLER(fnNetworkDaysIntl);
VELLO_HANDLER(fnWorkdayIntl);
VELLO_HANDLER(fnYearFrac);

// CashFlows.cpp
VELLO_HANDLER(fnMirr);
VELLO_HANDLER(fnXnpv);
VELLO_HANDLER(fnXirr);

// LoanSchedules.cpp
VELLO_HANDLER(fnIpmt);
VELLO_HANDLER(fnPpmt);
VELLO_HANDLER(fnCumIpmt);
VELLO_HANDLER(fnCumPrinc);
VELLO_HANDLER(fnSln);
VELLO_HANDLER(fnEffect);
VELLO_HANDLER(fnNominal);

// Matrices.cpp
VELLO_HANDLER(fnMMult);
VELLO_HANDLER(fnMDeterm);
VELLO_HANDLER(fnMInverse);

// Engineering.cpp
VELLO_HANDLER(fnDec2Bin);
VELLO_HANDLER(fnDec2Oct);
VELLO_HANDLER(fnDec2Hex);
VELLO_HANDLER(fnBin2Dec);
VELLO_HANDLER(fnOct2Dec);
VELLO_HANDLER(fnHex2Dec);
VELLO_HANDLER(fnBin2Oct);
VELLO_HANDLER(fnBin2Hex);
VELLO_HANDLER(fnOct2Bin);
VELLO_HANDLER(fnOct2Hex);
VELLO_HANDLER(fnHex2Bin);
VELLO_HANDLER(fnHex2Oct);
VELLO_HANDLER(fnBase);
VELLO_HANDLER(fnDecimal);
VELLO_HANDLER(fnBitAnd);
VELLO_HANDLER(fnBitOr);
VELLO_HANDLER(fnBitXor);
VELLO_HANDLER(fnBitLShift);
VELLO_HANDLER(fnBitRShift);
VELLO_HANDLER(fnDelta);
VELLO_HANDLER(fnGeStep);

// Depreciation.cpp
VELLO_HANDLER(fnDb);
VELLO_HANDLER(fnDdb);
VELLO_HANDLER(fnSyd);
VELLO_HANDLER(fnIsPmt);
VELLO_HANDLER(fnVdb);

// UnitConversion.cpp
VELLO_HANDLER(fnConvert);

// RomanNumerals.cpp
VELLO_HANDLER(fnRoman);
VELLO_HANDLER(fnArabic);

// TextCodes.cpp
VELLO_HANDLER(fnEncodeUrl);
VELLO_HANDLER(fnAsc);
VELLO_HANDLER(fnDbcs);
VELLO_HANDLER(fnHyperlink);

// Trigonometry.cpp: the reciprocal functions
VELLO_HANDLER(fnCot);
VELLO_HANDLER(fnCsc);
VELLO_HANDLER(fnSec);
VELLO_HANDLER(fnCoth);
VELLO_HANDLER(fnCsch);
VELLO_HANDLER(fnSech);
VELLO_HANDLER(fnAcot);
VELLO_HANDLER(fnAcoth);

// GammaBeta.cpp, Combinatorics.cpp, Math.cpp
VELLO_HANDLER(fnGamma);
VELLO_HANDLER(fnErf);
VELLO_HANDLER(fnErfPrecise);
VELLO_HANDLER(fnErfc);
VELLO_HANDLER(fnPermutationA);
VELLO_HANDLER(fnSeriesSum);

// Information.cpp: functions about a reference
VELLO_HANDLER(fnIsFormula);
VELLO_HANDLER(fnFormulaText);
VELLO_HANDLER(fnSheet);
VELLO_HANDLER(fnSheets);
VELLO_HANDLER(fnAreas);
VELLO_HANDLER(fnCell);
VELLO_HANDLER(fnSingle);

// Database.cpp
VELLO_HANDLER(fnDSum);
VELLO_HANDLER(fnDAverage);
VELLO_HANDLER(fnDCount);
VELLO_HANDLER(fnDCountA);
VELLO_HANDLER(fnDGet);
VELLO_HANDLER(fnDMax);
VELLO_HANDLER(fnDMin);
VELLO_HANDLER(fnDProduct);
VELLO_HANDLER(fnDStDev);
VELLO_HANDLER(fnDStDevP);
VELLO_HANDLER(fnDVar);
VELLO_HANDLER(fnDVarP);

// Bessel.cpp, ProbabilityRanges.cpp, ComplexNumbers.cpp
VELLO_HANDLER(fnBesselI);
VELLO_HANDLER(fnBesselJ);
VELLO_HANDLER(fnBesselK);
VELLO_HANDLER(fnBesselY);
VELLO_HANDLER(fnBinomDistRange);
VELLO_HANDLER(fnProb);
VELLO_HANDLER(fnComplex);
VELLO_HANDLER(fnImAbs);
VELLO_HANDLER(fnImaginary);
VELLO_HANDLER(fnImArgument);
VELLO_HANDLER(fnImConjugate);
VELLO_HANDLER(fnImCos);
VELLO_HANDLER(fnImCosh);
VELLO_HANDLER(fnImCot);
VELLO_HANDLER(fnImCsc);
VELLO_HANDLER(fnImCsch);
VELLO_HANDLER(fnImDiv);
VELLO_HANDLER(fnImExp);
VELLO_HANDLER(fnImLn);
VELLO_HANDLER(fnImLog10);
VELLO_HANDLER(fnImLog2);
VELLO_HANDLER(fnImPower);
VELLO_HANDLER(fnImProduct);
VELLO_HANDLER(fnImReal);
VELLO_HANDLER(fnImSec);
VELLO_HANDLER(fnImSech);
VELLO_HANDLER(fnImSin);
VELLO_HANDLER(fnImSinh);
VELLO_HANDLER(fnImSqrt);
VELLO_HANDLER(fnImSub);
VELLO_HANDLER(fnImSum);
VELLO_HANDLER(fnImTan);

// Discounted.cpp
VELLO_HANDLER(fnDisc);
VELLO_HANDLER(fnIntRate);
VELLO_HANDLER(fnReceived);
VELLO_HANDLER(fnPriceDisc);
VELLO_HANDLER(fnYieldDisc);
VELLO_HANDLER(fnTBillPrice);
VELLO_HANDLER(fnTBillYield);
VELLO_HANDLER(fnTBillEq);
VELLO_HANDLER(fnGetPivotData);

// Coupons.cpp
VELLO_HANDLER(fnAccrIntM);
VELLO_HANDLER(fnAccrInt);
VELLO_HANDLER(fnCoupDayBs);
VELLO_HANDLER(fnCoupDays);
VELLO_HANDLER(fnCoupDaysNc);
VELLO_HANDLER(fnCoupNcd);
VELLO_HANDLER(fnCoupNum);
VELLO_HANDLER(fnCoupPcd);
VELLO_HANDLER(fnPrice);
VELLO_HANDLER(fnYield);

// ArrayShaping.cpp, TextParts.cpp
VELLO_HANDLER(fnSequence);
VELLO_HANDLER(fnTake);
VELLO_HANDLER(fnDrop);
VELLO_HANDLER(fnChooseRows);
VELLO_HANDLER(fnChooseCols);
VELLO_HANDLER(fnToCol);
VELLO_HANDLER(fnToRow);
VELLO_HANDLER(fnWrapRows);
VELLO_HANDLER(fnWrapCols);
VELLO_HANDLER(fnVStack);
VELLO_HANDLER(fnHStack);
VELLO_HANDLER(fnExpand);
VELLO_HANDLER(fnSort);
VELLO_HANDLER(fnSortBy);
VELLO_HANDLER(fnUnique);
VELLO_HANDLER(fnFilter);
VELLO_HANDLER(fnTextBefore);
VELLO_HANDLER(fnTextAfter);
VELLO_HANDLER(fnRandArray);
VELLO_HANDLER(fnTextSplit);

#undef VELLO_HANDLER

} // namespace vello::engine
