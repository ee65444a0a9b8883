/*
 * Checks the L1 solver and the orbital velocity derived from it, from exact bits for one pair to
 * pass limits over random doubles. ComputeL1 runs first and yields a distance and a reference
 * period; OrbitalVelocity then needs both, with the same separation. An L1Trace passed in reports
 * the first estimate and the number of passes. Known pairs are also held against independent
 * calculations, and the fault tables state which of the two steps must fail.
 */
#include "solver/l1_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "period_point.h"

namespace vantorel {
namespace {

using Kind = ComputeFault::Kind;

constexpr double kSun = 1.98911e30;
constexpr double kEarth = 5.9736e24;
constexpr double kAu = 149597870691.0;

TEST(ComputeL1, DefaultsBitForBit) {
    L1Trace trace;
    const L1Solution s = ComputeL1(kSun, kEarth, kAu, trace);
    EXPECT_EQ(s.referencePeriod, 31556375.84833296);
    EXPECT_EQ(trace.hillRadius, 1496502475.6769674);
    EXPECT_EQ(s.l1Distance, 1491544586.7560825);
    // The count follows from halving: a bracket 0.04 times the Hill radius wide starts at about
    // 5.99e7, which lies between 2^25 (3.36e7) and 2^26 (6.71e7), so 26 halvings bring it to 1 or
    // less.
    EXPECT_EQ(trace.passes, 26);
    EXPECT_EQ(OrbitalVelocity(kAu, s.l1Distance, s.referencePeriod), 29489.428588096052);
}

// The speed of a circle of radius sma - l1 once per the pair's period, in long double.
long double CirclingSpeed(double m1, double m2, double sma, double l1) {
    const long double twoPi = 2.0L * 3.14159265358979323846264338327950288L;
    // Kepler's third law gives the period from the summed masses. Widening sma and m2 first keeps
    // the cube and the sum in long double, so this side adds as little rounding as the platform
    // allows.
    const long double period = twoPi * std::sqrt(std::pow((long double)sma, 3) /
                                                 ((m1 + (long double)m2) * 6.6727004301751e-11L));
    return (sma - (long double)l1) * twoPi / period;
}

struct PairCase {
    std::string name;
    double m1, m2, sma;
    // Left empty, it leaves the distance to the NearThePoint check alone; with a tolerance of 0.0
    // the match must be exact.
    std::optional<double> l1;  // expected distance, to within `tolerance`
    double tolerance = 0.0;
    std::optional<int> passes;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class KnownPairs : public testing::TestWithParam<PairCase> {};

TEST_P(KnownPairs, FindTheL1Point) {
    const PairCase& c = GetParam();
    L1Trace trace;
    const L1Solution s = ComputeL1(c.m1, c.m2, c.sma, trace);
    if (c.l1) {
        EXPECT_NEAR(s.l1Distance, *c.l1, c.tolerance);
    }
    if (c.passes) {
        EXPECT_EQ(trace.passes, *c.passes);
    }
    EXPECT_TRUE(testing_reference::NearThePoint(c.m1, c.m2, c.sma, s.l1Distance));
    const long double speed = CirclingSpeed(c.m1, c.m2, c.sma, s.l1Distance);
    // The tolerance scales with the speed: 1e-14 of it is about 45 times the double epsilon of
    // 2.2e-16, room for a few roundings but not for a different formula.
    EXPECT_NEAR(OrbitalVelocity(c.sma, s.l1Distance, s.referencePeriod), speed, 1e-14 * speed);
}

// LargestPlainHalving puts the point at about 8.97e15, just under 2^53 (9.007e15), where
// neighbouring doubles are still 1 apart. EqualMasses allows 1.01 because its expected value is
// itself cut to two decimals.
INSTANTIATE_TEST_SUITE_P(
    Pairs, KnownPairs,
    testing::Values(
        PairCase{"SunEarth", kSun, kEarth, kAu, 1491544586.7560825, 0.0, 26},
        PairCase{"InsideBracket", 5.9736e24, 7.349e20, 384400000, std::nullopt, 0.0, 20},
        PairCase{"FarSeparation", kSun, kEarth, 1e17, 997035973374257.0, 1.0, 46},
        // The largest separation that the halving to width 1 still reaches.
        PairCase{"LargestPlainHalving", kSun, kEarth, 9e17, 8973323760368320.0, 0.0, 48},
        // The point lies below the starting bracket: the search goes on past its end.
        PairCase{"EarthMoon", 5.9736e24, 7.349e22, 384400000, 58438839.95, 1.0, std::nullopt},
        PairCase{"EqualMasses", 1000, 1000, 1000, 529.22, 1.01, std::nullopt},
        PairCase{"PlutoCharon", 1.303e22, 1.586e21, 19591000, std::nullopt, 0.0, std::nullopt},
        PairCase{"SunJupiter", kSun, 1.8986e27, 778547200000.0, std::nullopt, 0.0, std::nullopt},
        PairCase{"NearlyEqualMasses", 1e30, 9e29, 1e9, std::nullopt, 0.0, std::nullopt},
        PairCase{"TinySecondary", 1e30, 1e3, 1e11, std::nullopt, 0.0, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// With a distance of zero the circle has the full separation as its radius, and the period comes
// from the primary's mass alone, so the speed is the plain two-body one.
TEST(ComputeL1, MissingSecondaryGivesZero) {
    L1Trace trace;
    const L1Solution s = ComputeL1(kSun, 0.0, kAu, trace);
    EXPECT_EQ(s.l1Distance, 0.0);
    EXPECT_EQ(trace.passes, 0);
    EXPECT_NEAR(OrbitalVelocity(kAu, s.l1Distance, s.referencePeriod), 29786.365, 0.001);
}

// The point lies within 1 below the first estimate: one trial 1 below it says so.
TEST(ComputeL1, BracketNoWiderThanOneGivesItsCentre) {
    L1Trace trace;
    const L1Solution s = ComputeL1(kSun, kEarth, 149.0, trace);
    EXPECT_EQ(trace.passes, 1);
    // The estimate is about 0.0100035 * 149 = 1.4905, giving a bracket only 0.06 wide. The point,
    // near 1.4856, is 0.005 away, so the estimate stands unchanged.
    EXPECT_EQ(s.l1Distance, trace.hillRadius);
    EXPECT_NEAR(s.l1Distance, 1.4856, 0.01);
}

// Beyond 2^53 neighbouring doubles are more than 1 apart: the halving must still end.
TEST(ComputeL1, HugeSeparationsEndPromptly) {
    // The distance scales with the separation for a fixed mass ratio, so one moderate separation
    // supplies the expected fraction for the huge ones. Already at 9.1e17 the distance is about
    // 9.07e15, past 2^53.
    const double ratio = ComputeL1(kSun, kEarth, 1e17).l1Distance / 1e17;
    for (double sma : {9.1e17, 1e18, 1e30, 1e100}) {
        L1Trace trace;
        const L1Solution s = ComputeL1(kSun, kEarth, sma, trace);
        EXPECT_LE(trace.passes, 60) << sma;
        EXPECT_NEAR(s.l1Distance / sma, ratio, 1e-14) << sma;
    }
}

// No input takes more passes than the bound, over the whole double range and the inputs that
// make the longest searches: huge separations, tiny and heavy secondaries, equal masses.
TEST(ComputeL1, PassesAreBoundedForAnyInput) {
    std::mt19937_64 random(99);
    int most = 0;
    auto run = [&](double m1, double m2, double sma) {
        // Declared outside the try block so that the passes can be read even when ComputeL1 faults
        // partway; a fault is an acceptable outcome here, a long search is not.
        L1Trace trace;
        try {
            ComputeL1(m1, m2, sma, trace);
        } catch (const ComputeFault&) {
        }
        // ASSERT_LE returns from the lambda only, so the loops go on with the next input after a
        // failure.
        ASSERT_LE(trace.passes, kMaxPasses) << m1 << " " << m2 << " " << sma;
        most = std::max(most, trace.passes);
    };
    for (int i = 0; i < 200000; ++i) {
        double v[3];
        for (double& x : v) {
            // Random bits spread the values evenly over the exponents, not over the magnitudes.
            // Clearing the top bit makes them positive; infinities and NaNs remain possible and
            // are filtered out below.
            const std::uint64_t bits = random() & 0x7fffffffffffffffu;  // positive
            std::memcpy(&x, &bits, sizeof x);
        }
        if (std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))
            run(v[0], v[1], v[2]);
    }
    // 5.6e102 cubed is about 1.756e308, just inside the double range, so the search runs at nearly
    // the largest separation whose cube does not overflow.
    for (double sma : {5.6e102, 1e102, 1e60, 1e30}) {
        for (double q : {1e-300, 1e-30, 1e-3, 0.5, 1.0, 2.0, 3.0, 1e10}) run(1e200, 1e200 * q, sma);
    }
    RecordProperty("most_passes", most);
    EXPECT_LE(most, kMaxPasses);
}

struct FaultCase {
    std::string name;
    double m1, m2, sma;
    Kind kind;
    bool inVelocityStep;  // ComputeL1 succeeds and OrbitalVelocity faults
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, RaiseTheirKindAtTheirStep) {
    const FaultCase& c = GetParam();
    try {
        const L1Solution s = ComputeL1(c.m1, c.m2, c.sma);
        // Reaching this line means ComputeL1 returned, which is right only for cases whose fault
        // belongs to the velocity step.
        ASSERT_TRUE(c.inVelocityStep) << "ComputeL1 returned " << s.l1Distance;
        OrbitalVelocity(c.sma, s.l1Distance, s.referencePeriod);
        FAIL() << "no fault raised";
    } catch (const ComputeFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
    }
}

// MassesCancel also has a negative mass ratio, which alone gives InvalidArgument as in
// MassesOfOppositeSign; expecting DivisionByZero therefore fixes that the zero mass sum is met
// first.
INSTANTIATE_TEST_SUITE_P(
    Triggers, Faults,
    testing::Values(
        FaultCase{"NoPrimary", 0.0, kEarth, kAu, Kind::DivisionByZero, false},
        FaultCase{"MassesCancel", kEarth, -kEarth, kAu, Kind::DivisionByZero, false},
        FaultCase{"NoMassesNoSeparation", 0.0, 0.0, 0.0, Kind::Overflow, false},
        FaultCase{"NegativeSeparation", kSun, kEarth, -kAu, Kind::InvalidArgument, false},
        FaultCase{"MassesOfOppositeSign", kSun, -kEarth, kAu, Kind::InvalidArgument, false},
        FaultCase{"CubeTooLarge", kSun, kEarth, 1e120, Kind::Overflow, false},
        FaultCase{"MassesTooLarge", 1e308, 1e308, kAu, Kind::Overflow, false},
        FaultCase{"NoSeparation", kSun, kEarth, 0.0, Kind::Overflow, true}),
    [](const auto& info) { return info.param.name; });

// Runs ComputeL1 alone on the NoSeparation input, so a fault in it would fail here. The zero
// distance and zero period leave the velocity as zero over zero, which matches the Overflow
// expected there.
TEST(OrbitalVelocity, NoSeparationHasZeroDistanceFirst) {
    const L1Solution s = ComputeL1(kSun, kEarth, 0.0);
    EXPECT_EQ(s.l1Distance, 0.0);
    EXPECT_EQ(s.referencePeriod, 0.0);
}

}  // namespace
}  // namespace vantorel
