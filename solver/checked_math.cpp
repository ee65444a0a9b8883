#include "checked_math.h"

#include <cfloat>
#include <limits>

// Correct rounding of each step needs IEEE doubles evaluated in double precision.
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0);

namespace vantorel::checked {

void Raise(ComputeFault::Kind kind) { throw ComputeFault(kind); }

void detail::RaiseForNonFinite(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) Raise(ComputeFault::Kind::InvalidArgument);
    Raise(ComputeFault::Kind::Overflow);
}

}  // namespace vantorel::checked
