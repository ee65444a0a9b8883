#pragma once

// The Compute outcome as the web page takes it: JSON, with the fault message's texts in
// English (the page has no translations).

#include <string>
#include <string_view>

#include "window/compute_action.h"

namespace vantorel {

// The outcome as a JSON object: step ("done", "inputs", "velocity"), l1, velocity, fault (its
// name, or empty), tooLarge, read ([[caption, text], ...]) and reading (the message's second
// line, or empty).
std::string ToJson(const ComputeOutcome& outcome);

// A text as a JSON string, quoted and escaped.
std::string JsonString(std::string_view text);

}  // namespace vantorel
