#pragma once

// The words of the web page around the window: a line below it saying what the program
// computes, in which units, and links to the licences of the code inside the page and to its
// source; what it says while its code loads, when it cannot, and without JavaScript. They live
// here, beside the window's own, so that lupdate finds them and the .ts files carry them; the
// page's module looks them up in its language. No Qt here.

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
inline constexpr PageText kPageLoading =
    QT_TRANSLATE_NOOP3("vantorel::Page", "Loading the calculator…",
                       "below the calculator on the web page, while its code loads");
inline constexpr PageText kPageFailed = QT_TRANSLATE_NOOP3(
    "vantorel::Page",
    "The calculator could not be loaded. Reload the page to try again, or use the single-file "
    "page vantorel.html.",
    "below the calculator on the web page, when its code cannot load; Compute then does nothing");
inline constexpr PageText kPageNoScript = QT_TRANSLATE_NOOP3(
    "vantorel::Page",
    "This calculator needs JavaScript. Turn it on in the browser and reload the page.",
    "below the calculator on the web page, in a browser that runs no JavaScript");

}  // namespace vantorel
