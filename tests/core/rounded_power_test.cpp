#include "solver/rounded_power.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "mpfr_double.h"
#include "random_doubles.h"
#include "solver/checked_math.h"

namespace vantorel {
namespace {

using testing_reference::AnyFinite;
using testing_reference::MpfrDouble;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kOneThird = 1.0 / 3.0;

// Bit for bit, so that signed zeros and infinities count too.
#define EXPECT_SAME_DOUBLE(actual, expected, input)                                         \
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected)) \
        << std::hexfloat << "input " << (input) << ": got " << (actual) << ", want " << (expected)

// Compares a power with the reference over a random sample, stopping at the first mismatch.
template <class Sample, class Actual, class Expected>
void ExpectMatchesOnSample(int count, std::uint64_t seed, Sample sample, Actual actual,
                           Expected expected) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < count; ++i) {
        const double x = sample(random);
        const double want = expected(x), got = actual(x);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
            EXPECT_SAME_DOUBLE(got, want, x);
            return;
        }
    }
}

double AnyPositive(std::mt19937_64& random) {
    for (;;) {
        const double x = std::fabs(AnyFinite(random));
        if (x != 0.0) return x;
    }
}

TEST(RoundedPower, MillionCubesMatchTheReference) {
    MpfrDouble reference;
    ExpectMatchesOnSample(1'000'000, 3, AnyFinite, rounded::Cube,
                          [&](double x) { return reference.Pow(x, 3.0); });
}

using rounded::detail::Products;

// Each way of forming the fast path's exact products in turn, forced; a way this processor
// lacks is skipped.
class EachProducts : public testing::TestWithParam<Products> {
  protected:
    void SetUp() override {
        if (!rounded::detail::ForceProducts(GetParam())) {
            GTEST_SKIP() << "this processor has no fused multiply-add";
        }
    }
    void TearDown() override { rounded::detail::ForceProducts(std::nullopt); }
};

INSTANTIATE_TEST_SUITE_P(Ways, EachProducts, testing::Values(Products::kDekker, Products::kFused),
                         [](const auto& info) {
                             return info.param == Products::kFused ? "Fused" : "Dekker";
                         });

// Right, and fast: the exact slow path is for the rare value the bound cannot settle (none
// in this sample), not a way round the fast path.
TEST_P(EachProducts, MillionOneThirdPowersMatchTheReference) {
    MpfrDouble reference;
    const long slowBefore = rounded::SlowPathCount();
    ExpectMatchesOnSample(1'000'000, 4, AnyPositive, rounded::PowOneThird,
                          [&](double x) { return reference.Pow(x, kOneThird); });
    const long slow = rounded::SlowPathCount() - slowBefore;
    RecordProperty("slow_paths", static_cast<int>(slow));
    EXPECT_LE(slow, 10);
}

