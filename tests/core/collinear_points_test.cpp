// The exact collinear points against a reference that solves the textbook quintics on its own
// in 300-bit MPFR (tests/core/collinear_reference.h): every distance and speed bit for bit,
// over named systems, random ones, any positive doubles, and inputs whose exact distance lies
// on or a hair from a midpoint between doubles, where only the slow path can decide.

#include "solver/collinear_points.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "solver/rounded_power.h"
#include "tests/core/collinear_reference.h"

namespace vantorel {
namespace {

using testing_reference::CollinearReference;
using Kind = ComputeFault::Kind;

constexpr CollinearPoint kPoints[] = {CollinearPoint::L1, CollinearPoint::L2, CollinearPoint::L3};

int Index(CollinearPoint p) { return static_cast<int>(p) + 1; }

// Named systems, with each point's distance as the 50 digits of a separate solution (mpmath's
// polyroots at 60 digits on the textbook quintics).
struct Named {
    const char* name;
    double m1, m2, sma;
    const char* digits[3];
};

const Named kNamed[] = {
    {"Sun-Earth",
     1.98911e30,
     5.9736e24,
     149597870691.0,
     {"1.4914953320496837537404810917603897560912787618558e+9",
      "1.5014753436269510292191058128423666106072301468356e+9",
      "1.4959760862043843950807729977529201353831205529725e+11"}},
    {"Earth-Moon",
     5.9736e24,
     7.349e22,
     384400000.0,
     {"5.8022707936477365429095331095739560250408247488907e+7",
      "6.4519319125035949827637418752968306736575367156084e+7",
      "3.8167486509182278909350354810016760873401041587793e+8"}},
    {"Sun-Jupiter",
     1.98911e30,
     1.8986e27,
     778547200000.0,
     {"5.1908838338494346129603647642304111984574707783024e+10",
      "5.432485251789541546482265157562706489472696633776e+10",
      "7.7811412599274542225738531263267204824759407898523e+11"}},
    {"Pluto-Charon",
     1.303e22,
     1.586e21,
     19591000.0,
     {"5.8468526975698808208541925952403706365787127979282e+6",
      "7.2687952794361714519352344156692109146526710354358e+6",
      "1.8349471114403268221825700346993848062031877941391e+7"}},
    // Two solar masses and one, an astronomical unit apart: mass ratio 0.5.
    {"binary star",
     3.97822e30,
     1.98911e30,
     1.495978707e11,
     {"6.4214650902149637191404886424939451428273949731099e+10",
      "8.7122915979892079997363034323373960297744057896386e+10",
      "1.201312730270531641320059543644176524904054694436e+11"}},
};

TEST(CollinearDistance, NamedSystemsAgreeToTheLastBitWithFiftyDigits) {
    CollinearReference reference;
    for (const Named& n : kNamed) {
        for (CollinearPoint p : kPoints) {
            SCOPED_TRACE(testing::Message() << n.name << " L" << Index(p));
            const double fifty = std::strtod(n.digits[Index(p) - 1], nullptr);
            EXPECT_EQ(CollinearDistance(p, n.m1, n.m2, n.sma), fifty);
            EXPECT_EQ(reference.Distance(p, n.m1, n.m2, n.sma), fifty);
            EXPECT_EQ(CollinearSpeed(p, n.m1, n.m2, n.sma), reference.Speed(p, n.m1, n.m2, n.sma));
        }
    }
}

// Each distance is a positive fraction of the separation, at most all of it (rounded, it may
// reach 0 or sma); with the lighter secondary, L1 lies no farther from it than halfway, L2
// beyond L1, and L3 on the primary's far side at least halfway out.
void ExpectOrdered(double m1, double m2, double sma) {
    const double l1 = CollinearDistance(CollinearPoint::L1, m1, m2, sma);
    const double l2 = CollinearDistance(CollinearPoint::L2, m1, m2, sma);
    const double l3 = CollinearDistance(CollinearPoint::L3, m1, m2, sma);
    for (double d : {l1, l2, l3}) EXPECT_TRUE(d >= 0.0 && d <= sma) << d << " of " << sma;
    if (m2 <= m1) {
        EXPECT_LE(l1, sma * 0.5);
        EXPECT_LE(l1, l2);
        EXPECT_GE(l3, sma * 0.5);
    }
}

// Random systems: primaries of 1e20 to 1e32 kg, mass ratios m2 / m1 from 1e-12 to 1 (and a
// few beyond, secondaries the heavier), separations from 1 km to 1e15 m.
TEST(CollinearDistance, RandomSystemsMatchTheReference) {
    CollinearReference reference;
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const double m1 = std::pow(10.0, 20.0 + 12.0 * unit(random));
        const double ratio = std::pow(10.0, (i % 10 == 0 ? 2.0 : -12.0 * unit(random)));
        const double m2 = i % 10 == 0 ? m1 * ratio * unit(random) : m1 * ratio;
        const double sma = std::pow(10.0, 3.0 + 12.0 * unit(random));
        for (CollinearPoint p : kPoints) {
            ASSERT_EQ(CollinearDistance(p, m1, m2, sma), reference.Distance(p, m1, m2, sma))
                << "L" << Index(p) << " m1=" << m1 << " m2=" << m2 << " sma=" << sma;
            ++checked;
        }
        for (CollinearPoint p : kPoints) {
            ASSERT_EQ(CollinearSpeed(p, m1, m2, sma), reference.Speed(p, m1, m2, sma))
                << "L" << Index(p) << " m1=" << m1 << " m2=" << m2 << " sma=" << sma;
        }
        ExpectOrdered(m1, m2, sma);
    }
    EXPECT_EQ(checked, 9000);
}

// Any positive doubles, of every size: the mass ratio down to 1e-600 and the distance down to
// subnormals, where the fast path steps aside.
TEST(CollinearDistance, AnyPositiveDoublesMatchTheReference) {
    CollinearReference reference;
    std::mt19937_64 random(1027);
    auto positive = [&random] {
        for (;;) {
            const double d = std::bit_cast<double>(random() >> 1);
            if (d > 0.0 && std::isfinite(d)) return d;
        }
    };
    for (int i = 0; i < 600; ++i) {
        const double m1 = positive(), m2 = positive(), sma = positive();
        for (CollinearPoint p : kPoints) {
            ASSERT_EQ(CollinearDistance(p, m1, m2, sma), reference.Distance(p, m1, m2, sma))
                << "L" << Index(p) << " m1=" << m1 << " m2=" << m2 << " sma=" << sma;
            const double speed = reference.Speed(p, m1, m2, sma);
            if (std::isinf(speed)) {
                EXPECT_THROW(CollinearSpeed(p, m1, m2, sma), ComputeFault);
            } else {
                ASSERT_EQ(CollinearSpeed(p, m1, m2, sma), speed)
                    << "L" << Index(p) << " m1=" << m1 << " m2=" << m2 << " sma=" << sma;
            }
        }
        ExpectOrdered(m1, m2, sma);
    }
}

// Exact ties. Each quintic is linear in the mass ratio, so a root g = 3/8 comes from one
// rational ratio, and from masses that are small integers; with sma an odd integer S whose
// 3S has 54 bits, the distance 3S/8 lies exactly halfway between two doubles and rounds to
// the even one.
TEST(CollinearDistance, ExactMidpointsRoundToEven) {
    struct Tie {
        CollinearPoint point;
        double m1, m2;
    };
    // L1: mu = g^3 (g^2 - 3g + 3) / (g^3 (2 - g) + (1 - g)^2) = 3483 / 15608 at g = 3/8;
    // L2: mu = g^3 (g^2 + 3g + 3) / (g^3 (2 + g) + (1 + g)^2) = 7371 / 66056, and L3 the same
    // with the masses exchanged.
    const Tie ties[] = {{CollinearPoint::L1, 12125.0, 3483.0},
                        {CollinearPoint::L2, 58685.0, 7371.0},
                        {CollinearPoint::L3, 7371.0, 58685.0}};
    std::mt19937_64 random(3);
    const long slowBefore = collinear::detail::SlowPathCount();
    for (const Tie& t : ties) {
        for (int i = 0; i < 40; ++i) {
            // S odd in [2^53 / 3, 2^54 / 3): 3S odd, of 54 bits.
            const std::uint64_t low = ((std::uint64_t{1} << 53) + 2) / 3;
            const std::uint64_t s = (low + random() % ((std::uint64_t{1} << 53) / 3 - 1)) | 1u;
            const std::uint64_t threeS = 3 * s;  // = 2k + 1; the distance is (k + 1/2) / 4
            const std::uint64_t k = threeS / 2;
            const double expected = std::ldexp(static_cast<double>(k % 2 == 0 ? k : k + 1), -2);
            for (int scale : {0, -600, 600}) {
                const double sma = std::ldexp(static_cast<double>(s), scale);
                EXPECT_EQ(CollinearDistance(t.point, t.m1, t.m2, sma), std::ldexp(expected, scale))
                    << "L" << Index(t.point) << " S=" << s;
            }
        }
    }
    // None of them can be decided by a bound: every one took the slow path.
    EXPECT_EQ(collinear::detail::SlowPathCount() - slowBefore, 3 * 40 * 3);
}

// Inputs whose exact distance lies within about 2^-50 of the spacing from a midpoint, found
// for fixed masses (so a fixed root g) by choosing sma's significand S: the distance over the
// spacing is alpha S, and the continued fraction of alpha gives multipliers q whose alpha q
// lies ever closer to an integer, which step alpha S toward a half.
std::vector<double> SmaNearMidpoints(mpfr_srcptr g, int count, std::mt19937_64& random) {
    std::vector<double> found;
    mpfr_t alpha, x, r, t;
    mpfr_inits2(300, alpha, x, r, t, static_cast<mpfr_ptr>(nullptr));
    // S in [2^52, 2^53): the distance g S lies in one binade for the most part.
    int e = 0;
    std::frexp(mpfr_get_d(g, MPFR_RNDN) * 0x1.8p52, &e);
    mpfr_set(alpha, g, MPFR_RNDN);
    mpfr_mul_2si(alpha, alpha, 53 - e, MPFR_RNDN);  // g S / spacing = alpha S
    // The convergents' denominators q of frac(alpha) below 2^50, each with alpha q less the
    // nearest integer.
    std::vector<std::pair<std::int64_t, double>> steps;
    mpfr_frac(x, alpha, MPFR_RNDN);
    mpfr_set(r, x, MPFR_RNDN);
    std::int64_t q0 = 1, q1 = 0;  // the last two denominators
    for (int i = 0; i < 60 && !mpfr_zero_p(r); ++i) {
        mpfr_ui_div(r, 1, r, MPFR_RNDN);
        const double partial = mpfr_get_d(r, MPFR_RNDZ);
        if (!(partial < 0x1p50)) break;
        const auto a = static_cast<std::int64_t>(partial);
        mpfr_frac(r, r, MPFR_RNDN);
        const std::int64_t q = a * q0 + q1;
        if (q <= 0 || q >= (std::int64_t{1} << 50)) break;
        q1 = q0;
        q0 = q;
        mpfr_mul_d(t, x, static_cast<double>(q), MPFR_RNDN);  // long may be 32 bits
        mpfr_frac(t, t, MPFR_RNDN);
        if (mpfr_cmp_d(t, 0.5) > 0) mpfr_sub_ui(t, t, 1, MPFR_RNDN);
        steps.push_back({q, mpfr_get_d(t, MPFR_RNDN)});
    }
    for (int attempt = 0; attempt < 8 * count && static_cast<int>(found.size()) < count;
         ++attempt) {
        std::int64_t s = (std::int64_t{3} << 51) + static_cast<std::int64_t>(random() >> 20);
        // The offset of alpha S from the nearest half, to be cancelled step by step.
        auto offset = [&](std::int64_t S) {
            mpfr_mul_d(t, alpha, static_cast<double>(S), MPFR_RNDN);  // exact, S < 2^53
            mpfr_frac(t, t, MPFR_RNDN);
            mpfr_sub_d(t, t, 0.5, MPFR_RNDN);
            return mpfr_get_d(t, MPFR_RNDN);
        };
        for (const auto& [q, delta] : steps) {
            if (delta == 0.0) continue;
            const double times = std::nearbyint(-offset(s) / delta);
            if (std::fabs(times) > 1e6) continue;
            s += static_cast<std::int64_t>(times) * q;
        }
        if (s < (std::int64_t{1} << 52) || s >= (std::int64_t{1} << 53)) continue;
        found.push_back(static_cast<double>(s));
    }
    mpfr_clears(alpha, x, r, t, static_cast<mpfr_ptr>(nullptr));
    return found;
}

TEST(CollinearDistance, NearMidpointsMatchTheReference) {
    CollinearReference reference;
    std::mt19937_64 random(45);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int close = 0;
    double closest = 1.0;
    for (int system = 0; system < 12; ++system) {
        const double m1 = std::pow(10.0, 22.0 + 8.0 * unit(random));
        const double m2 = m1 * std::pow(10.0, -12.0 * unit(random));
        for (CollinearPoint p : kPoints) {
            // The root as a fraction of sma, from the reference at sma = 1.
            reference.Distance(p, m1, m2, 1.0);
            mpfr_t g;
            mpfr_init2(g, 300);
            mpfr_set(g, reference.LastDistance(), MPFR_RNDN);
            const std::vector<double> smas = SmaNearMidpoints(g, 4, random);
            mpfr_clear(g);
            for (const double sma : smas) {
                const double want = reference.Distance(p, m1, m2, sma);
                const double nearness = reference.MidpointCloseness();
                closest = std::min(closest, nearness);
                if (nearness < 0x1p-50) ++close;
                EXPECT_EQ(CollinearDistance(p, m1, m2, sma), want)
                    << "L" << Index(p) << " m1=" << m1 << " m2=" << m2 << " sma=" << sma
                    << " closeness " << nearness;
            }
        }
    }
    // The search works: most of the 144 lie within 2^-50 of the spacing from a midpoint, closer
    // than the fast path's own error.
    EXPECT_GE(close, 72) << "closest " << closest;
}

TEST(CollinearDistance, DegenerateAndMirroredSystems) {
    // A massless secondary: L1 and L2 at it, L3 at the separation opposite.
    EXPECT_EQ(CollinearDistance(CollinearPoint::L1, 2e30, 0.0, 1.5e11), 0.0);
    EXPECT_EQ(CollinearDistance(CollinearPoint::L2, 2e30, 0.0, 1.5e11), 0.0);
    EXPECT_EQ(CollinearDistance(CollinearPoint::L3, 2e30, 0.0, 1.5e11), 1.5e11);
    // Equal masses: L1 at the barycentre, halfway, at rest in the rotating frame's centre.
    EXPECT_EQ(CollinearDistance(CollinearPoint::L1, 3e30, 3e30, 1e11), 5e10);
    EXPECT_EQ(CollinearSpeed(CollinearPoint::L1, 3e30, 3e30, 1e11), 0.0);
    // The circular speed at the secondary, sqrt(G m1 / sma), where m2 = 0 leaves it.
    CollinearReference reference;
    EXPECT_EQ(CollinearSpeed(CollinearPoint::L1, 2e30, 0.0, 1.5e11),
              reference.Speed(CollinearPoint::L1, 2e30, 0.0, 1.5e11));
    // Masses exchanged: L1 from the other body is the rest of the separation (to rounding),
    // and L2 beyond the heavier body is L3 of the exchanged pair.
    for (const Named& n : kNamed) {
        const double l1 = CollinearDistance(CollinearPoint::L1, n.m1, n.m2, n.sma);
        const double mirrored = CollinearDistance(CollinearPoint::L1, n.m2, n.m1, n.sma);
        EXPECT_NEAR(l1 + mirrored, n.sma, n.sma * 0x1p-52) << n.name;
        EXPECT_EQ(CollinearDistance(CollinearPoint::L3, n.m1, n.m2, n.sma),
                  CollinearDistance(CollinearPoint::L2, n.m2, n.m1, n.sma))
            << n.name;
    }
}

TEST(CollinearDistance, FaultsForInputsWithoutThePoint) {
    const double inf = INFINITY, nan = NAN;
    struct Case {
        double m1, m2, sma;
        Kind kind;
    };
    const Case cases[] = {
        {0.0, 1.0, 1.0, Kind::InvalidArgument},     {-1.0, 1.0, 1.0, Kind::InvalidArgument},
        {1.0, -1e-300, 1.0, Kind::InvalidArgument}, {1.0, 1.0, 0.0, Kind::InvalidArgument},
        {1.0, 1.0, -5.0, Kind::InvalidArgument},    {inf, 1.0, 1.0, Kind::InvalidArgument},
        {1.0, inf, 1.0, Kind::InvalidArgument},     {1.0, 1.0, inf, Kind::InvalidArgument},
        {nan, 1.0, 1.0, Kind::InvalidArgument},     {1.0, nan, 1.0, Kind::InvalidArgument},
        {1.0, 1.0, nan, Kind::InvalidArgument},
    };
    for (const Case& c : cases) {
        for (CollinearPoint p : kPoints) {
            for (bool speed : {false, true}) {
                try {
                    speed ? CollinearSpeed(p, c.m1, c.m2, c.sma)
                          : CollinearDistance(p, c.m1, c.m2, c.sma);
                    ADD_FAILURE() << "no fault for " << c.m1 << " " << c.m2 << " " << c.sma;
                } catch (const ComputeFault& f) {
                    EXPECT_EQ(f.kind(), c.kind) << c.m1 << " " << c.m2 << " " << c.sma;
                }
            }
        }
    }
    // The pair's angular speed beyond the double range.
    EXPECT_THROW(
        {
            try {
                CollinearSpeed(CollinearPoint::L1, 1e308, 1e300, 5e-324);
            } catch (const ComputeFault& f) {
                EXPECT_EQ(f.kind(), Kind::Overflow);
                throw;
            }
        },
        ComputeFault);
}

// The fast path's promise: the exact distance lies within its bound, each way of forming the
// exact products, and both ways give the same bits.
TEST(CollinearDistance, FastPathBoundHoldsEitherWay) {
    using rounded::detail::Products;
    CollinearReference reference;
    mpfr_t error;
    mpfr_init2(error, 300);
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int valid = 0;
    for (int i = 0; i < 1500; ++i) {
        const double m1 = std::pow(10.0, 20.0 + 12.0 * unit(random));
        const double m2 = m1 * std::pow(10.0, -15.0 * unit(random));
        const double sma = std::pow(10.0, 3.0 + 12.0 * unit(random));
        for (CollinearPoint p : kPoints) {
            std::optional<collinear::detail::Estimate> first;
            for (Products way : {Products::kDekker, Products::kFused}) {
                if (!rounded::detail::ForceProducts(way)) continue;
                const auto e = collinear::detail::EstimateDistance(p, m1, m2, sma);
                if (!first) {
                    first = e;
                    if (!e.valid) continue;
                    ++valid;
                    // |hi + lo - exact| <= bound, and the bound is tight enough to be useful.
                    reference.Distance(p, m1, m2, sma);
                    mpfr_sub_d(error, reference.LastDistance(), e.hi, MPFR_RNDN);
                    mpfr_sub_d(error, error, e.lo, MPFR_RNDN);
                    mpfr_abs(error, error, MPFR_RNDN);
                    EXPECT_LE(mpfr_get_d(error, MPFR_RNDU), e.bound)
                        << m1 << " " << m2 << " " << sma;
                    EXPECT_LT(e.bound, std::fabs(e.hi) * 0x1p-80);
                } else {
                    EXPECT_EQ(e.hi, first->hi);
                    EXPECT_EQ(e.lo, first->lo);
                    EXPECT_EQ(e.bound, first->bound);
                    EXPECT_EQ(e.valid, first->valid);
                }
            }
        }
    }
    rounded::detail::ForceProducts(std::nullopt);
    mpfr_clear(error);
    EXPECT_EQ(valid, 4500);
}

}  // namespace
}  // namespace vantorel
