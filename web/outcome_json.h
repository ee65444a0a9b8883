#pragma once

// The Compute outcome as the web page takes it: JSON, with the fault message's texts and the
// announcement in the page's language.

#include <string>
#include <string_view>

#include "window/compute_action.h"
#include "window/outcome_texts.h"

namespace vantorel {

// The outcome as a JSON object: step ("done", "inputs", "velocity"), l1, velocity, fault (its
// name, or empty), tooLarge, read ([[caption, text], ...]), reading (the message's second
// line, or empty) and announcement (what a screen reader says of the results, or empty).
std::string ToJson(const ComputeOutcome& outcome, const Translate& translate = Untranslated);

// A text as a JSON string, quoted and escaped.
std::string JsonString(std::string_view text);

}  // namespace vantorel