// The fast path's error bound against its true error, |x^y / 2^k - (hi + lo)| from MPFR at
// 300 bits: it must hold everywhere (else a result it calls proven may be wrong) and stay
// tight (else the slow path is taken needlessly).
TEST_P(EachProducts, FastPathBoundCoversTheTrueError) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_t exact, exponent, part;
    mpfr_inits2(300, exact, exponent, part, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(exponent, kOneThird, MPFR_RNDN);
    double worst = 0.0;  // the largest error as a fraction of its bound
    auto check = [&](double x) {
        const rounded::detail::OneThirdEstimate e = rounded::detail::EstimateOneThird(x);
        ASSERT_TRUE(e.valid) << std::hexfloat << x;
        mpfr_set_d(part, x, MPFR_RNDN);
        mpfr_pow(exact, part, exponent, MPFR_RNDN);
        mpfr_mul_2si(exact, exact, -e.k, MPFR_RNDN);
        mpfr_sub_d(exact, exact, e.hi, MPFR_RNDN);
        mpfr_sub_d(exact, exact, e.lo, MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(exact, MPFR_RNDU));
        ASSERT_LE(error, e.bound) << std::hexfloat << x << ": hi " << e.hi << " lo " << e.lo;
        EXPECT_LE(e.bound, 0x1p-95 * std::fabs(e.hi)) << std::hexfloat << x;
        worst = std::max(worst, error / e.bound);
    };
    std::mt19937_64 random(11);
    for (int i = 0; i < 200'000; ++i) check(AnyPositive(random));
    for (double x : {0x1p-1074, 0x1p-1022, kMax, 27.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p0,
                     0x1.887a731c95ce2p+134, 0x1.f147f9b32fdbfp-746}) {
        check(x);
    }
    RecordProperty("worst_error_of_bound_permille", static_cast<int>(1000 * worst));
    EXPECT_GT(worst, 0.0);
    mpfr_clears(exact, exponent, part, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

// The fused multiply-add and Dekker's products give the fast path the same bits, every field
// of it, over random doubles of every size and around the points where the evaluation's
// scaling changes (powers of 2, and 1); by default the fused way where the processor has it.
TEST(RoundedPower, FusedProductsGiveDekkersBits) {
    const bool fused = rounded::detail::ProductsAvailable(Products::kFused);
    EXPECT_EQ(rounded::detail::ActiveProducts(), fused ? Products::kFused : Products::kDekker);
    if (!fused) GTEST_SKIP() << "this processor has no fused multiply-add";
    int differing = 0;
    auto compare = [&](double x) {
        const auto d = rounded::detail::EstimateOneThird(x, Products::kDekker);
        const auto f = rounded::detail::EstimateOneThird(x, Products::kFused);
        const bool same =
            std::bit_cast<std::uint64_t>(d.hi) == std::bit_cast<std::uint64_t>(f.hi) &&
            std::bit_cast<std::uint64_t>(d.lo) == std::bit_cast<std::uint64_t>(f.lo) &&
            std::bit_cast<std::uint64_t>(d.bound) == std::bit_cast<std::uint64_t>(f.bound) &&
            d.k == f.k && d.valid == f.valid;
        if (!same && ++differing <= 5) {
            ADD_FAILURE() << std::hexfloat << "x " << x << ": Dekker " << d.hi << " + " << d.lo
                          << " (bound " << d.bound << "), fused " << f.hi << " + " << f.lo
                          << " (bound " << f.bound << ")";
        }
    };
    std::mt19937_64 random(12);
    for (int i = 0; i < 4'000'000; ++i) compare(AnyPositive(random));
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        for (double x : {power, std::nextafter(power, 0.0), std::nextafter(power, kMax)}) {
            if (x > 0.0 && x <= kMax) compare(x);
        }
    }
    EXPECT_EQ(differing, 0);
}

// Values constructed to lie near a rounding boundary: where the error interval reaches the
// midpoint between two doubles, the true value may round either way, so the fast path must
// give up; clear of it, it rounds hi + lo.
TEST(RoundedPower, FastPathGivesUpAtRoundingBoundaries) {
    struct Case {
        double hi, lo, bound;
        std::optional<double> result;  // empty: must not claim a rounding
    };
    const double kHalfUp = 0x1p-53, kHalfDown = -0x1p-54;  // midpoints above and below 1
    const Case cases[] = {
        {1.0, kHalfUp - 0x1p-99, 0x1p-97, std::nullopt},  // just below the midpoint
        {1.0, kHalfUp + 0x1p-99, 0x1p-97, std::nullopt},  // just above it
        {1.0, kHalfUp, 0x1p-97, std::nullopt},            // on it
        {1.0, kHalfDown + 0x1p-100, 0x1p-97, std::nullopt},
        {0x1.8p-300, 0x1p-353 - 0x1p-398, 0x1p-396, std::nullopt},  // scaled, hi's ulp 2^-352
        {1.0, kHalfUp - 0x1p-95, 0x1p-97, 1.0},
        {1.0, kHalfUp + 0x1p-95, 0x1p-97, 0x1.0000000000001p0},
        {1.0, kHalfDown + 0x1p-95, 0x1p-97, 1.0},
        {1.5, 0x1p-60, 0x1p-97, 1.5},
    };
    for (const Case& c : cases) {
        double out = 0.0;
        const bool proven = rounded::detail::RoundIfProven(c.hi, c.lo, c.bound, out);
        EXPECT_EQ(proven, c.result.has_value()) << std::hexfloat << c.hi << " + " << c.lo;
        if (proven && c.result) {
            EXPECT_EQ(out, *c.result) << std::hexfloat << c.hi << " + " << c.lo;
        }
    }
}

struct HardCase {
    std::string name;
    double x;
};

class HardCubes : public testing::TestWithParam<HardCase> {};

TEST_P(HardCubes, MatchTheReference) {
    MpfrDouble reference;
    const double x = GetParam().x;
    EXPECT_SAME_DOUBLE(rounded::Cube(x), reference.Pow(x, 3.0), x);
    EXPECT_SAME_DOUBLE(checked::PowRounded(x, 3.0), reference.Pow(x, 3.0), x);
}

void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }

const double kCubeRootOfMax = std::cbrt(kMax);

INSTANTIATE_TEST_SUITE_P(
    Cases, HardCubes,
    testing::Values(
        HardCase{"ExactSmall", 3.0}, HardCase{"ExactFraction", 1.5},
        HardCase{"ExactLargestInteger", 208063.0},  // 208063^3 < 2^53
        // An odd 18-bit mantissa cubed has 54 bits: exactly halfway between two doubles.
        HardCase{"HalfwayDownToEven", 262143.0}, HardCase{"HalfwayUpToEven", 262141.0},
        HardCase{"HalfwayScaled", 0x1.ffff8p-300}, HardCase{"HalfwayOdd", 208065.0},
        HardCase{"ExactSmallestSubnormal", 0x1p-358},
        HardCase{"SubnormalResultUnderflows", 0x1.8p-359}, HardCase{"SubnormalResult", 1e-105},
        HardCase{"SubnormalInput", 0x1p-1074},
        HardCase{"LargestSubnormalInput", 0x0.fffffffffffffp-1022},
        HardCase{"LargestFiniteResult", kCubeRootOfMax},
        // About the smallest normal result, where the shortcut for normal inputs stops.
        HardCase{"SmallestNormalResult", 0x1p-340},
        HardCase{"JustAboveSmallestNormal", std::cbrt(0x1p-1022) * (1 + 0x1p-40)},
        HardCase{"JustBelowSmallestNormal", std::cbrt(0x1p-1022) * (1 - 0x1p-40)},
        HardCase{"JustOverflows", std::nextafter(kCubeRootOfMax, kMax) * (1 + 0x1p-50)},
        HardCase{"LargestInput", kMax}, HardCase{"NegativeLargest", -kMax},
        HardCase{"NegativeHalfway", -262143.0}, HardCase{"NegativeSubnormal", -0x1p-1074},
        HardCase{"MinusZero", -0.0}, HardCase{"Zero", 0.0}),
    [](const auto& info) { return info.param.name; });

TEST(RoundedPower, HalfwayCubesRoundToEven) {
    // 262143^3 = 18014192351838207, odd, 54 bits: the even neighbour is ...208.
    EXPECT_EQ(rounded::Cube(262143.0), 18014192351838208.0);
    EXPECT_EQ(rounded::Cube(-262143.0), -18014192351838208.0);
    // Below half the smallest subnormal: 3.375 * 2^-1077 is 0.42 of a step, so zero.
    EXPECT_EQ(rounded::Cube(0x1.8p-359), 0.0);
    EXPECT_EQ(rounded::Cube(0x1p-358), 0x1p-1074);
}

class HardOneThirdPowers : public testing::TestWithParam<HardCase> {};

TEST_P(HardOneThirdPowers, MatchTheReference) {
    MpfrDouble reference;
    const double x = GetParam().x;
    EXPECT_SAME_DOUBLE(rounded::PowOneThird(x), reference.Pow(x, kOneThird), x);
    EXPECT_SAME_DOUBLE(checked::PowRounded(x, kOneThird), reference.Pow(x, kOneThird), x);
}

INSTANTIATE_TEST_SUITE_P(Cases, HardOneThirdPowers,
                         testing::Values(HardCase{"One", 1.0}, HardCase{"PerfectCube", 27.0},
                                         HardCase{"PowerOfEight", 0x1p-999}, HardCase{"Eight", 8.0},
                                         HardCase{"SmallestSubnormal", 0x1p-1074},
                                         HardCase{"SmallestNormal", 0x1p-1022},
                                         HardCase{"Largest", kMax},
                                         HardCase{"JustBelowOne", 0x1.fffffffffffffp-1},
                                         HardCase{"JustAboveOne", 0x1.0000000000001p0},
                                         // Where the C library's pow is one unit off here.
                                         HardCase{"LibraryOff1", 0x1.887a731c95ce2p+134},
                                         HardCase{"LibraryOff2", 0x1.f147f9b32fdbfp-746},
                                         HardCase{"LibraryOff3", 0x1.83174c06b1138p-496},
                                         HardCase{"SunEarthRatio", 5.9736e24 / (1.98911e30 * 3.0)}),
                         [](const auto& info) { return info.param.name; });

// Other exponents go the exact way; negative bases with integer exponents keep their sign.
TEST(RoundedPower, OtherExponentsAreExact) {
    MpfrDouble reference;
    const std::vector<std::pair<double, double>> cases{
        {-2.0, 5.0}, {-3.0, 4.0}, {10.0, -2.0}, {2.0, 0.5}, {7.0, 1.0 / 7.0}, {-0.5, 1023.0}};
    for (const auto& [x, y] : cases) {
        EXPECT_SAME_DOUBLE(checked::PowRounded(x, y), reference.Pow(x, y), x);
    }
    EXPECT_EQ(checked::PowRounded(-2.0, 5.0), -32.0);
}

TEST(RoundedPower, SquaresAreOneMultiplication) {
    MpfrDouble reference;
    ExpectMatchesOnSample(
        100'000, 5, AnyFinite, [](double x) { return checked::PowRounded(x, 2.0); },
        [&](double x) { return reference.Pow(x, 2.0); });
}

}  // namespace
}  // namespace vantorel
