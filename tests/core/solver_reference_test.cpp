// The solver against a reference that shares none of its code: the same steps, each in MPFR
// rounded to double, with the fault rules applied to the reference's own results.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "mpfr_double.h"
#include "solver/l1_solver.h"

namespace vantorel {
namespace {

using Kind = ComputeFault::Kind;

struct ReferenceFault {
    Kind kind;
};

struct ReferenceResult {
    double referencePeriod, hillRadius, l1Distance;
    int passes;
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
        double answer = passes == 0 ? hill : midpoint;
        if (m1 > 0 && m2 > 0 && sma > 0 && (!movedLow || highStart >= sma)) {
            // Outside the starting bracket: points at or past the primary are too far, at or
            // past the balance of pulls too close; a pull out of range sides with the nearer
            // body, a period out of range is too long.
            auto tooCloseOutside = [&](double d) {
                if (d >= sma) return false;
                double pullRatio = 0;
                try {
                    pullRatio = PullRatio(m1, m2, sma, d);
                } catch (const ReferenceFault&) {
                    return d < sma - d;
                }
                if (!(pullRatio > 0)) return true;
                try {
                    return period < TrialPeriod(twoPi, m1, sma, d, pullRatio);
                } catch (const ReferenceFault&) {
                    return true;  // longer than any double
                }
            };
            double trial = Sub(answer, 1.0);
            if (trial == answer) trial = std::nextafter(answer, 0.0);
            if (trial > 0 && (++passes, !tooCloseOutside(trial))) {
                double a = 0.0, b = trial, m = trial;
                while (std::fabs(Sub(b, a)) > 1.0) {
                    m = Div(Add(b, a), 2.0);
                    if (m == a || m == b) break;
                    ++passes;
                    (tooCloseOutside(m) ? a : b) = m;
                }
                answer = m >= sma ? a : m;
            }
        }
        return {period, hill, answer, passes};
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

