// Every answer against the period-matching point found on its own (period_point.h), and the
// halving of the starting bracket kept bit for bit wherever its last midpoint is right.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "period_point.h"
#include "random_doubles.h"
#include "reference_solver.h"
#include "solver/l1_solver.h"

namespace vantorel {
namespace {

using testing_reference::FindPeriodPoint;
using testing_reference::LogUniform;
using testing_reference::NearThePoint;
using testing_reference::PeriodPoint;
using testing_reference::ReferenceSolver;

struct NamedCase {
    std::string name;
    double m1, m2, sma;
    double point;                 // the period-matching point, to a millimetre or 6 digits
    std::optional<double> exact;  // the answer, bit for bit
};

void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

class NamedPairs : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedPairs, LieWithinOneMetreOfThePoint) {
    const NamedCase& c = GetParam();
    EXPECT_NEAR(static_cast<double>(testing_reference::PointDistance(c.m1, c.m2, c.sma)), c.point,
                std::max(1e-3, 1e-5 * c.point));
    L1Trace trace;
    const double l1 = ComputeL1(c.m1, c.m2, c.sma, trace).l1Distance;
    EXPECT_TRUE(NearThePoint(c.m1, c.m2, c.sma, l1));
    if (c.exact) {
        EXPECT_EQ(l1, *c.exact);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NamedPairs,
    testing::Values(
        // Starting brackets under 1 m wide, the point 1.8 m and 3.7 m below their centres.
        NamedCase{"TinyHeavySecondary", 2.4021e23, 4.43996e22, 36.4378, 12.5671, std::nullopt},
        NamedCase{"TinyHeavierSecondary", 1.97532e26, 8.54416e25, 40.1356, 17.3940, std::nullopt},
        // The point lies just past the bracket's end, 0.78 m from the one midpoint tried,
        // which stands.
        NamedCase{"JustPastTheEnd", 1.74761e20, 1.31806e17, 608.24, 37.6080, 38.388232135456207},
        NamedCase{"SunEarth", 1.98911e30, 5.9736e24, 149597870691.0, 1491544586.1912,
                  1491544586.7560825},
        NamedCase{"EarthMoon", 5.9736e24, 7.349e22, 384400000, 58438839.9483, std::nullopt},
        NamedCase{"EqualMasses", 1000, 1000, 1000, 529.2229, std::nullopt},
        // The starting bracket lies past the primary.
        NamedCase{"SecondaryTenTimesHeavier", 1e24, 1e25, 1e9, 772225049.5425, std::nullopt},
        // Far below the bracket the trial period grows past the double range: too close.
        NamedCase{"PeriodBeyondTheDoubles", 0x1.5be6362a01b26p-60, 0x1.1f4e35fd89563p-64,
                  0x1.27733c4e5029dp+310, 5.71195e92, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Judges one input: the answer near the point, and, where the halving of the starting bracket
// (or, where that bracket is no wider than 1, its centre) already lies within 1 of the point,
// that answer bit for bit. Returns whether the answer was judged (the input computes).
class Judge {
  public:
    bool Check(double m1, double m2, double sma) {
        L1Trace trace;
        double l1 = 0.0;
        try {
            l1 = ComputeL1(m1, m2, sma, trace).l1Distance;
        } catch (const ComputeFault&) {
            return false;
        }
        EXPECT_LE(trace.passes, kMaxPasses);
        EXPECT_TRUE(NearThePoint(m1, m2, sma, l1));

        const double kept = reference_.ComputeL1(m1, m2, sma).keptL1;
        const PeriodPoint p = FindPeriodPoint(m1, m2);
        // Clear of the 1 m line by more than rounding can blur it.
        const long double blur = testing_reference::Tolerance(p, sma) - 1.0L + 1e-9L;
        if (std::fabs(kept - p.x * sma) <= 1.0L - blur) {
            ++keptCount;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(l1), std::bit_cast<std::uint64_t>(kept))
                << std::hexfloat << m1 << " " << m2 << " " << sma << ": " << l1 << " for " << kept;
        } else {
            ++searchedCount;
        }
        return true;
    }
    // Both kinds were seen often enough for the sample to mean something.
    void ExpectBothSeen(int minKept, int minSearched) const {
        ::testing::Test::RecordProperty("kept", keptCount);
        ::testing::Test::RecordProperty("searched", searchedCount);
        EXPECT_GT(keptCount, minKept);
        EXPECT_GT(searchedCount, minSearched);
    }
    int keptCount = 0, searchedCount = 0;

  private:
    ReferenceSolver reference_;
};

// Realistic pairs, wherever the first estimate puts the bracket.
TEST(Accuracy, RealisticPairs) {
    std::mt19937_64 random(20261218);
    Judge judge;
    for (int i = 0; i < 3000; ++i) {
        const double m1 = LogUniform(random, 10, 35);
        ASSERT_TRUE(judge.Check(m1, m1 * LogUniform(random, -12, 0), LogUniform(random, 3, 15)));
    }
    judge.ExpectBothSeen(1500, 500);
}

// First estimates below 25 m: starting brackets no wider than 1.
TEST(Accuracy, TinySystems) {
    std::mt19937_64 random(25);
    Judge judge;
    for (int i = 0; i < 4000; ++i) {
        const double m1 = LogUniform(random, 15, 30), q = LogUniform(random, -6, 0);
        const double sma = LogUniform(random, -2, std::log10(25.0)) / std::cbrt(q / 3);
        ASSERT_TRUE(judge.Check(m1, m1 * q, sma));
    }
    judge.ExpectBothSeen(1000, 100);
}

// The point within 4 m of the bracket's lower end, on either side: separations chosen for the
// mass ratio so that x(q) sma - 0.98 (q / 3)^(1/3) sma is the offset wanted.
TEST(Accuracy, NearTheBracketsEnd) {
    std::mt19937_64 random(98);
    Judge judge;
    int judged = 0;
    while (judged < 4000) {
        const double m1 = LogUniform(random, 15, 30), q = LogUniform(random, -7, 0);
        const long double gap = FindPeriodPoint(1.0, q).x - 0.98L * std::cbrt(q / 3.0L);
        const double offset = std::uniform_real_distribution<double>(0.0, 4.0)(random);
        const double sma = static_cast<double>(offset / std::fabs(gap));
        if (!(sma > 1.0 && sma < 1e15)) continue;
        ASSERT_TRUE(judge.Check(m1, m1 * q, sma));
        ++judged;
    }
    judge.ExpectBothSeen(1000, 1000);
}

// Any positive input that computes: far from everyday scales, the secondary heavier than the
// primary, and uniform bit patterns of every exponent.
TEST(Accuracy, AnyPositiveInput) {
    std::mt19937_64 random(7);
    Judge judge;
    int computed = 0;
    for (int i = 0; i < 6000; ++i) {
        const double m1 = LogUniform(random, -50, 100);
        computed += judge.Check(m1, m1 * LogUniform(random, -40, 12), LogUniform(random, -30, 100));
    }
    auto anyPositive = [&] {
        for (;;) {
            const double x = std::bit_cast<double>(random() >> 1);
            if (std::isfinite(x) && x > 0) return x;
        }
    };
    for (int i = 0; i < 6000; ++i) {
        computed += judge.Check(anyPositive(), anyPositive(), anyPositive());
    }
    RecordProperty("computed", computed);
    EXPECT_GT(computed, 6000);
}

}  // namespace
}  // namespace vantorel
