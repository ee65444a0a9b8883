#pragma once

// The solver restated with each step in MPFR rounded to double, sharing none of its code, with
// the fault rules applied to the reference's own results. It follows the solver's rules step
// by step, so it shows that the code does what the rules say, not that the rules are right.

#include <cmath>

#include "mpfr_double.h"
#include "solver/compute_fault.h"

namespace vantorel::testing_reference {

using Kind = ComputeFault::Kind;

struct ReferenceFault {
    Kind kind;
};

struct ReferenceResult {
    double referencePeriod, hillRadius, l1Distance;
    int passes;
    // The answer before the test below it: the halving's last midpoint, or the first
    // estimate where the starting bracket takes no pass.
    double keptL1;
};

class ReferenceSolver {
  public:
    ReferenceResult ComputeL1(double m1, double m2, double sma) {
        const double twoPi = Mul(2.0, m_.Pi());
        const double period = Mul(twoPi, Sqrt(Div(Pow(sma, 3.0), Mul(Add(m2, m1), kG))));
        const double hill = Mul(Pow(Div(m2, Mul(m1, 3.0)), 1.0 / 3.0), sma);
        const double lowStart = Mul(hill, 0.98), highStart = Mul(hill, 1.02);

        // true: the trial point is too close to the secondary.
        auto tooClose = [&](double d) {
            const double pullRatio = PullRatio(m1, m2, sma, d);
            return period < TrialPeriod(twoPi, m1, sma, d, pullRatio);
        };
        double low = lowStart, high = highStart, midpoint = 0.0;
        int passes = 0;
        bool movedLow = false;
        while (std::fabs(Sub(high, low)) > 1.0) {
            midpoint = Div(Add(high, low), 2.0);
            if (midpoint == low || midpoint == high) break;
            ++passes;
            if (tooClose(midpoint)) {
                low = midpoint;
                movedLow = true;
            } else {
                high = midpoint;
            }
        }
        const double kept = passes == 0 ? hill : midpoint;
        double answer = kept;
        if (m1 > 0 && m2 > 0 && sma > 0 && (!movedLow || highStart >= sma)) {
            // Outside the starting bracket: points at or past the primary are too far, at or
            // past the balance of pulls too close, and so is a step out of range.
            auto tooCloseOutside = [&](double d) {
                if (d >= sma) return false;
                try {
                    const double pullRatio = PullRatio(m1, m2, sma, d);
                    if (!(pullRatio > 0)) return true;
                    return period < TrialPeriod(twoPi, m1, sma, d, pullRatio);
                } catch (const ReferenceFault&) {
                    return true;
                }
            };
            double trial = Sub(answer, 1.0);
            if (trial == answer) trial = std::nextafter(answer, 0.0);
            if (trial > 0 && (++passes, !tooCloseOutside(trial))) {
                double a = 0.0, b = lowStart, m = lowStart;
                while (std::fabs(Sub(b, a)) > 1.0) {
                    m = Div(Add(b, a), 2.0);
                    if (m == a || m == b) break;
                    ++passes;
                    (tooCloseOutside(m) ? a : b) = m;
                }
                answer = m >= sma ? a : m;
            }
        }
        return {period, hill, answer, passes, kept};
    }

    double OrbitalVelocity(double sma, double l1, double period) {
        return Div(Mul(Sub(sma, l1), Mul(2.0, m_.Pi())), period);
    }

  private:
    static constexpr double kG = 6.6727004301751e-11;

    double PullRatio(double m1, double m2, double sma, double d) {
        const double primary = Div(Mul(kG, m1), Pow(Sub(sma, d), 2.0));
        const double secondary = Div(Mul(kG, m2), Pow(d, 2.0));
        return Div(Sub(primary, secondary), primary);
    }
    double TrialPeriod(double twoPi, double m1, double sma, double d, double pullRatio) {
        return Mul(twoPi, Sqrt(Div(Pow(Sub(sma, d), 3.0), Mul(Mul(kG, m1), pullRatio))));
    }

    static double Finite(double r) {
        if (!std::isfinite(r)) throw ReferenceFault{Kind::Overflow};
        return r;
    }
    double Add(double a, double b) { return Finite(m_.Add(a, b)); }
    double Sub(double a, double b) { return Finite(m_.Sub(a, b)); }
    double Mul(double a, double b) { return Finite(m_.Mul(a, b)); }
    double Div(double a, double b) {
        if (b == 0) throw ReferenceFault{a == 0 ? Kind::Overflow : Kind::DivisionByZero};
        return Finite(m_.Div(a, b));
    }
    double Sqrt(double x) {
        if (x < 0) throw ReferenceFault{Kind::InvalidArgument};
        return Finite(m_.Sqrt(x));
    }
    double Pow(double x, double y) {
        if (x < 0 && std::trunc(y) != y) throw ReferenceFault{Kind::InvalidArgument};
        if (x == 0 && y < 0) throw ReferenceFault{Kind::DivisionByZero};
        return Finite(m_.Pow(x, y));
    }

    MpfrDouble m_;
};

}  // namespace vantorel::testing_reference
