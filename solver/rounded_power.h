#pragma once

#include <optional>

// Powers rounded correctly (to nearest, ties to even) on every IEEE platform: the result is
// the double nearest the exact value, whatever the C library's pow would give.

namespace vantorel::rounded {

// x^3, formed exactly in integers and rounded once; overflows to infinity, underflows to
// subnormals or zero as IEEE rounding does.
double Cube(double x);

// x^y for y the double nearest 1/3, which is 1/3 - 1/(3 * 2^54): not a cube root. For x > 0
// finite. A double-double evaluation whose error bound proves the rounding (Ziv's test), and
// the exact slow path for the rare value too close to a rounding boundary.
double PowOneThird(double x);

// Any power, through MPFR at 53 bits with the double exponent range: correct but slow.
double PowExact(double x, double y);

// How many PowOneThird calls took the slow path, for tests and benchmarks.
long SlowPathCount();

// The two halves of PowOneThird's fast path, apart so that tests can hold each to its promise.
namespace detail {

// x^y / 2^k as hi + lo, within `bound` of the exact value; not valid where the C library's
// cbrt is too far off for the bound to hold. For x > 0 finite.
struct OneThirdEstimate {
    double hi, lo, bound;
    int k;
    bool valid;
};
OneThirdEstimate EstimateOneThird(double x);

// How the fast path forms the exact errors of its products: Dekker's splitting, on any
// processor, or the processor's fused multiply-add, where it has one. Same bits either way.
enum class Products { kDekker, kFused };
bool ProductsAvailable(Products products);
// The kind EstimateOneThird and PowOneThird use: fused where available, unless forced.
Products ActiveProducts();
// For tests and benchmarks: forces one kind (false, and no change, where it is not
// available), or with nullopt goes back to the processor's choice.
bool ForceProducts(std::optional<Products> products);
OneThirdEstimate EstimateOneThird(double x, Products products);

// The double nearest hi + lo, where every value within `bound` of it rounds to that same
// double; false where the interval reaches a rounding boundary.
bool RoundIfProven(double hi, double lo, double bound, double& out);

}  // namespace detail

}  // namespace vantorel::rounded
