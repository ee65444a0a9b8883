#pragma once

// The collinear points solved on their own, sharing no code with solver/collinear_points.cpp:
// the textbook quintics in the mass ratio mu = m2 / (m1 + m2), every step in MPFR at `bits`
// bits (mu, the coefficients, the root by bisection and then Newton's method), rounded to a
// double only at the end. At 300 bits it decides every rounding but those within 2^-280 of a
// midpoint between doubles.

#include <mpfr.h>

#include <cmath>
#include <string>

#include "solver/collinear_points.h"

namespace vantorel::testing_reference {

class CollinearReference {
  public:
    explicit CollinearReference(mpfr_prec_t bits = 300) : bits_(bits) {
        for (mpfr_t* v : {&mu_, &nu_, &g_, &x_, &lo_, &hi_, &t_, &u_, &s_}) mpfr_init2(*v, bits);
    }
    ~CollinearReference() {
        for (mpfr_t* v : {&mu_, &nu_, &g_, &x_, &lo_, &hi_, &t_, &u_, &s_}) mpfr_clear(*v);
    }
    CollinearReference(const CollinearReference&) = delete;
    CollinearReference& operator=(const CollinearReference&) = delete;

    // The distance (L1, L2 from m2; L3 from m1) at full precision in x_, and rounded.
    double Distance(CollinearPoint point, double m1, double m2, double sma) {
        Solve(point, m1, m2);
        mpfr_mul_d(x_, g_, sma, MPFR_RNDN);
        return mpfr_get_d(x_, MPFR_RNDN);
    }

    // The last distance, unrounded.
    mpfr_srcptr LastDistance() const { return x_; }

    // The distance with `digits` significant decimal digits.
    std::string DistanceDigits(CollinearPoint point, double m1, double m2, double sma, int digits) {
        Distance(point, m1, m2, sma);
        char buffer[256];
        mpfr_snprintf(buffer, sizeof buffer, "%.*Re", digits - 1, x_);
        return buffer;
    }

    // How near the last exact distance lies to a midpoint between doubles, in units of the
    // spacing of doubles there: 0 at a midpoint, 0.5 on a double.
    double MidpointCloseness() {
        const double nearest = mpfr_get_d(x_, MPFR_RNDN);
        mpfr_sub_d(t_, x_, nearest, MPFR_RNDN);
        const bool above = mpfr_sgn(t_) > 0;
        const double spacing = above ? std::nextafter(nearest, INFINITY) - nearest
                                     : nearest - std::nextafter(nearest, 0.0);
        mpfr_div_d(t_, t_, spacing, MPFR_RNDN);
        mpfr_abs(t_, t_, MPFR_RNDN);
        mpfr_d_sub(t_, 0.5, t_, MPFR_RNDN);
        return mpfr_get_d(t_, MPFR_RNDN);
    }

    // sqrt(G (m1 + m2) / sma) times the distance from the barycentre over sma.
    double Speed(CollinearPoint point, double m1, double m2, double sma) {
        Solve(point, m1, m2);
        // Barycentre distances in units of sma: the secondary sits at 1 - mu from it, the
        // primary at mu on the other side.
        mpfr_set(t_, nu_, MPFR_RNDN);  // 1 - mu
        switch (point) {
            case CollinearPoint::L1:
                mpfr_sub(t_, t_, g_, MPFR_RNDN);
                mpfr_abs(t_, t_, MPFR_RNDN);
                break;
            case CollinearPoint::L2:
                mpfr_add(t_, t_, g_, MPFR_RNDN);
                break;
            case CollinearPoint::L3:
                mpfr_add(t_, mu_, g_, MPFR_RNDN);
                break;
        }
        mpfr_set_d(u_, m1, MPFR_RNDN);
        mpfr_add_d(u_, u_, m2, MPFR_RNDN);
        mpfr_mul_d(u_, u_, 6.6727004301751e-11, MPFR_RNDN);
        mpfr_div_d(u_, u_, sma, MPFR_RNDN);
        mpfr_sqrt(u_, u_, MPFR_RNDN);
        mpfr_mul(u_, u_, t_, MPFR_RNDN);
        return mpfr_get_d(u_, MPFR_RNDN);
    }

