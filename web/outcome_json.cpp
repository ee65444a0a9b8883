/*
 * Writes a Compute outcome as one JSON object, with its message texts worded through the caller's
 * translate function. The step decides which of them are filled: a fault brings the fault and
 * reading texts, a finished calculation the announcement, and the others stay empty. The outcome's
 * texts go through JsonString, which keeps a quote or control character in them from breaking the
 * object.
 */
#include "outcome_json.h"

namespace vantorel {

std::string JsonString(std::string_view text) {
    std::string out;
    // The two extra bytes are the quotes; a text with escapes may still grow past this.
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

std::string ToJson(const ComputeOutcome& outcome, const Translate& translate) {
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
    out += JsonString(faulted ? FaultText(outcome.fault, translate) : "");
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
    out += JsonString(faulted ? ReadingsText(outcome, translate) : "");
    out += ",\"announcement\":";
    out += JsonString(faulted ? "" : AnnouncementText(outcome.l1, outcome.velocity, translate));
    out += '}';
    return out;
}

}  // namespace vantorel
