#pragma once

// The contexts the program's texts are filed under in the .ts files, as the lookups at run
// time name them. lupdate reads only literal contexts in QT_TRANSLATE_NOOP*, so those calls
// spell them out; tests/l10n/ts_check.py checks that every context it finds is one of these.

namespace vantorel {

// The window's class, as Form1::staticMetaObject.className() names it: its tr() takes that as
// the context, and QAccessible asks the factory for an interface by it (checked by the window's
// test, as the metaobject's name is no constant).
inline constexpr const char* kWindowClass = "vantorel::Form1";

// The web page's own words around the window (page_texts.h).
inline constexpr const char* kPageContext = "vantorel::Page";

}  // namespace vantorel