    testing_reference::MpfrDouble m_;
};

// Either a fault of a kind, or results bit for bit.
struct Outcome {
    std::optional<Kind> fault;
    ReferenceResult result{};
    std::optional<Kind> velocityFault;
    double velocity = 0.0;
};

Outcome RunSolver(double m1, double m2, double sma) {
    Outcome o;
    try {
        L1Trace trace;
        const L1Solution s = ComputeL1(m1, m2, sma, trace);
        o.result = {s.referencePeriod, trace.hillRadius, s.l1Distance, trace.passes};
    } catch (const ComputeFault& f) {
        o.fault = f.kind();
        return o;
    }
    try {
        o.velocity = OrbitalVelocity(sma, o.result.l1Distance, o.result.referencePeriod);
    } catch (const ComputeFault& f) {
        o.velocityFault = f.kind();
    }
    return o;
}

Outcome RunReference(ReferenceSolver& reference, double m1, double m2, double sma) {
    Outcome o;
    try {
        o.result = reference.ComputeL1(m1, m2, sma);
    } catch (const ReferenceFault& f) {
        o.fault = f.kind;
        return o;
    }
    try {
        o.velocity = reference.OrbitalVelocity(sma, o.result.l1Distance, o.result.referencePeriod);
    } catch (const ReferenceFault& f) {
        o.velocityFault = f.kind;
    }
    return o;
}

bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult Agree(const Outcome& got, const Outcome& want) {
    const ReferenceResult &g = got.result, &w = want.result;
    if (got.fault != want.fault) return ::testing::AssertionFailure() << "faults differ";
    if (got.fault) return ::testing::AssertionSuccess();
    if (!Same(g.referencePeriod, w.referencePeriod))
        return ::testing::AssertionFailure()
               << "referencePeriod " << g.referencePeriod << " vs " << w.referencePeriod;
    if (!Same(g.hillRadius, w.hillRadius))
        return ::testing::AssertionFailure()
               << "hillRadius " << g.hillRadius << " vs " << w.hillRadius;
    if (!Same(g.l1Distance, w.l1Distance))
        return ::testing::AssertionFailure()
               << "l1Distance " << g.l1Distance << " vs " << w.l1Distance;
    if (g.passes != w.passes)
        return ::testing::AssertionFailure() << "passes " << g.passes << " vs " << w.passes;
    if (got.velocityFault != want.velocityFault)
        return ::testing::AssertionFailure() << "velocity faults differ";
    if (!got.velocityFault && !Same(got.velocity, want.velocity))
        return ::testing::AssertionFailure()
               << "velocity " << got.velocity << " vs " << want.velocity;
    return ::testing::AssertionSuccess();
}

double LogUniform(std::mt19937_64& random, double lowExponent, double highExponent) {
    return std::pow(10.0,
                    std::uniform_real_distribution<double>(lowExponent, highExponent)(random));
}

double AnyFinite(std::mt19937_64& random) {
    for (;;) {
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) return x;
    }
}

// Each shard draws its own pairs, so the shards run side by side.
enum class Spread { Realistic, Wide, WholeRange };

struct Shard {
    Spread spread;
    int index;
};

void PrintTo(const Shard& shard, std::ostream* os) {
    static const char* const names[] = {"Realistic", "Wide", "WholeRange"};
    *os << names[static_cast<int>(shard.spread)] << shard.index;
}

std::string ShardName(const ::testing::TestParamInfo<Shard>& info) {
    static const char* const names[] = {"Realistic", "Wide", "WholeRange"};
    return names[static_cast<int>(info.param.spread)] + std::to_string(info.param.index);
}

class AgainstReference : public ::testing::TestWithParam<Shard> {};

constexpr int kPairsPerShard = 12'500;

TEST_P(AgainstReference, EveryPairBitForBit) {
    const Shard shard = GetParam();
    std::mt19937_64 random(1000 + shard.index + 100 * static_cast<int>(shard.spread));
    ReferenceSolver reference;
    int computed = 0;
    for (int i = 0; i < kPairsPerShard; ++i) {
        double m1, m2, sma;
        if (shard.spread == Spread::Realistic) {
            m1 = LogUniform(random, 20, 32);
            m2 = m1 * LogUniform(random, -10, 0);
            sma = LogUniform(random, 5, 14);
        } else if (shard.spread == Spread::Wide) {  // positive, far from everyday scales
            m1 = LogUniform(random, -50, 100);
            m2 = m1 * LogUniform(random, -40, 2);
            sma = LogUniform(random, -30, 100);
        } else {
            m1 = AnyFinite(random), m2 = AnyFinite(random), sma = AnyFinite(random);
            if (i % 2 == 0) m1 = std::fabs(m1), m2 = std::fabs(m2), sma = std::fabs(sma);
        }
        const Outcome got = RunSolver(m1, m2, sma);
        ASSERT_TRUE(Agree(got, RunReference(reference, m1, m2, sma)))
            << std::hexfloat << m1 << " " << m2 << " " << sma;
        if (!got.fault) ++computed;
    }
    // Realistic pairs all compute; of the others, many fault, and the rest must agree too.
    if (shard.spread == Spread::Realistic) {
        EXPECT_EQ(computed, kPairsPerShard);
    } else {
        EXPECT_GT(computed, kPairsPerShard / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, AgainstReference,
                         ::testing::Values(Shard{Spread::Realistic, 0}, Shard{Spread::Realistic, 1},
                                           Shard{Spread::Realistic, 2}, Shard{Spread::Realistic, 3},
                                           Shard{Spread::Wide, 0}, Shard{Spread::Wide, 1},
                                           Shard{Spread::WholeRange, 0},
                                           Shard{Spread::WholeRange, 1},
                                           Shard{Spread::WholeRange, 2},
                                           Shard{Spread::WholeRange, 3}),
                         ShardName);

TEST(AgainstReference, DefaultsAndKnownPairs) {
    ReferenceSolver reference;
    const double cases[][3] = {{1.98911e30, 5.9736e24, 149597870691.0},
                               {5.9736e24, 7.349e22, 384400000},
                               {5.9736e24, 7.349e20, 384400000},
                               {1000, 1000, 1000},
                               {1.98911e30, 5.9736e24, 1e17},
                               {1.98911e30, 5.9736e24, 1e100},
                               {1.98911e30, 5.9736e24, 0.0},
                               {1.98911e30, 5.9736e24, 149}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Agree(RunSolver(c[0], c[1], c[2]), RunReference(reference, c[0], c[1], c[2])))
            << c[0] << " " << c[1] << " " << c[2];
    }
}

}  // namespace
}  // namespace vantorel
