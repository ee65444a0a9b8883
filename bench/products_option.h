#pragma once

// The benchmarks' --products fused|dekker: which way the solver forms its exact products, so
// that each way can be timed on a processor that has both.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "solver/rounded_power.h"

namespace vantorel::bench {

// Takes "--products WAY" at argv[i], moving i past WAY; false where argv[i] is another option.
// Ends the program with status 2 where the processor has no fused multiply-add.
inline bool TakeProductsOption(int& i, int argc, char** argv) {
    if (std::strcmp(argv[i], "--products") != 0 || i + 1 >= argc) {
        return false;
    }
    using rounded::detail::Products;
    const bool fused = std::strcmp(argv[++i], "fused") == 0;
    if (!rounded::detail::ForceProducts(fused ? Products::kFused : Products::kDekker)) {
        std::fprintf(stderr, "this processor has no fused multiply-add\n");
        std::exit(2);
    }
    return true;
}

}  // namespace vantorel::bench
