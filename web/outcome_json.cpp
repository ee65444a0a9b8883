/*
 * Writes a Compute outcome as one JSON object by expanding the shared field list with two local
 * macros. Each expansion appends a name, then a value that passes through the string escaper.
 */
#include "outcome_json.h"

#include "outcome_fields.h"

namespace vantorel {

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

std::string ToJson(const ComputeOutcome& outcome, const Translate& translate) {
    const bool faulted = outcome.step != ComputeOutcome::Step::Done;
    // Room for the whole answer at once, as the module makes its own.
    std::string out;
    out.reserve(512);
    // An empty string marks the first field, which opens the brace, so nothing may be appended
    // before it.
    const auto name = [&out](const char* field) {
        out += out.empty() ? "{\"" : ",\"";
        out += field;
        out += "\":";
    };
#define VANTOREL_TEXT(field, text) \
    name(#field);                  \
    out += JsonString(text);
// A last character of '[' means no pair is written yet; after one it is ']', so a comma follows.
// An empty list gives [].
#define VANTOREL_PAIRS(field, list)            \
    name(#field);                              \
    out += '[';                                \
    for (const auto& [caption, text] : list) { \
        out += out.back() == '[' ? "[" : ",["; \
        out += JsonString(caption);            \
        out += ',';                            \
        out += JsonString(text);               \
        out += ']';                            \
    }                                          \
    out += ']';
    VANTOREL_OUTCOME_FIELDS(VANTOREL_TEXT, VANTOREL_PAIRS, outcome, faulted, translate)
#undef VANTOREL_TEXT
#undef VANTOREL_PAIRS
    out += '}';
    return out;
}

}  // namespace vantorel
