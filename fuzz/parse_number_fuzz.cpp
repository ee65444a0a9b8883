// ParseNumber on any text: a finite double, or ComputeFault Overflow, and nothing else.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "solver/compute_fault.h"
#include "window/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        if (!std::isfinite(vantorel::ParseNumber(text))) std::abort();
    } catch (const vantorel::ComputeFault& fault) {
        if (fault.kind() != vantorel::ComputeFault::Kind::Overflow) std::abort();
    }
    return 0;
}
