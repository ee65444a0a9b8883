#include "rounded_power.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "exact_products.h"

namespace vantorel::rounded {

namespace {

std::atomic<long> slowPaths{0};

// 64 x 64 -> 128 bits.
void MulWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(__SIZEOF_INT128__)
    __extension__ using U128 = unsigned __int128;
    const U128 product = static_cast<U128>(a) * b;
    hi = static_cast<std::uint64_t>(product >> 64);
    lo = static_cast<std::uint64_t>(product);
#else  // portable 32-bit halves
    const std::uint64_t aLo = a & 0xffffffffu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xffffffffu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    lo = (mid << 32) | (ll & 0xffffffffu);
    hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
#endif
}

// An unsigned integer of three 64-bit words, least significant first.
struct Wide {
    std::uint64_t w[3];

    std::uint64_t Word(int i) const { return i >= 0 && i < 3 ? w[i] : 0; }
    bool Bit(int i) const { return ((Word(i >> 6) >> (i & 63)) & 1u) != 0; }
    bool AnyBelow(int i) const {  // any set bit at a position below i, for 0 <= i <= 192
        for (int word = 0; word < 3; ++word, i -= 64) {
            if (i <= 0) return false;
            const std::uint64_t mask = i >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << i) - 1);
            if ((w[word] & mask) != 0) return true;
        }
        return false;
    }
    int Length() const {  // position of the highest set bit, plus one; 0 for zero
        for (int word = 2; word >= 0; --word) {
            if (w[word] != 0) return word * 64 + 64 - std::countl_zero(w[word]);
        }
        return 0;
    }
    std::uint64_t ShiftedRight(int shift) const {  // the low 64 bits of this >> shift, shift >= 0
        const int word = shift >> 6, offset = shift & 63;
        const std::uint64_t low = Word(word) >> offset;
        return offset == 0 ? low : low | (Word(word + 1) << (64 - offset));
    }
};

double Assemble(std::uint64_t kept, int e, bool negative);

// The double nearest n * 2^e, ties to even, with gradual underflow and overflow to infinity.
double RoundWide(const Wide& n, int e, bool negative) {
    const int length = n.Length();
    if (length == 0) return negative ? -0.0 : 0.0;
    // Keep 53 bits, or fewer where the result is subnormal (no bit below 2^-1074).
    int shift = std::max(length - 53, -1074 - e);
    std::uint64_t kept = 0;
    if (shift <= 0) {
        kept = n.w[0];  // n < 2^53: exact
        shift = 0;
    } else if (shift <= 192) {
        kept = n.ShiftedRight(shift);
        if (n.Bit(shift - 1) && (n.AnyBelow(shift - 1) || (kept & 1u) != 0)) ++kept;
    }  // else every bit lies below half the smallest subnormal: zero
    return Assemble(kept, e + shift, negative);
}

// The double kept * 2^e, for kept the rounded significand: below 2^52 only for a subnormal,
// where e = -1074; a carry to 2^53 moves the exponent, as adding to the fields in place does.
double Assemble(std::uint64_t kept, int e, bool negative) {
    std::uint64_t bits = (static_cast<std::uint64_t>(e + 1074) << 52) + kept;
    constexpr std::uint64_t kInfinity = 0x7ffull << 52;
    if (e > 1100 || bits > kInfinity) bits = kInfinity;
    if (negative) bits |= std::uint64_t{1} << 63;
    return std::bit_cast<double>(bits);
}

}  // namespace

