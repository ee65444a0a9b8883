#pragma once

// A reference for double arithmetic that shares no code with the solver: every operation in
// MPFR at 53 bits with the double exponent range and subnormals, so each result is the
// correctly rounded IEEE double.

#include <mpfr.h>

#include <cmath>

namespace vantorel::testing_reference {

class MpfrDouble {
  public:
    MpfrDouble() { mpfr_inits2(53, a_, b_, r_, static_cast<mpfr_ptr>(nullptr)); }
    ~MpfrDouble() { mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr)); }
    MpfrDouble(const MpfrDouble&) = delete;
    MpfrDouble& operator=(const MpfrDouble&) = delete;

    double Add(double x, double y) { return Binary(mpfr_add, x, y); }
    double Sub(double x, double y) { return Binary(mpfr_sub, x, y); }
    double Mul(double x, double y) { return Binary(mpfr_mul, x, y); }
    double Div(double x, double y) { return Binary(mpfr_div, x, y); }
    double Pow(double x, double y) { return Binary(mpfr_pow, x, y); }
    double Sqrt(double x) {
        Range();
        mpfr_set_d(a_, x, MPFR_RNDN);
        return Finish(mpfr_sqrt(r_, a_, MPFR_RNDN));
    }
    double Pi() {
        Range();
        return Finish(mpfr_const_pi(r_, MPFR_RNDN));
    }

  private:
    static void Range() {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
    template <class Op>
    double Binary(Op op, double x, double y) {
        Range();
        mpfr_set_d(a_, x, MPFR_RNDN);
        mpfr_set_d(b_, y, MPFR_RNDN);
        return Finish(op(r_, a_, b_, MPFR_RNDN));
    }
    double Finish(int ternary) {
        mpfr_subnormalize(r_, ternary, MPFR_RNDN);
        return mpfr_get_d(r_, MPFR_RNDN);
    }

    mpfr_t a_, b_, r_;
};

}  // namespace vantorel::testing_reference
