#include "l1_solver.h"

#include <cmath>

#include "checked_math.h"

namespace vantorel {

using namespace checked;

namespace {

constexpr double kGravitationalConstant = 6.6727004301751e-11;
constexpr double kPi = 3.141592653589793;  // 4 * atan(1) in double precision
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kLowerBracketFactor = 0.98;
constexpr double kUpperBracketFactor = 1.02;
constexpr double kConvergenceWidth = 1.0;

enum class Side { TooClose, TooFar };  // trial point toward the secondary, or the primary

struct Pair {
    double m1, m2, sma, referencePeriod;
};

double PullRatio(const Pair& p, double midpoint) {
    const double primaryPull =
        Div(Mul(kGravitationalConstant, p.m1), Pow(Sub(p.sma, midpoint), 2.0));
    const double secondaryPull = Div(Mul(kGravitationalConstant, p.m2), Pow(midpoint, 2.0));
    return Div(Sub(primaryPull, secondaryPull), primaryPull);
}

double TrialPeriod(const Pair& p, double midpoint, double pullRatio) {
    const double radius = Sub(p.sma, midpoint);
    return Mul(Mul(2.0, kPi),
               Sqrt(Div(Pow(radius, 3.0), Mul(Mul(kGravitationalConstant, p.m1), pullRatio))));
}

Side SideOf(const Pair& p, double trialPeriod) {
    return p.referencePeriod < trialPeriod ? Side::TooClose : Side::TooFar;
}

struct Bracket {
    double lower, upper;
    double midpoint = 0.0;
    bool movedLower = false, movedUpper = false;
};

// Halves the bracket until it is no wider than the convergence width, or until halving no
// longer moves the midpoint: beyond 2^53 neighbouring doubles are more than 1 apart.
template <class SideAt>
void Halve(Bracket& b, int& passes, SideAt sideAt) {
    while (std::fabs(Sub(b.upper, b.lower)) > kConvergenceWidth) {
        const double midpoint = Div(Add(b.upper, b.lower), 2.0);
        b.midpoint = midpoint;
        if (midpoint == b.lower || midpoint == b.upper) return;
        ++passes;
        if (sideAt(midpoint) == Side::TooClose) {
            b.lower = midpoint;
            b.movedLower = true;
        } else {
            b.upper = midpoint;
            b.movedUpper = true;
        }
    }
}

// The side of a trial point outside the starting bracket. Points at or past the balance of
// the two pulls count as too close, points at or past the primary as too far; a step that
// fails this far out means the point lies deep toward the body being searched for, so it
// takes that body's side and the search itself never faults.
Side SideBeyondBracket(const Pair& p, double point, Side towardBody) {
    if (point >= p.sma) return Side::TooFar;
    try {
        const double pullRatio = PullRatio(p, point);
        if (!(pullRatio > 0.0)) return Side::TooClose;
        return SideOf(p, TrialPeriod(p, point, pullRatio));
    } catch (const ComputeFault&) {
        return towardBody;
    }
}

// When every trial moved one bound, the point may lie beyond the starting bracket. Tests the
// bracket's end, and if the point is past it, halves the whole stretch from that end to the
// body on that side (never itself tried) down to the convergence width.
void SearchBeyondBracket(const Pair& p, Bracket& part, double lowerStart, double upperStart,
                         int& passes) {
    const bool below = !part.movedLower;  // every trial was too far: look toward the secondary
    const Side towardBody = below ? Side::TooClose : Side::TooFar;
    const double end = below ? lowerStart : upperStart;
    auto sideAt = [&](double point) { return SideBeyondBracket(p, point, towardBody); };
    ++passes;
    if (sideAt(end) == towardBody) return;  // the point is within 1 of the last midpoint

    Bracket beyond = below ? Bracket{0.0, end} : Bracket{end, p.sma};
    beyond.midpoint = end;  // already within 1 of the primary: the end is the answer
    Halve(beyond, passes, sideAt);
    // Halving ends on a tried midpoint, or at neighbouring doubles; the primary is no answer.
    part.midpoint = beyond.midpoint >= p.sma ? beyond.lower : beyond.midpoint;
}

}  // namespace

L1Solution ComputeL1(double m1, double m2, double sma, L1Trace& trace) {
    const double referencePeriod =
        Mul(Mul(2.0, kPi), Sqrt(Div(Pow(sma, 3.0), Mul(Add(m2, m1), kGravitationalConstant))));
    const double hillRadius = Mul(Pow(Div(m2, Mul(m1, 3.0)), kOneThird), sma);
    trace = L1Trace{hillRadius, 0};

    const double lowerStart = Mul(hillRadius, kLowerBracketFactor);
    const double upperStart = Mul(hillRadius, kUpperBracketFactor);
    const Pair pair{m1, m2, sma, referencePeriod};
    Bracket bracket{lowerStart, upperStart};
    Halve(bracket, trace.passes, [&](double midpoint) {
        return SideOf(pair, TrialPeriod(pair, midpoint, PullRatio(pair, midpoint)));
    });

    if (trace.passes == 0) {
        // A bracket no wider than 1 is already converged: its centre is the answer.
        return L1Solution{hillRadius, referencePeriod};
    }
    const bool oneSided = !bracket.movedLower || !bracket.movedUpper;
    if (oneSided && m1 > 0.0 && m2 > 0.0 && sma > 0.0) {
        SearchBeyondBracket(pair, bracket, lowerStart, upperStart, trace.passes);
    }
    return L1Solution{bracket.midpoint, referencePeriod};
}

L1Solution ComputeL1(double m1, double m2, double sma) {
    L1Trace trace;
    return ComputeL1(m1, m2, sma, trace);
}

double OrbitalVelocity(double sma, double l1Distance, double referencePeriod) {
    return Div(Mul(Sub(sma, l1Distance), Mul(2.0, kPi)), referencePeriod);
}

}  // namespace vantorel