  private:
    // The quintics (Szebehely's form), gamma the distance in units of sma:
    //   L1: g^5 - (3 - mu) g^4 + (3 - 2mu) g^3 - mu g^2 + 2 mu g - mu, from m2
    //   L2: g^5 + (3 - mu) g^4 + (3 - 2mu) g^3 - mu g^2 - 2 mu g - mu, from m2
    //   L3: g^5 + (2 + mu) g^4 + (1 + 2mu) g^3 - (1 - mu) g^2 - 2 (1 - mu) g - (1 - mu), from m1
    void Coefficients(CollinearPoint point, mpfr_t c[6]) {
        mpfr_set_ui(c[5], 1, MPFR_RNDN);
        switch (point) {
            case CollinearPoint::L1:
            case CollinearPoint::L2: {
                const int s = point == CollinearPoint::L1 ? -1 : 1;
                mpfr_ui_sub(c[4], 3, mu_, MPFR_RNDN);
                if (s < 0) mpfr_neg(c[4], c[4], MPFR_RNDN);
                mpfr_mul_ui(c[3], mu_, 2, MPFR_RNDN);
                mpfr_ui_sub(c[3], 3, c[3], MPFR_RNDN);
                mpfr_neg(c[2], mu_, MPFR_RNDN);
                mpfr_mul_si(c[1], mu_, -2 * s, MPFR_RNDN);
                mpfr_neg(c[0], mu_, MPFR_RNDN);
                break;
            }
            case CollinearPoint::L3:
                mpfr_add_ui(c[4], mu_, 2, MPFR_RNDN);
                mpfr_mul_ui(c[3], mu_, 2, MPFR_RNDN);
                mpfr_add_ui(c[3], c[3], 1, MPFR_RNDN);
                mpfr_neg(c[2], nu_, MPFR_RNDN);
                mpfr_mul_ui(c[1], c[2], 2, MPFR_RNDN);
                mpfr_set(c[0], c[2], MPFR_RNDN);
                break;
        }
    }

    void Solve(CollinearPoint point, double m1, double m2) {
        // More bits for masses far apart, where the root moves with the lighter one's share
        // more than that share's own size.
        const mpfr_prec_t bits =
            bits_ + (m2 > 0.0 ? 2 * std::abs(std::ilogb(m1) - std::ilogb(m2)) : 0);
        for (mpfr_t* v : {&mu_, &nu_, &g_, &x_, &lo_, &hi_, &t_, &u_, &s_}) {
            mpfr_set_prec(*v, bits);
        }
        mpfr_set_d(t_, m1, MPFR_RNDN);
        mpfr_add_d(t_, t_, m2, MPFR_RNDN);
        mpfr_set_d(mu_, m2, MPFR_RNDN);
        mpfr_div(mu_, mu_, t_, MPFR_RNDN);
        mpfr_set_d(nu_, m1, MPFR_RNDN);  // 1 - mu, as its own quotient
        mpfr_div(nu_, nu_, t_, MPFR_RNDN);
        mpfr_t c[6];
        for (auto& v : c) mpfr_init2(v, bits);
        Coefficients(point, c);
        auto value = [&](mpfr_t out, const mpfr_t g, bool slope) {
            mpfr_set_ui(out, slope ? 5 : 1, MPFR_RNDN);
            for (int i = 4; i >= (slope ? 1 : 0); --i) {
                mpfr_mul(out, out, g, MPFR_RNDN);
                mpfr_mul_ui(s_, c[i], slope ? i : 1, MPFR_RNDN);
                mpfr_add(out, out, s_, MPFR_RNDN);
            }
        };
        // Each quintic is negative at 0 and positive at 1 with one root between. L1 and L2 lie
        // within 2 mu^(1/3) of m2 and L3 within 2 (1 - mu)^(1/3) of m1 (the Hill radius and
        // more), L1 as near to m1 for a light m1. 100 halvings of that, then Newton's method,
        // which doubles the bits each step.
        mpfr_set_ui(lo_, 0, MPFR_RNDN);
        mpfr_set_ui(hi_, 1, MPFR_RNDN);
        const bool lightPrimary = mpfr_cmp_d(mu_, 0.5) > 0;
        const bool fromPrimary =
            point == CollinearPoint::L3 || (point == CollinearPoint::L1 && lightPrimary);
        mpfr_cbrt(t_, fromPrimary ? nu_ : mu_, MPFR_RNDN);
        mpfr_mul_ui(t_, t_, 2, MPFR_RNDN);
        if (point == CollinearPoint::L1 && lightPrimary) {
            mpfr_ui_sub(t_, 1, t_, MPFR_RNDN);
            mpfr_max(lo_, lo_, t_, MPFR_RNDN);
        } else {
            mpfr_min(hi_, hi_, t_, MPFR_RNDN);
        }
        for (int i = 0; i < 100; ++i) {
            mpfr_add(g_, lo_, hi_, MPFR_RNDN);
            mpfr_div_2ui(g_, g_, 1, MPFR_RNDN);
            value(u_, g_, false);
            mpfr_set(mpfr_sgn(u_) < 0 ? lo_ : hi_, g_, MPFR_RNDN);
        }
        for (int i = 0; i < 20; ++i) {
            value(u_, g_, false);
            value(t_, g_, true);
            if (mpfr_zero_p(u_) || mpfr_zero_p(t_)) break;
            mpfr_div(u_, u_, t_, MPFR_RNDN);
            mpfr_sub(g_, g_, u_, MPFR_RNDN);
        }
        for (auto& v : c) mpfr_clear(v);
    }

    mpfr_prec_t bits_;
    mpfr_t mu_, nu_, g_, x_, lo_, hi_, t_, u_, s_;
};

}  // namespace vantorel::testing_reference
