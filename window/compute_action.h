#pragma once

// What a press of Compute does, without a window or Qt: the boxes' texts read in the window's
// order, the solver run, and the results written as text. The window shows the outcome in its
// boxes and its fault message; the web page's module passes its fields to the page, each
// ended by a NUL (web/outcome_fields.h).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/compute_fault.h"

namespace vantorel {

struct ComputeOutcome {
    // Where it stopped: Done; Inputs (a box, or the L1 step, faulted: after the message
    // neither result stays); Velocity (the L1 text stands, the velocity does not).
    enum class Step { Done, Inputs, Velocity };
    Step step = Step::Done;
    ComputeFault::Kind fault{};  // what went wrong, unless Done
    std::string l1, velocity;    // the result boxes' texts once any message is dismissed
    std::string tooLarge;        // the caption of the box whose text is too large, or empty
    std::vector<std::pair<std::string, std::string>> read;  // caption, value as read
};

// Reads m1, m2 and sma (in that order) and computes, writing numbers with the given decimal
// separator.
ComputeOutcome Compute(std::string_view m1, std::string_view m2, std::string_view sma,
                       std::string_view separator);

}  // namespace vantorel
