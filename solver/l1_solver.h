#pragma once

// The inner collinear Lagrange point L1 of a primary (mass m1) and a secondary (mass m2) a
// distance sma apart, found by period matching: L1 is where a test body circling the primary,
// under the primary's pull less the secondary's, has the two-body period of the pair.
// SI units throughout: kilograms, metres, seconds.

#include "compute_fault.h"

namespace vantorel {

struct L1Solution {
    double l1Distance;       // from the secondary, toward the primary
    double referencePeriod;  // two-body period of the pair
};

// What a computation went through, for tests and diagnostics.
struct L1Trace {
    double hillRadius = 0.0;  // first estimate, the centre of the starting bracket
    int passes = 0;           // trial periods evaluated
};

// The most passes any input can take. Each pass halves a bracket no wider than the double
// range (2^1024) until it is at most 1 wide, so the starting bracket takes at most about 1025;
// the test of the answer one trial, and the search on below it at most as many again.
inline constexpr int kMaxPasses = 2 * 1030 + 1;

// Throws ComputeFault at the first arithmetic step that fails.
L1Solution ComputeL1(double m1, double m2, double sma);
L1Solution ComputeL1(double m1, double m2, double sma, L1Trace& trace);

// Speed of a body circling the primary at sma - l1Distance once per referencePeriod.
double OrbitalVelocity(double sma, double l1Distance, double referencePeriod);

}  // namespace vantorel
