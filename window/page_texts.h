#pragma once

// The words of the web page around the window: a line below it saying what the program
// computes, in which units, and links to the licences of the code inside the page and to its
// source. They live here, beside the window's own, so that lupdate finds them and the .ts
// files carry them; the page's module looks them up in its language. No Qt here.

#include "translate_noop.h"
#include "translation_context.h"

namespace vantorel {

struct PageText {
    const char* source;
    const char* comment;
};

inline constexpr PageText kPageAbout = QT_TRANSLATE_NOOP3(
    "vantorel::Page",
    "Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in "
    "kilograms, distances in metres, velocity in metres per second.",
    "the line below the calculator on the web page");
inline constexpr PageText kPageNotices = QT_TRANSLATE_NOOP3(
    "vantorel::Page", "Licences",
    "a link below the calculator on the web page: the licences of the code inside the page");
inline constexpr PageText kPageSource =
    QT_TRANSLATE_NOOP3("vantorel::Page", "Source code",
                       "a link below the calculator on the web page: the page's source code");

}  // namespace vantorel