double Cube(double x) {
    if (!std::isfinite(x) || x == 0.0) return x * x * x;  // exact: zeros, infinities, NaN
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = 0;
    if (biased == 0) {
        e = -1074;  // subnormal: no hidden bit
    } else {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    // m^3 < 2^159 exactly: m^2 in two words, times m.
    std::uint64_t sqHi, sqLo;
    MulWide(m, m, sqHi, sqLo);
    std::uint64_t aHi, aLo, bHi, bLo;
    MulWide(sqLo, m, aHi, aLo);
    MulWide(sqHi, m, bHi, bLo);
    Wide cube{{aLo, aHi + bLo, bHi + ((aHi + bLo) < aHi ? 1u : 0u)}};
    if (biased != 0) {
        // x normal: m^3 lies in [2^156, 2^159), so the 53 bits kept and the rounding bit lie
        // at known words, without RoundWide's scans; unless the result is subnormal.
        const int shift = 192 - std::countl_zero(cube.w[2]) - 53;  // 104 to 106
        if (shift >= -1074 - 3 * e) {
            const int offset = shift - 64;  // in the middle word
            std::uint64_t kept = (cube.w[1] >> offset) | (cube.w[2] << (64 - offset));
            const bool half = ((cube.w[1] >> (offset - 1)) & 1u) != 0;
            const bool below =
                cube.w[0] != 0 || (cube.w[1] & ((std::uint64_t{1} << (offset - 1)) - 1)) != 0;
            if (half && (below || (kept & 1u) != 0)) ++kept;
            return Assemble(kept, 3 * e + shift, negative);
        }
    }
    return RoundWide(cube, 3 * e, negative);
}

double PowExact(double x, double y) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // The double format: 53 bits, normal exponents up to 2^1023, subnormals down to 2^-1074.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t base, exponent, result;
    mpfr_inits2(53, base, exponent, result, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(exponent, y, MPFR_RNDN);
    mpfr_subnormalize(result, mpfr_pow(result, base, exponent, MPFR_RNDN), MPFR_RNDN);
    const double value = mpfr_get_d(result, MPFR_RNDN);
    mpfr_clears(base, exponent, result, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return value;
}

namespace {

using exact::DoubleDouble;

// Exact sum of two doubles with |a| >= |b|.
DoubleDouble FastTwoSum(double a, double b) {
    const double hi = a + b;
    return {hi, b - (hi - a)};
}

// The exact errors of products, by Dekker's splitting or the fused multiply-add instruction
// (exact_products.h); never the C library's fma (MinGW-w64's is off on about one product in
// eleven).
using exact::DekkerProducts;
#if VANTOREL_EXACT_FMA
using exact::FusedProducts;
#endif

// The fast evaluation of x^y / 2^k for x = m * 2^(3k), m in [0.5, 4), and
// y = 1/3 - delta, delta = 1/(3 * 2^54): the cube root c = m^(1/3) in double-double by one
// Newton step from the C library's cbrt, times x^(-delta) = exp(-t), t = ln(x) * delta.
// Products gives the exact errors of products; both kinds give the same bits.
template <class Products>
[[gnu::always_inline]] inline detail::OneThirdEstimate EstimateWith(double x) {
    int e = 0;
    const double f = std::frexp(x, &e);  // x = f * 2^e, f in [0.5, 1)
    const int k = e >= 0 ? e / 3 : -((-e + 2) / 3);
    const int threeK = 3 * k;
    const double m = std::ldexp(f, e - threeK);  // x = m * 2^(3k), m in [0.5, 4)

    const double c0 = std::cbrt(m);
    // The residual m - c0^3, its leading part exact by error-free products.
    const double p = c0 * c0;
    const double q = Products::Error(c0, c0, p);  // c0^2 = p + q exactly
    const double s = p * c0;
    const double sErr = Products::Error(p, c0, s);  // p * c0 = s + sErr exactly
    const double u = q * c0;
    const double uErr = Products::Error(q, c0, u);          // q * c0 = u + uErr exactly
    const double residual = (((m - s) - sErr) - u) - uErr;  // m - s is exact (Sterbenz)
    const double correction = residual / (3.0 * p);
    const double step = std::fabs(correction / c0);
    if (!(step < 0x1p-45)) return {0.0, 0.0, 0.0, k, false};  // cbrt far off: no bound holds
    const DoubleDouble c = FastTwoSum(c0, correction);

    // t = ln(x) * delta with ln(x) = 3k ln 2 + ln(m) and delta = 2^-54 / 3 = dHi + dLo.
    constexpr double kLn2Hi = 0x1.62e42fefa3000p-1;  // 42 bits: 3k * kLn2Hi is exact, |3k| < 2^11
    constexpr double kLn2Lo = 0x1.3de6af278ece6p-42;
    constexpr double kDeltaHi = 0x1.5555555555555p-56;  // 2^-54 * (1/3 rounded)
    constexpr double kDeltaLo = 0x1.5555555555555p-110;
    const double a = threeK * kLn2Hi;
    const double b = threeK * kLn2Lo + std::log(m);
    const double tHi = kDeltaHi * a;
    const double tLo = Products::Error(kDeltaHi, a, tHi) + kDeltaHi * b + kDeltaLo * (a + b);
    // exp(-t) = 1 + w with w = -t + t^2 / 2 (|t| < 2^-45: t^3 / 6 < 2^-137).
    const double wHi = -tHi;
    const double wLo = -tLo + 0.5 * tHi * tHi;

    // y = (c.hi + c.lo) * (1 + wHi + wLo).
    const double prod = c.hi * wHi;
    const double prodErr = Products::Error(c.hi, wHi, prod);
    const DoubleDouble y = FastTwoSum(c.hi, prod);
    const double lo = y.lo + (prodErr + c.hi * wLo + c.lo + c.lo * wHi);

    // Error: the Newton step leaves about step^2; the rest (residual, t, roundings of the
    // low parts) stays below 2^-98 of the result. Twice that, to be safe.
    const double bound = std::fabs(y.hi) * (0x1p-97 + 2.0 * step * step);
    return {y.hi, lo, bound, k, true};
}

detail::OneThirdEstimate EstimateByDekker(double x) { return EstimateWith<DekkerProducts>(x); }

#if VANTOREL_EXACT_FMA
// Compiled for processors with the instruction (and so with AVX): called only on them.
[[gnu::target("fma")]] detail::OneThirdEstimate EstimateByFused(double x) {
    return EstimateWith<FusedProducts>(x);
}

bool ProcessorHasFma() {
    // Both: the instruction is VEX-encoded, so it needs the AVX state too.
    static const bool has = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx");
    return has;
}
#endif

// -1: as the processor allows; otherwise the Products value a test asked for.
std::atomic<int> forcedProducts{-1};

}  // namespace

bool detail::ProductsAvailable(Products products) {
#if VANTOREL_EXACT_FMA
    return products == Products::kDekker || ProcessorHasFma();
#else
    return products == Products::kDekker;
#endif
}

detail::Products detail::ActiveProducts() {
    const int forced = forcedProducts.load(std::memory_order_relaxed);
    if (forced >= 0) return static_cast<Products>(forced);
    return ProductsAvailable(Products::kFused) ? Products::kFused : Products::kDekker;
}

bool detail::ForceProducts(std::optional<Products> products) {
    if (products && !ProductsAvailable(*products)) return false;
    forcedProducts.store(products ? static_cast<int>(*products) : -1, std::memory_order_relaxed);
    return true;
}

detail::OneThirdEstimate detail::EstimateOneThird(double x, Products products) {
#if VANTOREL_EXACT_FMA
    if (products == Products::kFused) return EstimateByFused(x);
#else
    (void)products;
#endif
    return EstimateByDekker(x);
}

detail::OneThirdEstimate detail::EstimateOneThird(double x) {
    return EstimateOneThird(x, ActiveProducts());
}

// Ziv's test: the ends of the error interval round to the same double.
bool detail::RoundIfProven(double hi, double lo, double bound, double& out) {
    const double up = hi + (lo + bound);
    const double down = hi + (lo - bound);
    if (up != down) return false;
    out = up;
    return true;
}

double PowOneThird(double x) {
    if (!(x > 0.0) || !std::isfinite(x) || x == 1.0) return std::pow(x, 1.0 / 3.0);  // exact
    const detail::OneThirdEstimate estimate = detail::EstimateOneThird(x);
    double value = 0.0;
    if (estimate.valid && detail::RoundIfProven(estimate.hi, estimate.lo, estimate.bound, value)) {
        // x^y = m^(1/3) * 2^k * x^(-delta): the fast path holds all but 2^k, and scaling by it
        // is exact, the result being normal for every positive double x.
        return std::ldexp(value, estimate.k);
    }
    slowPaths.fetch_add(1, std::memory_order_relaxed);
    return PowExact(x, 1.0 / 3.0);
}

long SlowPathCount() { return slowPaths.load(std::memory_order_relaxed); }

}  // namespace vantorel::rounded
