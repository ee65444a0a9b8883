#include "collinear_points.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

#include "exact_products.h"
#include "rounded_power.h"

namespace vantorel {

namespace {

using exact::DoubleDouble;

// The solver's G (solver/l1_solver.cpp), as the same double.
constexpr double kGravitationalConstant = 6.6727004301751e-11;

std::atomic<long> slowPaths{0}, speedSlowPaths{0};

[[noreturn]] void Raise(ComputeFault::Kind kind) { throw ComputeFault(kind); }

// Every point is the root g in (0, 1] of one of two quintics, as a fraction of the separation
// from the "near" body (of mass near, the other of mass far, q = near / (near + far)):
//   inner (L1): g^5 - (3 - q) g^4 + (3 - 2q) g^3 - q g^2 + 2q g - q
//   outer (L2): g^5 + (3 - q) g^4 + (3 - 2q) g^3 - q g^2 - 2q g - q
// L3 is the outer point of the primary: the outer quintic with the masses' roles exchanged.
// Both are -q at 0 and positive at 1, with one root between, where they rise.
struct Roles {
    bool inner;
    double near, far;
};

Roles RolesOf(CollinearPoint point, double m1, double m2) {
    switch (point) {
        case CollinearPoint::L1:
            return {true, m2, m1};
        case CollinearPoint::L2:
            return {false, m2, m1};
        case CollinearPoint::L3:
            return {false, m1, m2};
    }
    return {true, m2, m1};
}

void CheckInputs(double m1, double m2, double sma) {
    // Comparisons fail for NaN, so every non-finite or out-of-range input lands here.
    if (!(m1 > 0.0 && m1 <= 0x1.fffffffffffffp1023 && m2 >= 0.0 && m2 <= 0x1.fffffffffffffp1023 &&
          sma > 0.0 && sma <= 0x1.fffffffffffffp1023)) {
        Raise(ComputeFault::Kind::InvalidArgument);
    }
}

// ---- The fast path: double-double, with an error bound ----

struct Quintic {
    DoubleDouble c[6];  // c[i] multiplies g^i; c[5] = 1
    double abs[6];      // |c[i]|, for bounds
};

template <class Products>
struct Fast {
    using Ops = exact::Ops<Products>;

    static Quintic Coefficients(bool inner, DoubleDouble q) {
        const DoubleDouble three{3.0, 0.0}, minusQ = Ops::Negated(q);
        const DoubleDouble twoQ{2.0 * q.hi, 2.0 * q.lo};
        Quintic p{};
        p.c[5] = {1.0, 0.0};
        p.c[4] = Ops::Add(three, minusQ);
        if (inner) p.c[4] = Ops::Negated(p.c[4]);
        p.c[3] = Ops::Add(three, Ops::Negated(twoQ));
        p.c[2] = minusQ;
        p.c[1] = inner ? twoQ : Ops::Negated(twoQ);
        p.c[0] = minusQ;
        for (int i = 0; i < 6; ++i) p.abs[i] = std::fabs(p.c[i].hi);
        return p;
    }

