// ComputeL1 then OrbitalVelocity on any three doubles: finite results or a ComputeFault, in a
// bounded number of passes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "solver/l1_solver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 * sizeof(double)) return 0;
    double in[3];
    std::memcpy(in, data, sizeof in);
    vantorel::L1Trace trace;
    try {
        const vantorel::L1Solution s = vantorel::ComputeL1(in[0], in[1], in[2], trace);
        if (!std::isfinite(s.l1Distance) || !std::isfinite(s.referencePeriod)) std::abort();
        if (trace.passes > vantorel::kMaxPasses) std::abort();
        if (!std::isfinite(vantorel::OrbitalVelocity(in[2], s.l1Distance, s.referencePeriod))) {
            std::abort();
        }
    } catch (const vantorel::ComputeFault&) {
    }
    if (trace.passes > vantorel::kMaxPasses) std::abort();
    return 0;
}
