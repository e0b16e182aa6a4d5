// The handlers of the function library, one per spreadsheet function, defined in the category files
// (Logical.cpp, Math.cpp, ...) and registered in FunctionTable.cpp.
#pragma once

#include "spreadsheet/formula/FunctionTable.h"

namespace vello::engine {

#define VELLO_HANDLER(name) EvalValue name(FunctionContext& ctx, std::span<const EvalValue> args)

// Logical.cpp
VELLO_HANDLER(fnAnd);
VELLO_HANDLER(fnOr);
VELLO_HANDLER(fnNot);
VELLO_HANDLER(fnIf);
VELLO_HANDLER(fnIfError);
VELLO_HANDLER(fnTrue);
VELLO_HANDLER(fnFalse);

// Information.cpp
VELLO_HANDLER(fnIsError);
VELLO_HANDLER(fnIsNa);
VELLO_HANDLER(fnIsNumber);
VELLO_HANDLER(fnIsText);
VELLO_HANDLER(fnIsBlank);
VELLO_HANDLER(fnNa);

// Math.cpp
VELLO_HANDLER(fnSum);
VELLO_HANDLER(fnSumSq);
VELLO_HANDLER(fnSumProduct);
VELLO_HANDLER(fnSumIf);
VELLO_HANDLER(fnAbs);
VELLO_HANDLER(fnSqrt);
VELLO_HANDLER(fnInt);
VELLO_HANDLER(fnMod);
VELLO_HANDLER(fnPower);
VELLO_HANDLER(fnExp);
VELLO_HANDLER(fnLn);
VELLO_HANDLER(fnLog);
VELLO_HANDLER(fnLog10);
VELLO_HANDLER(fnPi);

// Rounding.cpp
VELLO_HANDLER(fnRound);
VELLO_HANDLER(fnRoundUp);
VELLO_HANDLER(fnRoundDown);

// Counting.cpp
VELLO_HANDLER(fnCount);
VELLO_HANDLER(fnCountA);
VELLO_HANDLER(fnCountBlank);
VELLO_HANDLER(fnCountIf);

// Statistical.cpp
VELLO_HANDLER(fnAverage);
VELLO_HANDLER(fnAverageA);
VELLO_HANDLER(fnMin);
VELLO_HANDLER(fnMax);
VELLO_HANDLER(fnMedian);
VELLO_HANDLER(fnMode);
VELLO_HANDLER(fnStdev);
VELLO_HANDLER(fnStdevP);
VELLO_HANDLER(fnVar);
VELLO_HANDLER(fnVarP);
VELLO_HANDLER(fnKurt);
VELLO_HANDLER(fnSkew);

// Correlation.cpp
VELLO_HANDLER(fnCorrel);
VELLO_HANDLER(fnRsq);
VELLO_HANDLER(fnSlope);
VELLO_HANDLER(fnIntercept);
VELLO_HANDLER(fnCovar);
VELLO_HANDLER(fnFisher);

// Distributions.cpp
VELLO_HANDLER(fnNormSInv);
VELLO_HANDLER(fnNormSDist);
VELLO_HANDLER(fnNormSDistLegacy);
VELLO_HANDLER(fnNormDist);
VELLO_HANDLER(fnNormInv);
VELLO_HANDLER(fnTDist);
VELLO_HANDLER(fnTDist2T);
VELLO_HANDLER(fnTInv2T);
VELLO_HANDLER(fnFDist);

// Regression.cpp
VELLO_HANDLER(fnLinest);

// Lookup.cpp
VELLO_HANDLER(fnIndex);

// Text.cpp
VELLO_HANDLER(fnConcatenate);
VELLO_HANDLER(fnLen);
VELLO_HANDLER(fnLeft);
VELLO_HANDLER(fnRight);
VELLO_HANDLER(fnMid);
VELLO_HANDLER(fnUpper);
VELLO_HANDLER(fnLower);
VELLO_HANDLER(fnTrim);
VELLO_HANDLER(fnValue);

#undef VELLO_HANDLER

} // namespace vello::engine
