// Complex numbers written as text ("3+4i", "-2.5j", "i", "7"): COMPLEX makes one, and the IM...
// functions compute with them. Text that is no complex number is #NUM!; results are written with up
// to 15 significant digits and the suffix of the first argument that has one ("i" when none has).
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <complex>
#include <cstdio>
#include <cstdlib>

namespace vello::engine {

namespace {

using Complex = std::complex<double>;

// Reads a real number at text[i], leaving i after it; false when there is none.
bool readReal(const std::string& text, size_t& i, double& out) {
    const char* begin = text.c_str() + i;
    if (*begin == '\0' || std::isspace(static_cast<unsigned char>(*begin))) return false;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    // strtod also reads "inf", "nan" and hexadecimal numbers, which are no part of the notation.
    for (const char* p = begin; p < end; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)) && *p != 'e' && *p != 'E') return false;
    i += static_cast<size_t>(end - begin);
    return true;
}

// "a", "bi", "a+bi", "a-bi", "i", "-i", "a+i"; suffix is set to 'i' or 'j' when the text has one.
std::optional<Complex> parseComplex(const std::string& text, char& suffix) {
    if (text.empty()) return Complex(0, 0);
    auto isSuffix = [](char c) { return c == 'i' || c == 'j'; };
    size_t i = 0;
    double first = 0;
    const bool sign = text[0] == '+' || text[0] == '-';
    // A lone imaginary unit, signed or not.
    if (text.size() <= 2 && isSuffix(text.back()) && (text.size() == 1 || sign)) {
        suffix = text.back();
        return Complex(0, text[0] == '-' ? -1 : 1);
    }
    if (!readReal(text, i, first)) return std::nullopt;
    if (i == text.size()) return Complex(first, 0);
    if (isSuffix(text[i]) && i + 1 == text.size()) {
        suffix = text[i];
        return Complex(0, first);
    }
    if (text[i] != '+' && text[i] != '-') return std::nullopt;
    double second = 0;
    if (i + 2 == text.size() && isSuffix(text[i + 1])) {
        second = text[i] == '-' ? -1 : 1;
        ++i;
    } else if (!readReal(text, i, second) || i + 1 != text.size() || !isSuffix(text[i])) {
        return std::nullopt;
    }
    suffix = text[i];
    return Complex(first, second);
}

std::string realText(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return toText(EvalValue::makeNumber(std::strtod(buffer, nullptr)));
}

std::string complexText(Complex z, char suffix) {
    // Parts are written as computed: IMPOWER("i", 2) keeps its imaginary rounding error.
    const double re = z.real(), im = z.imag();
    if (im == 0) return realText(re);
    std::string out;
    if (re != 0) {
        out = realText(re);
        if (im > 0) out += '+';
    }
    if (im == -1) out += '-';
    else if (im != 1) out += realText(im);
    out += suffix;
    return out;
}

// The arguments of a complex function and the suffix they agree on.
class ComplexArguments {
public:
    explicit ComplexArguments(const FunctionContext& ctx) : m_ctx(ctx) {}

    std::optional<EvalValue> read(const EvalValue& arg, Complex& out) {
        EvalValue v = scalarArgument(m_ctx, arg);
        if (v.isError()) return v;
        if (v.isBoolean()) return valueError();
        if (v.isNumber()) {
            out = Complex(v.number, 0);
            return std::nullopt;
        }
        char suffix = '\0';
        auto z = parseComplex(toText(v), suffix);
        if (!z) return numError();
        // The first suffix met is the result's.
        if (m_suffix == '\0') m_suffix = suffix;
        out = *z;
        return std::nullopt;
    }

    EvalValue result(Complex z) const {
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return numError();
        return EvalValue::makeText(complexText(z, m_suffix == '\0' ? 'i' : m_suffix));
    }

private:
    const FunctionContext& m_ctx;
    char m_suffix = '\0';
};

template <class F> EvalValue unaryComplex(FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    ComplexArguments in(ctx);
    Complex z;
    if (auto error = in.read(args[0], z)) return *error;
    return in.result(f(z));
}

template <class F> EvalValue realOfComplex(FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    ComplexArguments in(ctx);
    Complex z;
    if (auto error = in.read(args[0], z)) return *error;
    return numberResult(f(z));
}

// IMSUM and IMPRODUCT: every value of every argument (ranges and arrays included).
template <class F>
EvalValue foldComplex(FunctionContext& ctx, std::span<const EvalValue> args, Complex start, F&& f) {
    ComplexArguments in(ctx);
    Complex acc = start;
    for (const EvalValue& a : args) {
        if (a.isRef() || a.isArray()) {
            const long long n = elementCount(a);
            for (long long k = 0; k < n; ++k) {
                const CellView c = elementAt(ctx, a, k);
                EvalValue element;
                switch (c.kind) {
                case CellValue::Kind::Empty: continue;
                case CellValue::Kind::Number:
                case CellValue::Kind::Date: element = EvalValue::makeNumber(c.number); break;
                case CellValue::Kind::Error: return EvalValue::makeError(c.error);
                case CellValue::Kind::Boolean: element = EvalValue::makeBoolean(c.number != 0); break;
                default: element = EvalValue::makeText(std::string(c.text)); break;
                }
                Complex z;
                if (auto error = in.read(element, z)) return *error;
                acc = f(acc, z);
            }
            continue;
        }
        Complex z;
        if (auto error = in.read(a, z)) return *error;
        acc = f(acc, z);
    }
    return in.result(acc);
}

