#pragma once

// The fields of a Compute outcome as the web page takes them, in the order of the object the
// page makes of them. The module's answer (calculator_module.cpp: each text ended by a NUL,
// then the readings' pairs), the page's reader of it (vantorel.js, which web/CMakeLists.txt
// writes from the name that opens each line of the list below) and the tests' reference JSON
// (outcome_json.cpp) are all made from it.

#include "window/compute_action.h"
#include "window/outcome_texts.h"

namespace vantorel {

// ComputeOutcome::Step by name.
inline constexpr const char* kStepNames[] = {"done", "inputs", "velocity"};

}  // namespace vantorel

// TEXT(name, text) is a text; PAIRS(name, list) the [caption, text] pairs of how each box was
// read. The texts are of OUTCOME in the language of TRANSLATE; FAULTED says that it stopped
// at a fault, where the message's texts stand in place of the announcement.
#define VANTOREL_OUTCOME_FIELDS(TEXT, PAIRS, outcome, faulted, translate)           \
    TEXT(step, ::vantorel::kStepNames[static_cast<int>((outcome).step)])            \
    TEXT(l1, (outcome).l1)                                                          \
    TEXT(velocity, (outcome).velocity)                                              \
    TEXT(fault, (faulted) ? ::vantorel::FaultText((outcome).fault, translate) : "") \
    TEXT(tooLarge, (outcome).tooLarge)                                              \
    PAIRS(read, (outcome).read)                                                     \
    TEXT(reading, (faulted) ? ::vantorel::ReadingsText(outcome, translate) : "")    \
    TEXT(announcement,                                                              \
         (faulted) ? ""                                                             \
                   : ::vantorel::AnnouncementText((outcome).l1, (outcome).velocity, translate))
