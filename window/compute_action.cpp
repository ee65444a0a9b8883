/*
 * Turns three texts into numbers, runs the solver in two stages and returns readings, results and
 * any ComputeFault together in one outcome, so callers check its step rather than catch.
 */
#include "compute_action.h"

#include "control_table.h"
#include "number_text.h"
#include "solver/l1_solver.h"

namespace vantorel {

ComputeOutcome Compute(std::string_view m1Text, std::string_view m2Text, std::string_view smaText,
                       std::string_view separator) {
    ComputeOutcome outcome;
    const auto read = [&](std::string_view box, std::string_view text) {
        try {
            const double value = ParseNumber(text);
            // Reached only once the text has parsed: if m2 overflows, the list holds m1 alone.
            outcome.read.emplace_back(std::string(CaptionOf(box)), FormatNumber(value, separator));
            return value;
        } catch (const ComputeFault& fault) {
            if (fault.kind() == ComputeFault::Kind::Overflow)
                outcome.tooLarge = std::string(CaptionOf(box));
            // Rethrown so that the remaining boxes stay unread and the solver is not run.
            throw;
        }
    };
    const auto fail = [&](const ComputeFault& fault, ComputeOutcome::Step step) {
        outcome.step = step;
        outcome.fault = fault.kind();
        outcome.velocity.clear();
    };
    double sma = 0.0;
    L1Solution solution{};
    try {
        const double m1 = read("txtM1", m1Text);
        const double m2 = read("txtM2", m2Text);
        sma = read("txtSMA", smaText);
        solution = ComputeL1(m1, m2, sma);
    } catch (const ComputeFault& fault) {
        // A fault from ComputeL1 also lands here, with all three readings listed and tooLarge
        // empty.
        fail(fault, ComputeOutcome::Step::Inputs);
        return outcome;
    }
    // Written before the velocity is tried, so a fault there leaves this text in place.
    outcome.l1 = FormatNumber(solution.l1Distance, separator);
    try {
        outcome.velocity = FormatNumber(
            OrbitalVelocity(sma, solution.l1Distance, solution.referencePeriod), separator);
    } catch (const ComputeFault& fault) {
        fail(fault, ComputeOutcome::Step::Velocity);
    }
    return outcome;
}

}  // namespace vantorel
