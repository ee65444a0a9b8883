#pragma once

// The window's one control table. Geometry is in twips, as the layout was drawn; it is turned
// into logical pixels once, when the controls are made.

#include <array>
#include <string_view>

namespace vantorel {

enum class ControlKind { Button, Label, TextBox };

struct ControlSpec {
    ControlKind kind;
    const char* name;              // also the control's objectName
    const char* text;              // caption or initial text
    int left, top, width, height;  // twips from the client area's top left
    int tabIndex;
    const char* buddy;  // the box a label names, or nullptr
};

inline constexpr int kTwipsPerPixel = 15;  // at 96 dpi; Qt scales for high-DPI screens
inline constexpr int kClientWidthTwips = 4350;
inline constexpr int kClientHeightTwips = 5940;
inline constexpr const char* kWindowTitle = "Vantorel";

constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// clang-format off
inline constexpr std::array<ControlSpec, 13> kControls{{
    {ControlKind::Button,  "btnComputeL1", "Compute",          360,  480, 1215, 375,  0, nullptr},
    {ControlKind::Label,   "Label1",       "sma",              240, 1320,  615, 375,  4, "txtSMA"},
    {ControlKind::TextBox, "txtSMA",       "149597870691",     840, 1320, 3015, 375,  1, nullptr},
    {ControlKind::Label,   "Label2",       "m1",               240, 1920,  615, 255,  5, "txtM1"},
    {ControlKind::TextBox, "txtM1",        "1.98911E+30",      840, 1920, 3015, 375,  2, nullptr},
    {ControlKind::Label,   "Label3",       "m2",               240, 2520,  495, 255,  6, "txtM2"},
    {ControlKind::TextBox, "txtM2",        "5.9736E+24",       840, 2520, 3015, 375,  3, nullptr},
    {ControlKind::Label,   "Label4",       "L1",               240, 3240,  375, 375,  7, "txtL1"},
    {ControlKind::TextBox, "txtL1",        "",                 840, 3240, 3015, 375,  8, nullptr},
    {ControlKind::Label,   "Label5",       "L2",               240, 3840,  375, 375,  9, "txtL2"},
    {ControlKind::TextBox, "txtL2",        "",                 840, 3840, 3015, 375, 10, nullptr},
    {ControlKind::Label,   "Label6",       "Orbital Velocity", 840, 4680, 2535, 255, 12, "txtVelocity"},
    {ControlKind::TextBox, "txtVelocity",  "",                 840, 4920, 3015, 495, 11, nullptr},
}};
// clang-format on

// The caption of the label that names a box, as the user sees it; the box's own name where no
// label names it.
constexpr std::string_view CaptionOf(std::string_view box) {
    for (const ControlSpec& entry : kControls) {
        if (entry.buddy != nullptr && box == entry.buddy) return entry.text;
    }
    return box;
}

}  // namespace vantorel