    static DoubleDouble Value(const Quintic& p, DoubleDouble g) {
        DoubleDouble v = p.c[5];
        for (int i = 4; i >= 0; --i) v = Ops::Add(Ops::Mul(v, g), p.c[i]);
        return v;
    }
};

double ValueD(const Quintic& p, double g) {
    double v = 1.0;
    for (int i = 4; i >= 0; --i) v = v * g + p.c[i].hi;
    return v;
}
double SlopeD(const Quintic& p, double g) {
    double v = 5.0;
    for (int i = 4; i >= 1; --i) v = v * g + i * p.c[i].hi;
    return v;
}
double AbsValueD(const Quintic& p, double g) {
    double v = 1.0;
    for (int i = 4; i >= 0; --i) v = v * g + p.abs[i];
    return v;
}
double AbsSlopeD(const Quintic& p, double g) {
    double v = 5.0;
    for (int i = 4; i >= 1; --i) v = v * g + i * p.abs[i];
    return v;
}

// A start for Newton's method: the Hill radius h = (q/3)^(1/3) with its next terms for a
// light near body, the distance of the barycentre's far side for a heavy one.
double FirstGuess(bool inner, double q) {
    if (q <= 0.5) {
        const double h = std::cbrt(q / 3.0);
        return inner ? h * (1.0 - h / 3.0 - h * h / 9.0) : h * (1.0 + h / 3.0 - h * h / 9.0);
    }
    if (!inner) return 1.0 - 7.0 * (1.0 - q) / 12.0;
    const double h = std::cbrt((1.0 - q) / 3.0);
    return 1.0 - h * (1.0 - h / 3.0 - h * h / 9.0);
}

// Newton's method in doubles, kept inside the bracket [0, 1] by halving where a step leaves it.
double RootD(const Quintic& p, double guess) {
    double low = 0.0, high = 1.0, g = std::clamp(guess, 0.0, 1.0);
    for (int i = 0; i < 200; ++i) {
        const double v = ValueD(p, g);
        (v < 0.0 ? low : high) = g;
        double next = g - v / SlopeD(p, g);
        if (!(next > low && next < high)) next = low + (high - low) / 2.0;
        const bool settled = std::fabs(next - g) <= 0x1p-50 * g;
        g = next;
        if (settled || low == high) break;
    }
    return g;
}

// Where the fast path applies, everything it forms (and every error term) stays in the normal
// range: the near body's share q at least 2^-200 puts g above 2^-70, g^5 above 2^-350. (A
// far body's share that small, for L1, leaves the root too flat for the bound: slow path.)
constexpr double kSmallestShare = 0x1p-200;

struct ScaledEstimate {
    DoubleDouble x;  // the distance / 2^k
    double bound;
    int k;
    bool valid;
};

enum class Quantity { kDistance, kSpeed };

template <class Products>
ScaledEstimate EstimateWith(const Roles& r, double sma, Quantity quantity) {
    using F = Fast<Products>;
    using Ops = typename F::Ops;
    ScaledEstimate none{{0.0, 0.0}, 0.0, 0, false};
    // The masses scaled by one power of two, exact: the sum stays finite.
    const int e = std::ilogb(std::max(r.near, r.far));
    const double near = std::ldexp(r.near, -e), far = std::ldexp(r.far, -e);
    if (!(near >= 0x1p-1000 && far >= 0x1p-1000)) return none;
    const DoubleDouble total = exact::TwoSum(near, far);  // exact
    const DoubleDouble q = Ops::Div({near, 0.0}, total);
    if (!(q.hi >= kSmallestShare)) return none;

    const Quintic p = F::Coefficients(r.inner, q);
    DoubleDouble g{RootD(p, FirstGuess(r.inner, q.hi)), 0.0};
    // Two steps in double-double: from about 2^-50, the second leaves the evaluation's noise.
    for (int i = 0; i < 2; ++i) {
        const DoubleDouble v = F::Value(p, g);
        g = Ops::Add(g, {-(v.hi + v.lo) / SlopeD(p, g.hi), 0.0});
    }

    // The bound: the value at g is within 2^-95 of the sum of the terms' sizes (ten
    // double-double steps of a few 2^-106 each, and q's own 2^-104), so the root lies within
    // |value| / |slope| of g, the slope being at least half its value at g over twice that
    // distance (|P''| < 128 on [0, 1.01]).
    const DoubleDouble v = F::Value(p, g);
    const double valueBound = std::fabs(v.hi) + std::fabs(v.lo) + 0x1p-95 * AbsValueD(p, g.hi);
    const double slope =
        std::fabs(SlopeD(p, g.hi)) - 0x1p-45 * AbsSlopeD(p, g.hi) - 128.0 * std::fabs(g.lo);
    if (!(slope > 0.0) || !(g.hi > 0.0 && g.hi < 1.01)) return none;
    const double reach = 2.0 * valueBound / slope * (1.0 + 0x1p-40);
    if (!(128.0 * reach <= slope / 2.0)) return none;

    // The separation as sm * 2^k, sm in [1, 2): the product's errors stay relative.
    const int k = std::ilogb(sma);
    const double sm = std::ldexp(sma, -k);
    if (quantity == Quantity::kDistance) {
        const DoubleDouble x = Ops::Mul(g, {sm, 0.0});
        const double bound = (reach * sm + 0x1p-100 * std::fabs(x.hi)) * (1.0 + 0x1p-40);
        return {x, bound, k, true};
    }

    // The speed: rho sqrt(G M / sma), rho the distance from the barycentre over sma, which
    // lies at the far body's share 1 - q from the near one. rho is within reach and a few
    // 2^-106 of it; the rest (G M, the quotient, the square root, the product) within 2^-98.
    const DoubleDouble share = Ops::Add({1.0, 0.0}, Ops::Negated(q));
    DoubleDouble rho = r.inner ? Ops::Add(share, Ops::Negated(g)) : Ops::Add(share, g);
    if (rho.hi < 0.0) rho = Ops::Negated(rho);
    const double rhoError = reach + 0x1p-100;
    if (!(rhoError <= 0x1p-60 * rho.hi)) return none;
    // G M / sma = G total / sm * 2^(e - k), its exponent made even for the square root.
    int d = e - k;
    DoubleDouble w = Ops::Div(Ops::Mul({kGravitationalConstant, 0.0}, total), {sm, 0.0});
    if ((d & 1) != 0) {
        w = {2.0 * w.hi, 2.0 * w.lo};
        d -= 1;
    }
    const double root0 = std::sqrt(w.hi);  // one Newton step from the double square root
    const DoubleDouble residual = Ops::Add(w, Ops::Negated(Ops::Product(root0, root0)));
    const DoubleDouble root = exact::TwoSum(root0, residual.hi / (2.0 * root0));
    const DoubleDouble speed = Ops::Mul(rho, root);
    const double bound = std::fabs(speed.hi) * (rhoError / rho.hi + 0x1p-98) * (1.0 + 0x1p-40);
    return {speed, bound, d / 2, true};
}

#if VANTOREL_EXACT_FMA
[[gnu::target("fma")]] ScaledEstimate EstimateByFused(const Roles& r, double sma,
                                                      Quantity quantity) {
    return EstimateWith<exact::FusedProducts>(r, sma, quantity);
}
#endif

ScaledEstimate EstimateScaled(const Roles& r, double sma, Quantity quantity = Quantity::kDistance) {
#if VANTOREL_EXACT_FMA
    if (rounded::detail::ActiveProducts() == rounded::detail::Products::kFused) {
        return EstimateByFused(r, sma, quantity);
    }
#endif
    return EstimateWith<exact::DekkerProducts>(r, sma, quantity);
}

// The double nearest x when every value within bound of it rounds there; scaled back by 2^k,
// which is exact while the result stays normal.
bool RoundIfProven(const ScaledEstimate& s, double& out) {
    const double y = s.x.hi;  // the nearest double to hi + lo, after the last TwoSum
    if (!(y >= 0x1p-900)) return false;
    const double up = std::nextafter(y, INFINITY) - y, down = y - std::nextafter(y, 0.0);
    const double half = std::min(up, down) / 2.0;
    if (!(std::fabs(s.x.lo) + s.bound < half * (1.0 - 0x1p-20))) return false;
    if (std::ilogb(y) + s.k < -1021 || std::ilogb(y) + s.k > 1022) return false;
    out = std::ldexp(y, s.k);
    return true;
}

// ---- The slow path: MPFR ----

// MPFR's widest exponent range for the duration, so that no power of the inputs overflows.
class WideRange {
  public:
    WideRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WideRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    WideRange(const WideRange&) = delete;
    WideRange& operator=(const WideRange&) = delete;

