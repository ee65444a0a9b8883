/*
 * Maps each fault kind to a string literal, so what() allocates nothing and its pointer outlives
 * the exception.
 */
#include "compute_fault.h"

namespace vantorel {

const char* FaultName(ComputeFault::Kind kind) noexcept {
    switch (kind) {
        case ComputeFault::Kind::DivisionByZero:
            return "Division by zero";
        case ComputeFault::Kind::Overflow:
            return "Overflow";
        case ComputeFault::Kind::InvalidArgument:
            return "Invalid argument";
    }
    // Reached only by a kind outside the three enumerators.
    return "Invalid argument";
}

const char* ComputeFault::what() const noexcept { return FaultName(kind_); }

}  // namespace vantorel
