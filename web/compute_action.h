#pragma once

// What a press of Compute does, as the window does it, without a window: the web page's
// module runs it, and the native reference program that the browser tests compare with.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

struct ComputeOutcome {
    // Where it stopped: Done; Inputs (a box, or the L1 step, faulted: after the message
    // neither result stays); Velocity (the L1 text stands, the velocity does not).
    enum class Step { Done, Inputs, Velocity };
    Step step = Step::Done;
    std::string l1, velocity;  // the result boxes' texts once any message is dismissed
    std::string fault;         // the fault's name, or empty
    std::string tooLarge;      // the caption of the box whose text is too large, or empty
    std::vector<std::pair<std::string, std::string>> read;  // caption, value as read
    std::string reading;                                    // the message's second line
};

// Reads m1, m2 and sma (in that order, as the window does) and computes, writing numbers with
// the given decimal separator.
ComputeOutcome Compute(std::string_view m1, std::string_view m2, std::string_view sma,
                       std::string_view separator);

// The outcome as a JSON object: step ("done", "inputs", "velocity"), l1, velocity, fault,
// tooLarge, read ([[caption, text], ...]) and reading.
std::string ToJson(const ComputeOutcome& outcome);

// A text as a JSON string, quoted and escaped.
std::string JsonString(std::string_view text);

}  // namespace vantorel