bool isZero(Complex z) { return z.real() == 0 && z.imag() == 0; }

} // namespace

EvalValue fnComplex(FunctionContext& ctx, std::span<const EvalValue> args) {
    // COMPLEX(real, imaginary, [suffix]): the suffix "i" or "j" (lower case), else #VALUE!.
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    std::string suffix;
    if (args.size() > 2 && !args[2].isMissing())
        if (auto error = textArgument(ctx, args[2], suffix)) return *error;
    if (!suffix.empty() && suffix != "i" && suffix != "j") return valueError();
    return EvalValue::makeText(complexText(Complex(v[0], v[1]), suffix.empty() ? 'i' : suffix[0]));
}

EvalValue fnImReal(FunctionContext& ctx, std::span<const EvalValue> args) {
    return realOfComplex(ctx, args, [](Complex z) { return z.real(); });
}
EvalValue fnImaginary(FunctionContext& ctx, std::span<const EvalValue> args) {
    return realOfComplex(ctx, args, [](Complex z) { return z.imag(); });
}
EvalValue fnImAbs(FunctionContext& ctx, std::span<const EvalValue> args) {
    return realOfComplex(ctx, args, [](Complex z) { return std::abs(z); });
}
EvalValue fnImArgument(FunctionContext& ctx, std::span<const EvalValue> args) {
    ComplexArguments in(ctx);
    Complex z;
    if (auto error = in.read(args[0], z)) return *error;
    if (isZero(z)) return divZeroError();
    return numberResult(std::arg(z));
}
EvalValue fnImConjugate(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::conj(z); });
}

EvalValue fnImSum(FunctionContext& ctx, std::span<const EvalValue> args) {
    return foldComplex(ctx, args, Complex(0, 0), [](Complex a, Complex b) { return a + b; });
}
EvalValue fnImProduct(FunctionContext& ctx, std::span<const EvalValue> args) {
    return foldComplex(ctx, args, Complex(1, 0), [](Complex a, Complex b) { return a * b; });
}
EvalValue fnImSub(FunctionContext& ctx, std::span<const EvalValue> args) {
    ComplexArguments in(ctx);
    Complex a, b;
    if (auto error = in.read(args[0], a)) return *error;
    if (auto error = in.read(args[1], b)) return *error;
    return in.result(a - b);
}
EvalValue fnImDiv(FunctionContext& ctx, std::span<const EvalValue> args) {
    ComplexArguments in(ctx);
    Complex a, b;
    if (auto error = in.read(args[0], a)) return *error;
    if (auto error = in.read(args[1], b)) return *error;
    if (isZero(b)) return numError();
    return in.result(a / b);
}
EvalValue fnImPower(FunctionContext& ctx, std::span<const EvalValue> args) {
    ComplexArguments in(ctx);
    Complex z;
    if (auto error = in.read(args[0], z)) return *error;
    EvalValue n = numberArgument(ctx, args[1]);
    if (n.isError()) return n;
    if (isZero(z)) return n.number > 0 ? in.result(Complex(0, 0)) : numError();
    // De Moivre: whole powers of a real base stay real.
    return in.result(std::polar(std::pow(std::abs(z), n.number), std::arg(z) * n.number));
}
EvalValue fnImSqrt(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::sqrt(z); });
}
EvalValue fnImExp(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::exp(z); });
}

namespace {

template <class F> EvalValue logarithm(FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    ComplexArguments in(ctx);
    Complex z;
    if (auto error = in.read(args[0], z)) return *error;
    if (isZero(z)) return numError();
    return in.result(f(z));
}

} // namespace

EvalValue fnImLn(FunctionContext& ctx, std::span<const EvalValue> args) {
    return logarithm(ctx, args, [](Complex z) { return std::log(z); });
}
EvalValue fnImLog10(FunctionContext& ctx, std::span<const EvalValue> args) {
    return logarithm(ctx, args, [](Complex z) { return std::log(z) / std::log(10.0); });
}
EvalValue fnImLog2(FunctionContext& ctx, std::span<const EvalValue> args) {
    return logarithm(ctx, args, [](Complex z) { return std::log(z) / std::log(2.0); });
}
EvalValue fnImSin(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::sin(z); });
}
EvalValue fnImCos(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::cos(z); });
}
EvalValue fnImTan(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::tan(z); });
}
EvalValue fnImSinh(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::sinh(z); });
}
EvalValue fnImCosh(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return std::cosh(z); });
}
EvalValue fnImSec(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return 1.0 / std::cos(z); });
}
EvalValue fnImSech(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return 1.0 / std::cosh(z); });
}
EvalValue fnImCsc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return 1.0 / std::sin(z); });
}
EvalValue fnImCsch(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return 1.0 / std::sinh(z); });
}
EvalValue fnImCot(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unaryComplex(ctx, args, [](Complex z) { return 1.0 / std::tan(z); });
}

} // namespace vello::engine
