#include "checked_math.h"

namespace vantorel::checked {

void Raise(ComputeFault::Kind kind) { throw ComputeFault(kind); }

void detail::RaiseForNonFinite(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) Raise(ComputeFault::Kind::InvalidArgument);
    Raise(ComputeFault::Kind::Overflow);
}

double PowRounded(double base, double exponent) { return std::pow(base, exponent); }

}  // namespace vantorel::checked
