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
    bool movedLower = false;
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
        }
    }
}

// The side of a trial point outside the starting bracket, where the steps may fail; this never
// faults. Points at or past the primary count as too far, points at or past the balance of
// the two pulls as too close. A step out of range below the bracket is the secondary's pull
// close to it, or a trial period longer than any double, so longer than the pair's: too close
// either way.
Side SideBeyondBracket(const Pair& p, double point) {
    if (point >= p.sma) return Side::TooFar;
    try {
        const double pullRatio = PullRatio(p, point);
        if (!(pullRatio > 0.0)) return Side::TooClose;
        return SideOf(p, TrialPeriod(p, point, pullRatio));
    } catch (const ComputeFault&) {
        return Side::TooClose;
    }
}

// The answer stands where the point lies within 1 below it, as one trial 1 below tells (the
// neighbouring double where doubles are more than 1 apart). Otherwise the point lies below
// the bracket's lower end too, and the whole stretch from that end down to the secondary
// (never itself tried) is halved to the convergence width.
double SettleBelow(const Pair& p, double answer, double lowerEnd, int& passes) {
    double trial = Sub(answer, kConvergenceWidth);
    if (trial == answer) trial = std::nextafter(answer, 0.0);
    if (!(trial > 0.0)) return answer;  // the point lies above the secondary
    ++passes;
    if (SideBeyondBracket(p, trial) == Side::TooClose) return answer;

    Bracket below{0.0, lowerEnd};
    below.midpoint = lowerEnd;  // already within 1 of the secondary: the end is the answer
    Halve(below, passes, [&](double point) { return SideBeyondBracket(p, point); });
    // Halving ends on a tried midpoint, or at neighbouring doubles; the primary is no answer.
    return below.midpoint >= p.sma ? below.lower : below.midpoint;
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

    // A bracket no wider than 1 takes no pass: its centre is the answer.
    double l1 = trace.passes == 0 ? hillRadius : bracket.midpoint;
    // The point always lies below the first estimate (the matching equation is positive
    // there), so only below can it lie beyond the bracket: where no trial moved the lower
    // bound, or the bracket reaches the primary and its trials' sides mean nothing (the point
    // then lies below the bracket).
    if (m1 > 0.0 && m2 > 0.0 && sma > 0.0 && (!bracket.movedLower || upperStart >= sma)) {
        l1 = SettleBelow(pair, l1, lowerStart, trace.passes);
    }
    return L1Solution{l1, referencePeriod};
}

L1Solution ComputeL1(double m1, double m2, double sma) {
    L1Trace trace;
    return ComputeL1(m1, m2, sma, trace);
}

double OrbitalVelocity(double sma, double l1Distance, double referencePeriod) {
    return Div(Mul(Sub(sma, l1Distance), Mul(2.0, kPi)), referencePeriod);
}

}  // namespace vantorel
