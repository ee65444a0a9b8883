#include "checked_math.h"

#include <cfloat>
#include <limits>

#include "rounded_power.h"

// Correct rounding of each step needs IEEE doubles evaluated in double precision.
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0);

namespace vantorel::checked {

void Raise(ComputeFault::Kind kind) { throw ComputeFault(kind); }

void detail::RaiseForNonFinite(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) Raise(ComputeFault::Kind::InvalidArgument);
    Raise(ComputeFault::Kind::Overflow);
}

double PowRounded(double base, double exponent) {
    // One IEEE multiplication is correctly rounded.
    if (exponent == 2.0) return base * base;
    if (exponent == 3.0) return rounded::Cube(base);
    if (exponent == 1.0 / 3.0 && base > 0.0) return rounded::PowOneThird(base);
    return rounded::PowExact(base, exponent);
}

}  // namespace vantorel::checked
