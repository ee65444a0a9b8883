#pragma once

// Random inputs shared by the sampling tests.

#include <bit>
#include <cmath>
#include <random>

namespace vantorel::testing_reference {

// Finite doubles of every exponent, subnormals included, from uniform bit patterns.
inline double AnyFinite(std::mt19937_64& random) {
    for (;;) {
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) return x;
    }
}

// 10^e with e uniform in [lowExponent, highExponent): every magnitude in the range alike.
inline double LogUniform(std::mt19937_64& random, double lowExponent, double highExponent) {
    return std::pow(10.0,
                    std::uniform_real_distribution<double>(lowExponent, highExponent)(random));
}

}  // namespace vantorel::testing_reference
