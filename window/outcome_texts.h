#pragma once

// What the window and the web page write about a Compute beyond its numbers: the fault's
// name, the fault message's second line and the announcement of the results. No Qt here:
// each looks the texts up in its own catalogue of the same translations (the window through
// Qt's translators, the page's module in the catalogues built from the .ts files).

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "compute_action.h"

namespace vantorel {

// The text of (context, source, comment) in the user's language, or the source where there
// is none; comment is null for a message without one. UTF-8 in and out.
using Translate =
    std::function<std::string(const char* context, const char* source, const char* comment)>;

// The source as it is, for English.
std::string Untranslated(const char* context, const char* source, const char* comment);

// PATTERN with its place markers (%1, %2 ... %99, also as %L1; Qt takes %0 too) replaced as
// QString::arg does: the lowest-numbered marker by the first argument, the next by the second, in
// one pass, so that a % in an argument stays as it is. Markers beyond the arguments are left.
std::string Arg(std::string_view pattern, std::initializer_list<std::string_view> args);

// "Division by zero", "Overflow", "Invalid argument".
std::string FaultText(ComputeFault::Kind kind, const Translate& translate);

// The message's second line: how each box was read, or which box's text is too large.
std::string ReadingsText(const ComputeOutcome& outcome, const Translate& translate);

// What a screen reader says after Compute: both results with their units.
std::string AnnouncementText(std::string_view l1, std::string_view velocity,
                             const Translate& translate);

}  // namespace vantorel
