#pragma once

// The exact collinear Lagrange points of the circular restricted three-body problem, for a
// primary of mass m1 and a secondary of mass m2 a distance sma apart (SI units), each the root
// of its quintic in the mass ratio mu = m2 / (m1 + m2), taken exactly from the doubles, and
// rounded once to the nearest double (ties to even) on every platform.
//
// Inputs: m1 > 0, m2 >= 0 and sma > 0, all finite; anything else is
// ComputeFault::Kind::InvalidArgument. The masses are taken as given, never swapped: the
// equations hold for any mass ratio, so with m2 > m1 L1 and L2 are still measured from the
// body of mass m2 (L2 beyond it) and L3 lies beyond the body of mass m1.
//
// m2 = 0 is the limit of a vanishing secondary: L1 and L2 coincide with it (distance 0) and
// L3 lies opposite at the separation itself (distance sma, exactly).
//
//   CollinearDistance(CollinearPoint::L1, 1.98911e30, 5.9736e24, 149597870691.0)
//     == 1491495332.0496838   (Sun-Earth, metres: 1.49 million km sunward of Earth)

#include "compute_fault.h"

namespace vantorel {

enum class CollinearPoint { L1, L2, L3 };

// L1 and L2 measured from the secondary, L3 from the primary; correctly rounded. Never more
// than sma, so it never overflows.
double CollinearDistance(CollinearPoint point, double m1, double m2, double sma);

// The pair's angular speed sqrt(G (m1 + m2) / sma^3), G the solver's, times the point's
// distance from the barycentre: correctly rounded. A double-double fast path with an error
// bound, and where that cannot decide, interval arithmetic in MPFR at growing precision; that
// stops at 2^16 bits, so only for an exact speed within about 2^-65000 of a midpoint between
// doubles is the result merely one of the two doubles around it. L1 of equal masses sits at
// the barycentre: speed 0. A speed beyond the double range is ComputeFault::Kind::Overflow.
double CollinearSpeed(CollinearPoint point, double m1, double m2, double sma);

namespace collinear::detail {

// The fast path of CollinearDistance: the distance as hi + lo within `bound`, or valid false
// where the double-double evaluation does not apply (extreme mass ratios or separations).
struct Estimate {
    double hi, lo, bound;
    bool valid;
};
Estimate EstimateDistance(CollinearPoint point, double m1, double m2, double sma);

// How many CollinearDistance (CollinearSpeed) calls the fast path could not decide, for tests
// and benchmarks.
long SlowPathCount();
long SpeedSlowPathCount();

}  // namespace collinear::detail

}  // namespace vantorel
