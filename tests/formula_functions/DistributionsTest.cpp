// Normal, t and F distributions against R (the command is in the comment of each value), and the
// domain errors the spreadsheet answers with #NUM!.
#include "FunctionCase.h"

namespace vello::engine {
namespace {

TEST(Distributions, ValuesAgainstR) {
    GridContext ctx;
    const double tol = 1e-13;
    runCases(ctx, {
        {"NORMSINV", {num(0.3)}, N(-0.5244005127080406670, tol)},          // qnorm(0.3)
        {"NORM.S.INV", {num(0.975)}, N(1.9599639845400536053, tol)},       // qnorm(0.975)
        {"NORMSINV", {num(1e-10)}, N(-6.3613409024040556972, tol)},        // qnorm(1e-10)
        {"NORMSDIST", {num(1.5)}, N(0.9331927987311419148, tol)},          // pnorm(1.5)
        {"NORM.S.DIST", {num(1.5), logical(true)}, N(0.9331927987311419148, tol)},
        {"NORM.S.DIST", {num(1.5), logical(false)}, N(0.1295175956658917438, tol)}, // dnorm(1.5)
        {"NORMDIST", {num(42), num(40), num(1.5), logical(true)}, N(0.9087887802741321241, tol)},  // pnorm(42,40,1.5)
        {"NORM.DIST", {num(42), num(40), num(1.5), num(0)}, N(0.1093400497839957519, tol)},        // dnorm(42,40,1.5)
        {"NORMINV", {num(0.9), num(100), num(15)}, N(119.2232734831690095234, tol)},              // qnorm(0.9,100,15)
        {"NORM.INV", {num(0.9), num(100), num(15)}, N(119.2232734831690095234, tol)},
        {"TDIST", {num(2.5), num(10), num(1)}, N(0.0157234221183043879, 1e-12)},   // pt(2.5,10,lower.tail=FALSE)
        {"TDIST", {num(2.5), num(10.9), num(2.7)}, N(0.0314468442366087758, 1e-12)}, // df and tails truncated
        {"T.DIST.2T", {num(1.96), num(5)}, N(0.1072879525052941041, 1e-12)},       // 2*pt(1.96,5,lower.tail=FALSE)
        {"TDIST", {num(1.5), num(2), num(1)}, N(0.1361965624455004631, 1e-12)},    // pt(1.5,2,lower.tail=FALSE)
        {"T.INV.2T", {num(0.05), num(10)}, N(2.2281388519862743713, 1e-12)},       // qt(0.025,10,lower.tail=FALSE)
        {"TINV", {num(0.5), num(3)}, N(0.7648923284043451787, 1e-12)},             // qt(0.25,3,lower.tail=FALSE)
        {"FDIST", {num(3.5), num(2), num(17)}, N(0.0533359797422803955, 1e-12)},   // pf(3.5,2,17,lower.tail=FALSE)
        {"F.DIST.RT", {num(15.2069), num(6), num(4)}, N(0.0099999569972373126, 1e-11)}, // pf(15.2069,6,4,lower.tail=FALSE)
        {"TDIST", {num(0), num(5), num(2)}, N(1)},
        {"T.INV.2T", {num(1), num(5)}, N(0)},
    });
}

TEST(Distributions, DomainErrors) {
    GridContext ctx;
    runCases(ctx, {
        {"NORMSINV", {num(0)}, E(ErrorCode::Num)},
        {"NORMSINV", {num(1)}, E(ErrorCode::Num)},
        {"NORM.S.INV", {num(-0.5)}, E(ErrorCode::Num)},
        {"NORMSINV", {txt("x")}, E(ErrorCode::Value)},
        {"NORMSINV", {err(ErrorCode::NA)}, E(ErrorCode::NA)},
        {"NORMINV", {num(0.5), num(0), num(0)}, E(ErrorCode::Num)},
        {"NORM.INV", {num(1), num(0), num(1)}, E(ErrorCode::Num)},
        {"NORMDIST", {num(1), num(0), num(0), logical(true)}, E(ErrorCode::Num)},
        {"NORMDIST", {num(1), num(0), num(-1), logical(true)}, E(ErrorCode::Num)},
        {"NORMDIST", {num(1), txt("a"), num(1), logical(true)}, E(ErrorCode::Value)},
        {"NORMDIST", {num(1), num(0), num(1), txt("maybe")}, E(ErrorCode::Value)},
        {"TDIST", {num(-1), num(5), num(2)}, E(ErrorCode::Num)},
        {"TDIST", {num(1), num(0.9), num(2)}, E(ErrorCode::Num)},   // df truncates to 0
        {"TDIST", {num(1), num(5), num(3)}, E(ErrorCode::Num)},
        {"TDIST", {num(1), num(5), num(0)}, E(ErrorCode::Num)},
        {"T.DIST.2T", {num(-1), num(5)}, E(ErrorCode::Num)},
        {"T.DIST.2T", {num(1), num(0)}, E(ErrorCode::Num)},
        {"T.INV.2T", {num(0), num(5)}, E(ErrorCode::Num)},
        {"T.INV.2T", {num(1.5), num(5)}, E(ErrorCode::Num)},
        {"TINV", {num(0.05), num(0.5)}, E(ErrorCode::Num)},
        {"FDIST", {num(-1), num(2), num(3)}, E(ErrorCode::Num)},
        {"FDIST", {num(1), num(0), num(3)}, E(ErrorCode::Num)},
        {"F.DIST.RT", {num(1), num(2), num(0.5)}, E(ErrorCode::Num)},
        {"F.DIST.RT", {num(1), num(1e10), num(2)}, E(ErrorCode::Num)},
    });
}

} // namespace
} // namespace vello::engine
