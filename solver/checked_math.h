#pragma once

// Double arithmetic that checks every step: each function returns the IEEE result of its
// operation or throws ComputeFault for the first fault. Operands and results are inspected
// directly; floating-point exception flags are not used, since compilers reorder and drop them.
// Underflow toward zero and inexact results are not faults.
//
// Every power and square root of the solver goes through here, so how they are computed can
// change in one place.

#include <cmath>

#include "compute_fault.h"
#include "rounded_power.h"

namespace vantorel::checked {

[[noreturn]] void Raise(ComputeFault::Kind kind);

namespace detail {

// A non-finite operand has no meaning in the computation; a finite step that leaves the
// double range has overflowed.
[[noreturn]] void RaiseForNonFinite(double a, double b);

inline double Finished(double result, double a, double b) {
    if (std::isfinite(result)) return result;
    detail::RaiseForNonFinite(a, b);
}

}  // namespace detail

inline double Add(double a, double b) { return detail::Finished(a + b, a, b); }
inline double Sub(double a, double b) { return detail::Finished(a - b, a, b); }
inline double Mul(double a, double b) { return detail::Finished(a * b, a, b); }

inline double Div(double a, double b) {
    if (b == 0.0 && std::isfinite(a)) {
        // Zero over zero counts as an overflow, as the calculator has always reported it.
        Raise(a == 0.0 ? ComputeFault::Kind::Overflow : ComputeFault::Kind::DivisionByZero);
    }
    return detail::Finished(a / b, a, b);
}

inline double Sqrt(double x) {
    if (x < 0.0) Raise(ComputeFault::Kind::InvalidArgument);
    return detail::Finished(std::sqrt(x), x, 0.0);
}

// The power function on doubles, rounded to nearest. Inline, so that the solver's constant
// exponents pick their way here at compile time: a square is one multiplication in place.
inline double PowRounded(double base, double exponent) {
    // One IEEE multiplication is correctly rounded.
    if (exponent == 2.0) return base * base;
    if (exponent == 3.0) return rounded::Cube(base);
    if (exponent == 1.0 / 3.0 && base > 0.0) return rounded::PowOneThird(base);
    return rounded::PowExact(base, exponent);
}

inline double Pow(double base, double exponent) {
    if (std::isfinite(base) && std::isfinite(exponent)) {
        if (base < 0.0 && std::trunc(exponent) != exponent) {
            Raise(ComputeFault::Kind::InvalidArgument);
        }
        if (base == 0.0 && exponent < 0.0) Raise(ComputeFault::Kind::DivisionByZero);
    }
    return detail::Finished(PowRounded(base, exponent), base, exponent);
}

}  // namespace vantorel::checked
