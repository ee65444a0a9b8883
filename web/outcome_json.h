#pragma once

// JSON for the module's answers of tables and words, and the outcome of a Compute as JSON: the
// object the page makes of the module's answer (outcome_fields.h), which the browser tests
// take from the native core as the reference for the page's.

#include <string>
#include <string_view>

#include "window/compute_action.h"
#include "window/outcome_texts.h"

namespace vantorel {

// The outcome as a JSON object with the fields of outcome_fields.h in its order: step ("done",
// "inputs", "velocity"), l1, velocity, fault (its name, or empty), tooLarge, read ([[caption,
// text], ...]), reading (the message's second line, or empty) and announcement (what a screen
// reader says of the results, or empty). Only the tests' reference: the page gets the fields.
std::string ToJson(const ComputeOutcome& outcome, const Translate& translate = Untranslated);

// A text as a JSON string, quoted and escaped.
std::string JsonString(std::string_view text);

}  // namespace vantorel
