#pragma once

// The period-matching point found on its own, without the solver's steps or code: the root
// of the matching equation in closed form, in long double.
//
// With x = d / sma and q = m2 / m1, the trial period at d equals the pair's period where
//   (1 - x)^3 (1 + q) = 1 - q ((1 - x) / x)^2,
// and G and pi cancel. Multiplied by x^2 and gathered, that is F(x) = 0 with
//   F(x) = x^3 (3 - 3x + x^2) - q (1 - x)^2 (1 + x^2 - x^3),
// a form without cancellation for small x. F rises strictly on (0, 1) from -q to 1, so the
// root is unique; F < 0 means the trial point is too close to the secondary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vantorel::testing_reference {

struct PeriodPoint {
    long double x;  // the root, as a fraction of the separation
    long double q;
};

inline long double MatchingF(long double q, long double x) {
    const long double y = 1.0L - x;
    return x * x * x * (3.0L - 3.0L * x + x * x) - q * y * y * (1.0L + x * x * y);
}

// Brackets the root from the first estimate x_h = (q / 3)^(1/3) down (F(x_h) > 0: the root
// lies below it), then halves until the midpoint no longer moves: the root to the last bit of
// long double.
inline PeriodPoint FindPeriodPoint(double m1, double m2) {
    const long double q = static_cast<long double>(m2) / m1;
    long double high = std::min(1.0L, std::cbrt(q / 3.0L)), low = high / 2.0L;
    while (low > 0.0L && MatchingF(q, low) >= 0.0L) low /= 2.0L;
    for (;;) {
        const long double mid = low + (high - low) / 2.0L;
        if (mid == low || mid == high) break;
        (MatchingF(q, mid) < 0.0L ? low : high) = mid;
    }
    return {low + (high - low) / 2.0L, q};
}

// How far from the point a solver in double arithmetic may land and still be right: 1 m (the
// convergence width), or two spacings of the doubles at the point where they are wider, plus
// the stretch over which the two periods differ by less than rounding can hide. That stretch
// is 16 units in the last place of the period, over the period's slope there, times the loss
// of digits in the pull ratio 1 - q ((1 - x) / x)^2 where its terms nearly cancel (m2 above
// m1). For everyday pairs it is far below a millimetre.
inline long double Tolerance(const PeriodPoint& p, double sma) {
    const long double x = p.x, y = 1.0L - x, q = p.q;
    const long double ratio = 1.0L - q * (y / x) * (y / x);
    // d ln T / dx at the root: -F'(x) / (2 x^2 ratio).
    const long double slope = x * x * (9.0L - 12.0L * x + 5.0L * x * x) +
                              q * y * (2.0L - 2.0L * x + 7.0L * x * x - 5.0L * x * x * x);
    const long double periodSlope = slope / (2.0L * x * x * ratio);
    const long double hidden = 16.0L * 0x1p-53L * (1.0L + 1.0L / ratio);
    const long double point = x * sma;
    const long double spacing = std::nextafter(static_cast<double>(point), HUGE_VAL) -
                                static_cast<long double>(static_cast<double>(point));
    return std::max(1.0L, 2.0L * spacing) + hidden / periodSlope * sma;
}

inline long double PointDistance(double m1, double m2, double sma) {
    return FindPeriodPoint(m1, m2).x * sma;
}

// The answer lies within the tolerance of the independent point.
inline ::testing::AssertionResult NearThePoint(double m1, double m2, double sma, double l1) {
    const PeriodPoint p = FindPeriodPoint(m1, m2);
    const long double point = p.x * sma, off = std::fabs(l1 - point);
    const long double tolerance = Tolerance(p, sma);
    if (off <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hexfloat << "m1 " << m1 << " m2 " << m2 << " sma " << sma << std::defaultfloat
           << ": " << l1 << " is " << static_cast<double>(off) << " from the point "
           << static_cast<double>(point) << " (tolerance " << static_cast<double>(tolerance) << ")";
}

}  // namespace vantorel::testing_reference