  private:
    mpfr_exp_t emin_, emax_;
};

class Mpfr {
  public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~Mpfr() { mpfr_clear(v); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_t v;
};

// The quintic in the distance x itself, cleared of denominators, so that its coefficients
// are exact in the doubles: (near + far) sma^5 P(x / sma) =
//   M x^5 -+ (3 far + 2 near) sma x^4 + (3 far + near) sma^2 x^3 - near sma^3 x^2
//   +- 2 near sma^4 x - near sma^5   (upper signs inner).
// Its sign at an exact point z: in MPFR at growing precision until the rounding errors'
// bound is below the sum's size, or every step was exact, when even a zero is certain.
int SignAt(const Roles& r, double sma, const mpfr_t z) {
    for (mpfr_prec_t w = std::max<mpfr_prec_t>(128, 2 * mpfr_get_prec(z));; w *= 2) {
        Mpfr sum(w), size(w), term(w), power(w), coefficient(w);
        bool exact = true;
        auto check = [&exact](int ternary) { exact = exact && ternary == 0; };
        mpfr_set_zero(sum.v, 1);
        mpfr_set_zero(size.v, 1);
        for (int i = 0; i <= 5; ++i) {
            // coefficient of x^i, times sma^(5 - i)
            switch (i) {
                case 5:
                    check(mpfr_set_d(coefficient.v, r.near, MPFR_RNDN));
                    check(mpfr_add_d(coefficient.v, coefficient.v, r.far, MPFR_RNDN));
                    break;
                case 4:
                case 3:
                    check(mpfr_set_d(coefficient.v, r.far, MPFR_RNDN));
                    check(mpfr_mul_ui(coefficient.v, coefficient.v, 3, MPFR_RNDN));
                    check(mpfr_set_d(term.v, r.near, MPFR_RNDN));
                    check(mpfr_mul_ui(term.v, term.v, i == 4 ? 2 : 1, MPFR_RNDN));
                    check(mpfr_add(coefficient.v, coefficient.v, term.v, MPFR_RNDN));
                    if (i == 4 && r.inner) mpfr_neg(coefficient.v, coefficient.v, MPFR_RNDN);
                    break;
                case 1:
                    check(mpfr_set_d(coefficient.v, r.near, MPFR_RNDN));
                    check(mpfr_mul_si(coefficient.v, coefficient.v, r.inner ? 2 : -2, MPFR_RNDN));
                    break;
                default:  // 2 and 0
                    check(mpfr_set_d(coefficient.v, -r.near, MPFR_RNDN));
                    break;
            }
            check(mpfr_pow_ui(power.v, z, static_cast<unsigned long>(i), MPFR_RNDN));
            check(mpfr_mul(term.v, coefficient.v, power.v, MPFR_RNDN));
            check(mpfr_set_d(power.v, sma, MPFR_RNDN));
            check(mpfr_pow_ui(power.v, power.v, static_cast<unsigned long>(5 - i), MPFR_RNDN));
            check(mpfr_mul(term.v, term.v, power.v, MPFR_RNDN));
            check(mpfr_add(sum.v, sum.v, term.v, MPFR_RNDN));
            mpfr_abs(term.v, term.v, MPFR_RNDN);
            mpfr_add(size.v, size.v, term.v, MPFR_RNDU);
        }
        if (exact) return mpfr_sgn(sum.v);
        // Each term is within 16 roundings of its value, the sum within 6 more of the sizes.
        mpfr_mul_2si(size.v, size.v, 5 - static_cast<long>(w), MPFR_RNDU);
        mpfr_abs(term.v, sum.v, MPFR_RNDN);
        if (mpfr_cmp(term.v, size.v) > 0) return mpfr_sgn(sum.v);
    }
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Whether the root lies above the midpoint between the double of these bits and the one below.
bool RootAboveMidpointBelow(const Roles& r, double sma, std::uint64_t bits, int* sign = nullptr) {
    if (bits == 0) return true;  // the root is positive
    Mpfr mid(64);
    mpfr_set_d(mid.v, FromBits(bits), MPFR_RNDN);
    mpfr_add_d(mid.v, mid.v, FromBits(bits - 1), MPFR_RNDN);  // exact in 64 bits
    mpfr_div_2ui(mid.v, mid.v, 1, MPFR_RNDN);
    const int s = SignAt(r, sma, mid.v);
    if (sign) *sign = s;
    return s < 0;
}

// The double nearest the root: the largest double in [0, sma] whose lower midpoint lies below
// it, found from the estimate by steps that double, then by halving; ties to even.
double RoundBySigns(const Roles& r, double sma, double estimate) {
    const std::uint64_t top = std::bit_cast<std::uint64_t>(sma);
    std::uint64_t start = std::bit_cast<std::uint64_t>(std::clamp(estimate, 0.0, sma));
    std::uint64_t low = 0, high = top + 1;  // root above low's midpoint, not above high's
    if (RootAboveMidpointBelow(r, sma, start)) {
        low = start;
        for (std::uint64_t step = 1; low < top; step *= 2) {
            const std::uint64_t trial = std::min(top, low + step);
            if (!RootAboveMidpointBelow(r, sma, trial)) {
                high = trial;
                break;
            }
            low = trial;
        }
    } else {
        high = start;
        for (std::uint64_t step = 1;; step *= 2) {
            const std::uint64_t trial = high > step ? high - step : 0;
            if (RootAboveMidpointBelow(r, sma, trial)) {
                low = trial;
                break;
            }
            high = trial;
        }
    }
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (RootAboveMidpointBelow(r, sma, middle) ? low : high) = middle;
    }
    if (high <= top) {
        int sign = 1;
        RootAboveMidpointBelow(r, sma, high, &sign);
        if (sign == 0 && (low & 1u) != 0) return FromBits(high);  // a tie: the even one
    }
    return FromBits(low);
}

// Where the fast path does not apply: a start from logarithms, which never overflow.
double RoughDistance(const Roles& r, double sma) {
    const double logTotal = std::log(std::max(r.near, r.far)) +
                            std::log1p(std::min(r.near, r.far) / std::max(r.near, r.far));
    const double q = std::exp(std::log(r.near) - logTotal);
    if (q > 1e-6 && q < 1.0 - 1e-6) {
        const Quintic p = Fast<exact::DekkerProducts>::Coefficients(r.inner, {q, 0.0});
        return RootD(p, FirstGuess(r.inner, q)) * sma;
    }
    if (q <= 1e-6) {  // the Hill radius
        return std::exp((std::log(r.near) - logTotal - std::log(3.0)) / 3.0 + std::log(sma));
    }
    return sma;
}

bool DistanceIsExact(const Roles& r, double sma, double& out) {
    if (r.near == 0.0) {
        out = 0.0;
        return true;
    }
    if (r.far == 0.0) {  // q = 1: the near body is all the mass, the root is 1
        out = sma;
        return true;
    }
    return false;
}

double Distance(const Roles& r, double sma) {
    double out = 0.0;
    if (DistanceIsExact(r, sma, out)) return out;
    const ScaledEstimate s = EstimateScaled(r, sma);
    if (s.valid && RoundIfProven(s, out)) return out;
    slowPaths.fetch_add(1, std::memory_order_relaxed);
    const WideRange range;
    const double estimate = s.valid ? std::ldexp(s.x.hi, s.k) : RoughDistance(r, sma);
    return RoundBySigns(r, sma, estimate);
}

// A start for Newton's method on the distance, in MPFR (it may lie below every double): the
// Hill radius of the light body where one is, the root in doubles otherwise.
void StartingPoint(const Roles& r, double sma, mpfr_t x) {
    Mpfr total(64), share(64);
    mpfr_set_d(total.v, r.near, MPFR_RNDN);
    mpfr_add_d(total.v, total.v, r.far, MPFR_RNDN);
    const bool nearLight = r.near <= r.far;
    mpfr_set_d(share.v, nearLight ? r.near : r.far, MPFR_RNDN);
    mpfr_div(share.v, share.v, total.v, MPFR_RNDN);  // the light body's share
    if (mpfr_cmp_d(share.v, 0x1p-20) < 0 && (nearLight || r.inner)) {
        mpfr_div_ui(share.v, share.v, 3, MPFR_RNDN);
        mpfr_cbrt(share.v, share.v, MPFR_RNDN);
        if (!nearLight) mpfr_ui_sub(share.v, 1, share.v, MPFR_RNDN);  // L1 by a light primary
        mpfr_mul_d(x, share.v, sma, MPFR_RNDN);
        return;
    }
    const double light = mpfr_get_d(share.v, MPFR_RNDN);
    const double q = nearLight ? light : 1.0 - light;
    const Quintic p = Fast<exact::DekkerProducts>::Coefficients(r.inner, {q, 0.0});
    mpfr_set_d(x, RootD(p, FirstGuess(r.inner, q)), MPFR_RNDN);
    mpfr_mul_d(x, x, sma, MPFR_RNDN);
}

// The root x as an interval [low, high] at precision w: Newton's method in MPFR, the interval
// then proven by the signs at its ends.
void RootInterval(const Roles& r, double sma, mpfr_prec_t w, mpfr_t low, mpfr_t high) {
    Mpfr x(w), value(w), slope(w), power(w), term(w), coefficient(w), s(w);
    StartingPoint(r, sma, x.v);
    mpfr_set_d(s.v, sma, MPFR_RNDN);
    auto coefficientOf = [&](int i) {  // as in SignAt, times sma^(5 - i)
        switch (i) {
            case 5:
                mpfr_set_d(coefficient.v, r.near, MPFR_RNDN);
                mpfr_add_d(coefficient.v, coefficient.v, r.far, MPFR_RNDN);
                break;
            case 4:
            case 3:
                mpfr_set_d(coefficient.v, r.far, MPFR_RNDN);
                mpfr_mul_ui(coefficient.v, coefficient.v, 3, MPFR_RNDN);
                mpfr_set_d(term.v, r.near, MPFR_RNDN);
                mpfr_mul_ui(term.v, term.v, i == 4 ? 2 : 1, MPFR_RNDN);
                mpfr_add(coefficient.v, coefficient.v, term.v, MPFR_RNDN);
                if (i == 4 && r.inner) mpfr_neg(coefficient.v, coefficient.v, MPFR_RNDN);
                break;
            case 1:
                mpfr_set_d(coefficient.v, r.near, MPFR_RNDN);
                mpfr_mul_si(coefficient.v, coefficient.v, r.inner ? 2 : -2, MPFR_RNDN);
                break;
            default:
                mpfr_set_d(coefficient.v, -r.near, MPFR_RNDN);
                break;
        }
        mpfr_pow_ui(power.v, s.v, static_cast<unsigned long>(5 - i), MPFR_RNDN);
        mpfr_mul(coefficient.v, coefficient.v, power.v, MPFR_RNDN);
    };
    for (int step = 0; step < 100; ++step) {
        mpfr_set_zero(value.v, 1);
        mpfr_set_zero(slope.v, 1);
        for (int i = 5; i >= 0; --i) {  // Horner for the value and the slope
            coefficientOf(i);
            mpfr_mul(slope.v, slope.v, x.v, MPFR_RNDN);
            mpfr_add(slope.v, slope.v, value.v, MPFR_RNDN);
            mpfr_mul(value.v, value.v, x.v, MPFR_RNDN);
            mpfr_add(value.v, value.v, coefficient.v, MPFR_RNDN);
        }
        if (mpfr_zero_p(slope.v)) break;
        mpfr_div(value.v, value.v, slope.v, MPFR_RNDN);
        mpfr_sub(x.v, x.v, value.v, MPFR_RNDN);
        // Settled once the step is down to the last few bits.
        if (mpfr_zero_p(value.v) ||
            mpfr_get_exp(value.v) < mpfr_get_exp(x.v) - static_cast<mpfr_exp_t>(w) + 8) {
            break;
        }
    }
    for (long spread = 16;; spread += 16) {
        mpfr_mul_2si(term.v, x.v, spread - static_cast<long>(w), MPFR_RNDU);
        mpfr_abs(term.v, term.v, MPFR_RNDN);
        mpfr_sub(low, x.v, term.v, MPFR_RNDD);
        mpfr_add(high, x.v, term.v, MPFR_RNDU);
        if (mpfr_sgn(low) < 0) mpfr_set_zero(low, 1);
        if (SignAt(r, sma, low) <= 0 && SignAt(r, sma, high) >= 0) return;
    }
}

}  // namespace

double CollinearDistance(CollinearPoint point, double m1, double m2, double sma) {
    CheckInputs(m1, m2, sma);
    return Distance(RolesOf(point, m1, m2), sma);
}

double CollinearSpeed(CollinearPoint point, double m1, double m2, double sma) {
    CheckInputs(m1, m2, sma);
    const Roles roles = RolesOf(point, m1, m2);
    if (point == CollinearPoint::L1 && m1 == m2) return 0.0;  // at the barycentre
    const ScaledEstimate fast = EstimateScaled(roles, sma, Quantity::kSpeed);
    double out = 0.0;
    if (fast.valid && RoundIfProven(fast, out)) return out;
    speedSlowPaths.fetch_add(1, std::memory_order_relaxed);
    // L1 is one point: its distance from the barycentre is the same measured from either body.
    // Measured from the lighter one, the root lies away from 1, where the quintic's terms
    // cancel to the cube of its distance from 1 and Newton's method would need far more bits.
    Roles r = roles;
    if (r.inner && r.near > r.far) std::swap(r.near, r.far);
    double exactDistance = 0.0;
    const bool rootExact = DistanceIsExact(r, sma, exactDistance);
    const WideRange range;
    double nearest = 0.0;
    for (mpfr_prec_t w = 128; w <= (1 << 16); w *= 2) {
        Mpfr xLow(w), xHigh(w), gLow(w), gHigh(w), totalLow(w), totalHigh(w), shareLow(w),
            shareHigh(w), rhoLow(w), rhoHigh(w), a(w), b(w);
        if (rootExact) {
            mpfr_set_d(xLow.v, exactDistance, MPFR_RNDN);
            mpfr_set_d(xHigh.v, exactDistance, MPFR_RNDN);
        } else {
            RootInterval(r, sma, w, xLow.v, xHigh.v);
        }
        mpfr_div_d(gLow.v, xLow.v, sma, MPFR_RNDD);
        mpfr_div_d(gHigh.v, xHigh.v, sma, MPFR_RNDU);
        // The far body's share of the mass: where the barycentre lies, as a fraction of sma
        // from the near body.
        mpfr_set_d(a.v, r.far, MPFR_RNDN);
        mpfr_add_d(totalLow.v, a.v, r.near, MPFR_RNDD);
        mpfr_add_d(totalHigh.v, a.v, r.near, MPFR_RNDU);
        mpfr_div(shareLow.v, a.v, totalHigh.v, MPFR_RNDD);
        mpfr_div(shareHigh.v, a.v, totalLow.v, MPFR_RNDU);
        if (!r.inner) {
            mpfr_add(rhoLow.v, shareLow.v, gLow.v, MPFR_RNDD);
            mpfr_add(rhoHigh.v, shareHigh.v, gHigh.v, MPFR_RNDU);
        } else {  // L1 between the lighter body and the barycentre
            mpfr_sub(rhoLow.v, shareLow.v, gHigh.v, MPFR_RNDD);
            mpfr_sub(rhoHigh.v, shareHigh.v, gLow.v, MPFR_RNDU);
        }
        if (mpfr_sgn(rhoLow.v) < 0) mpfr_set_zero(rhoLow.v, 1);
        // sqrt(G M / sma) * rho, each end rounded outward.
        mpfr_mul_d(a.v, totalLow.v, kGravitationalConstant, MPFR_RNDD);
        mpfr_div_d(a.v, a.v, sma, MPFR_RNDD);
        mpfr_sqrt(a.v, a.v, MPFR_RNDD);
        mpfr_mul(a.v, a.v, rhoLow.v, MPFR_RNDD);
        mpfr_mul_d(b.v, totalHigh.v, kGravitationalConstant, MPFR_RNDU);
        mpfr_div_d(b.v, b.v, sma, MPFR_RNDU);
        mpfr_sqrt(b.v, b.v, MPFR_RNDU);
        mpfr_mul(b.v, b.v, rhoHigh.v, MPFR_RNDU);
        const double low = mpfr_get_d(a.v, MPFR_RNDN), high = mpfr_get_d(b.v, MPFR_RNDN);
        nearest = high;
        if (low == high) break;
    }
    if (std::isinf(nearest)) Raise(ComputeFault::Kind::Overflow);
    return nearest;
}

namespace collinear::detail {

Estimate EstimateDistance(CollinearPoint point, double m1, double m2, double sma) {
    CheckInputs(m1, m2, sma);
    const ScaledEstimate s = EstimateScaled(RolesOf(point, m1, m2), sma);
    return {std::ldexp(s.x.hi, s.k), std::ldexp(s.x.lo, s.k), std::ldexp(s.bound, s.k), s.valid};
}

long SlowPathCount() { return slowPaths.load(std::memory_order_relaxed); }
long SpeedSlowPathCount() { return speedSlowPaths.load(std::memory_order_relaxed); }

}  // namespace collinear::detail

}  // namespace vantorel
