#pragma once

// Double-double arithmetic on exact product errors, formed either by Dekker's splitting (any
// processor) or by the processor's fused multiply-add instruction (never the C library's fma,
// which some libraries do not round correctly). Same bits either way. Templates over the way,
// so that a caller instantiates its evaluation once for each and picks one at run time with
// rounded::detail::ActiveProducts(). The powers (rounded_power.cpp) and the collinear points
// (collinear_points.cpp) both form their products here.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTOREL_EXACT_FMA 1
#else
#define VANTOREL_EXACT_FMA 0
#endif

namespace vantorel::exact {

struct DoubleDouble {
    double hi, lo;
};

// a + b exactly, for any a and b (Knuth).
inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The rounding error of product = a * b, exactly, where no step overflows or underflows:
// halves of at most 26 bits (Veltkamp, for |a|, |b| < 2^995), whose products are exact.
struct DekkerProducts {
    static DoubleDouble Split(double a) {
        constexpr double kSplitter = 0x1p27 + 1.0;
        const double scaled = kSplitter * a;
        const double hi = scaled - (scaled - a);
        return {hi, a - hi};
    }
    static double Error(double a, double b, double product) {
        const DoubleDouble x = Split(a), y = Split(b);
        return ((((x.hi * y.hi - product) + x.hi * y.lo) + x.lo * y.hi) + x.lo * y.lo);
    }
};

#if VANTOREL_EXACT_FMA
// a * b - product rounded once: the exact error by IEEE 754. The instruction itself.
struct FusedProducts {
    [[gnu::target("fma")]] static double Error(double a, double b, double product) {
        return __builtin_fma(a, b, -product);
    }
};
#endif

// Each operation within a few units of 2^-106 of its exact result, relative to the size of
// its operands (the sum: to |x| + |y|), where nothing leaves the normal range.
template <class Products>
struct Ops {
    [[gnu::always_inline]] static DoubleDouble Product(double a, double b) {
        const double p = a * b;
        return {p, Products::Error(a, b, p)};
    }
    [[gnu::always_inline]] static DoubleDouble Add(DoubleDouble x, DoubleDouble y) {
        DoubleDouble s = TwoSum(x.hi, y.hi);
        s.lo += x.lo + y.lo;
        return TwoSum(s.hi, s.lo);
    }
    [[gnu::always_inline]] static DoubleDouble Mul(DoubleDouble x, DoubleDouble y) {
        DoubleDouble p = Product(x.hi, y.hi);
        p.lo += x.hi * y.lo + x.lo * y.hi;
        return TwoSum(p.hi, p.lo);
    }
    // x / y: three quotient digits, each from the remainder left by the ones before.
    [[gnu::always_inline]] static DoubleDouble Div(DoubleDouble x, DoubleDouble y) {
        const double q1 = x.hi / y.hi;
        const DoubleDouble r1 = Add(x, Negated(Mul({q1, 0.0}, y)));
        const double q2 = r1.hi / y.hi;
        const DoubleDouble r2 = Add(r1, Negated(Mul({q2, 0.0}, y)));
        const double q3 = r2.hi / y.hi;
        return Add(TwoSum(q1, q2), {q3, 0.0});
    }
    static DoubleDouble Negated(DoubleDouble x) { return {-x.hi, -x.lo}; }
};

}  // namespace vantorel::exact
