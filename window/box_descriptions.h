#pragma once

// What each box holds, with its unit: the boxes' tooltips and accessible descriptions. The
// labels are terse ("sma", "m1"); these say what they stand for. The texts are translated
// where the window sets them, in its own context. No Qt here: the web page shows them too.

#include <array>

#include "translate_noop.h"

namespace vantorel {

struct BoxDescription {
    const char* box;  // a text box's name in the control table
    const char* text;
};

inline constexpr std::array<BoxDescription, 6> kBoxDescriptions{{
    {"txtSMA", QT_TRANSLATE_NOOP("vantorel::Form1", "Separation of the two bodies, in metres")},
    {"txtM1",
     QT_TRANSLATE_NOOP("vantorel::Form1", "Mass of the heavier body (the primary), in kilograms")},
    {"txtM2", QT_TRANSLATE_NOOP("vantorel::Form1",
                                "Mass of the lighter body (the secondary), in kilograms")},
    {"txtL1", QT_TRANSLATE_NOOP("vantorel::Form1", "Distance of L1 from the secondary, in metres")},
    {"txtL2", QT_TRANSLATE_NOOP("vantorel::Form1", "L2: nothing is computed here")},
    {"txtVelocity",
     QT_TRANSLATE_NOOP("vantorel::Form1",
                       "Speed of a body at L1 circling the primary, in metres per second")},
}};

}  // namespace vantorel
