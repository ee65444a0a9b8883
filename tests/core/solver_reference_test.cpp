// The solver against its restatement in MPFR, bit for bit, faults included.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "random_doubles.h"
#include "reference_solver.h"
#include "solver/l1_solver.h"

namespace vantorel {
namespace {

using Kind = ComputeFault::Kind;
using testing_reference::AnyFinite;
using testing_reference::LogUniform;
using testing_reference::ReferenceFault;
using testing_reference::ReferenceResult;
using testing_reference::ReferenceSolver;

// Either a fault of a kind, or results bit for bit.
struct Outcome {
    // When this is set, the members below keep their initial values, and Agree compares nothing
    // but the kind.
    std::optional<Kind> fault;
    ReferenceResult result{};
    // Kept apart from fault because a failed velocity step leaves the distance results valid, and
    // they are still compared.
    std::optional<Kind> velocityFault;
    double velocity = 0.0;
};

Outcome RunSolver(double m1, double m2, double sma) {
    Outcome o;
    try {
        L1Trace trace;
        const L1Solution s = ComputeL1(m1, m2, sma, trace);
        // The fields are filled by position, so their order must follow ReferenceResult. The Hill
        // radius and the pass count come from the trace, and the last field is a plain 0.0 that
        // Agree does not look at.
        o.result = {s.referencePeriod, trace.hillRadius, s.l1Distance, trace.passes, 0.0};
    } catch (const ComputeFault& f) {
        o.fault = f.kind();
        return o;
    }
    // A second try block, so that a fault here is recorded without losing the result already
    // stored in o.
    try {
        o.velocity = OrbitalVelocity(sma, o.result.l1Distance, o.result.referencePeriod);
    } catch (const ComputeFault& f) {
        o.velocityFault = f.kind();
    }
    return o;
}

// Takes the same two steps as RunSolver, each side feeding its own distance and period into its
// velocity step. Agree compares those inputs first, so a velocity mismatch it reports comes from
// the velocity step itself.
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

// Compares bits, not values: 0.0 and -0.0 differ here although == calls them equal, and a NaN
// matches another with the same bits.
bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult Agree(const Outcome& got, const Outcome& want) {
    const ReferenceResult &g = got.result, &w = want.result;
    // Also catches a fault on one side only, since an empty optional never equals a set one.
    if (got.fault != want.fault) return ::testing::AssertionFailure() << "faults differ";
    // Both sides failed with the same kind, so neither has results to compare.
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
    // The velocity faults are equal by now, so testing one side is enough.
    if (!got.velocityFault && !Same(got.velocity, want.velocity))
        return ::testing::AssertionFailure()
               << "velocity " << got.velocity << " vs " << want.velocity;
    return ::testing::AssertionSuccess();
}

// Each shard draws its own pairs, so the shards run side by side.
enum class Spread { Realistic, Wide, WholeRange };

// Spread and index together give the shard its seed and its test name, so each pair of them may be
// listed only once.
struct Shard {
    Spread spread;
    int index;
};

// GoogleTest calls this to show the parameter in its messages. The names are indexed by the enum's
// value and must keep the order of Spread, here and in ShardName.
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
    // Fixed seeds, distinct while index stays below 100: Wide 1 gets 1101 and WholeRange 3 gets
    // 1203.
    std::mt19937_64 random(1000 + shard.index + 100 * static_cast<int>(shard.spread));
    ReferenceSolver reference;
    int computed = 0;
    for (int i = 0; i < kPairsPerShard; ++i) {
        double m1, m2, sma;
        if (shard.spread == Spread::Realistic) {
            m1 = LogUniform(random, 20, 32);
            // Drawn as a factor of m1, which ties the mass ratio to a chosen range whatever m1 is.
            m2 = m1 * LogUniform(random, -10, 0);
            sma = LogUniform(random, 5, 14);
        } else if (shard.spread == Spread::Wide) {  // positive, far from everyday scales
            m1 = LogUniform(random, -50, 100);
            m2 = m1 * LogUniform(random, -40, 2);
            sma = LogUniform(random, -30, 100);
        } else {
            m1 = AnyFinite(random), m2 = AnyFinite(random), sma = AnyFinite(random);
            // Odd rounds keep the drawn signs; even rounds drop them, so half of the pairs hold no
            // negative input.
            if (i % 2 == 0) m1 = std::fabs(m1), m2 = std::fabs(m2), sma = std::fabs(sma);
        }
        const Outcome got = RunSolver(m1, m2, sma);
        // The first mismatch ends the shard. The inputs are printed in hexadecimal, which gives
        // the exact doubles to repeat the case with.
        ASSERT_TRUE(Agree(got, RunReference(reference, m1, m2, sma)))
            << std::hexfloat << m1 << " " << m2 << " " << sma;
        // A pair whose velocity step alone failed still counts as computed.
        if (!got.fault) ++computed;
    }
    // Realistic pairs all compute; of the others, many fault, and the rest must agree too.
    if (shard.spread == Spread::Realistic) {
        EXPECT_EQ(computed, kPairsPerShard);
    } else {
        // More than 3,125 of the 12,500 pairs must give a distance, or the shard could pass by
        // comparing little but faults.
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

// The two edges of the settling step below the bracket, each pair bit for bit against the
// reference and with its answer:
//   - where neighbouring doubles are more than 1 apart, the trial 1 below the answer is the
//     answer itself, so the trial is the next double down;
//   - for an absurd mass ratio the bracket lies within 1 of the secondary, so nothing is
//     halved below it and its lower end is the answer, not the secondary.
TEST(AgainstReference, SettlingStepEdges) {
    struct Case {
        double m1, m2, sma, l1;
    };
    // In the first case the answer lies between 2^58 and 2^59, where doubles are 64 apart, so
    // subtracting 1 rounds back to the same number. In the second the mass ratio is about 1.7e-97
    // and the answer is below 1.
    const Case cases[] = {
        {3.2763648560026747e23, 2.3513583048616788e20, 6.2734390586847058e18,
         3.8165139927337062e17},
        {4.504997976718773e306, 7.5544801260299051e209, 2.6320715415857033e32, 0.98624922415038696},
    };
    ReferenceSolver reference;
    for (const Case& c : cases) {
        const Outcome got = RunSolver(c.m1, c.m2, c.sma);
        EXPECT_TRUE(Agree(got, RunReference(reference, c.m1, c.m2, c.sma)))
            << std::hexfloat << c.m1 << " " << c.m2 << " " << c.sma;
        // Agree also succeeds when both sides fail alike, so an answer has to be asked for
        // separately.
        EXPECT_FALSE(got.fault);
        // Pins the answer itself, which agreement alone would not. The literals carry 17
        // significant digits, enough to name one double exactly.
        EXPECT_TRUE(Same(got.result.l1Distance, c.l1)) << got.result.l1Distance;
    }
}

}  // namespace
}  // namespace vantorel
