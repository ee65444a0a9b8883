/*
 * Turns three typed texts into the two result texts, or into a record of where the calculation
 * faulted. Compute reads the boxes, solves for the L1 distance and then derives the velocity from
 * that solution. A ComputeFault thrown in either stage is caught there and becomes fields of the
 * outcome, from which Summary words the message. ToJson writes out the finished outcome.
 */
#include "compute_action.h"

#include "solver/l1_solver.h"
#include "window/control_table.h"
#include "window/number_text.h"

namespace vantorel {

namespace {

// "m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691.", or which box's text is too
// large for a number: the window's message, word for word.
std::string Summary(const ComputeOutcome& outcome) {
    if (!outcome.tooLarge.empty()) {
        return "The text in " + outcome.tooLarge + " is too large for a number.";
    }
    std::string line;
    for (const auto& [caption, text] : outcome.read) {
        line += line.empty() ? caption + " was read as " + text : ", " + caption + " as " + text;
    }
    return line + ".";
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

ComputeOutcome Compute(std::string_view m1Text, std::string_view m2Text, std::string_view smaText,
                       std::string_view separator) {
    ComputeOutcome outcome;
    // A box joins outcome.read only once its text is parsed and formatted. If m2 overflows, the
    // list holds m1 alone, tooLarge has m2's caption, and the rethrow skips sma and the solver.
    const auto read = [&](std::string_view box, std::string_view text) {
        try {
            const double value = ParseNumber(text);
            outcome.read.emplace_back(std::string(CaptionOf(box)), FormatNumber(value, separator));
            return value;
        } catch (const ComputeFault& fault) {
            if (fault.kind() == ComputeFault::Kind::Overflow)
                outcome.tooLarge = std::string(CaptionOf(box));
            throw;
        }
    };
    const auto fail = [&](const ComputeFault& fault, ComputeOutcome::Step step) {
        outcome.step = step;
        outcome.fault = FaultName(fault.kind());
        outcome.velocity.clear();
        // Summary looks at tooLarge and read, so both must be final by now.
        outcome.reading = Summary(outcome);
    };
    // Both are declared outside the try because the velocity step below uses them again.
    double sma = 0.0;
    L1Solution solution{};
    try {
        const double m1 = read("txtM1", m1Text);
        const double m2 = read("txtM2", m2Text);
        sma = read("txtSMA", smaText);
        solution = ComputeL1(m1, m2, sma);
    } catch (const ComputeFault& fault) {
        fail(fault, ComputeOutcome::Step::Inputs);
        return outcome;
    }
    // Stored before the velocity is tried, so that a fault there leaves this text in place.
    outcome.l1 = FormatNumber(solution.l1Distance, separator);
    try {
        outcome.velocity = FormatNumber(
            OrbitalVelocity(sma, solution.l1Distance, solution.referencePeriod), separator);
    } catch (const ComputeFault& fault) {
        fail(fault, ComputeOutcome::Step::Velocity);
    }
    return outcome;
}

std::string ToJson(const ComputeOutcome& outcome) {
    // Indexed by the value of Step, so the names must keep the enum's order.
    static constexpr const char* kSteps[] = {"done", "inputs", "velocity"};
    std::string out = "{\"step\":\"";
    out += kSteps[static_cast<int>(outcome.step)];
    out += "\",\"l1\":";
    out += JsonString(outcome.l1);
    out += ",\"velocity\":";
    out += JsonString(outcome.velocity);
    out += ",\"fault\":";
    out += JsonString(outcome.fault);
    out += ",\"tooLarge\":";
    out += JsonString(outcome.tooLarge);
    out += ",\"read\":[";
    for (std::size_t i = 0; i < outcome.read.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        out += JsonString(outcome.read[i].first);
        out += ',';
        out += JsonString(outcome.read[i].second);
        out += ']';
    }
    out += "],\"reading\":";
    out += JsonString(outcome.reading);
    out += '}';
    return out;
}

}  // namespace vantorel
