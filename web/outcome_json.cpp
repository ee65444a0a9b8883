#include "outcome_json.h"

namespace vantorel {

namespace {

// "m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691.", or which box's text is too
// large for a number: the window's message in English, word for word.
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
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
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

std::string ToJson(const ComputeOutcome& outcome) {
    static constexpr const char* kSteps[] = {"done", "inputs", "velocity"};
    const bool faulted = outcome.step != ComputeOutcome::Step::Done;
    // Room for the whole answer at once: in WebAssembly each allocation costs as much as a
    // number's reading.
    std::string out;
    out.reserve(512);
    out += "{\"step\":\"";
    out += kSteps[static_cast<int>(outcome.step)];
    out += "\",\"l1\":";
    out += JsonString(outcome.l1);
    out += ",\"velocity\":";
    out += JsonString(outcome.velocity);
    out += ",\"fault\":";
    out += JsonString(faulted ? FaultName(outcome.fault) : "");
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
    out += JsonString(faulted ? Summary(outcome) : "");
    out += '}';
    return out;
}

}  // namespace vantorel
