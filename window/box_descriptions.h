#pragma once

// What each box holds, with its unit: the boxes' tooltips and accessible descriptions. The
// labels are terse ("sma", "m1"); these say what they stand for.

#include <array>

namespace vantorel {

struct BoxDescription {
    const char* box;  // a text box's name in the control table
    const char* text;
};

inline constexpr std::array<BoxDescription, 6> kBoxDescriptions{{
    {"txtSMA", "Separation of the two bodies, in metres"},
    {"txtM1", "Mass of the heavier body (the primary), in kilograms"},
    {"txtM2", "Mass of the lighter body (the secondary), in kilograms"},
    {"txtL1", "Distance of L1 from the secondary, in metres"},
    {"txtL2", "L2: nothing is computed here"},
    {"txtVelocity", "Speed of a body at L1 circling the primary, in metres per second"},
}};

}  // namespace vantorel
