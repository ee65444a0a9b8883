#pragma once

// Marks a text for Qt's lupdate, which reads the context and the text from the call, in code
// without Qt: the plain text, or with a comment the {text, comment} pair. Defined as Qt
// defines them, token for token, so that either header may come first.
// clang-format 14 and 19 lay out this brace list differently: left as it is for both.
// clang-format off
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
#ifndef QT_TRANSLATE_NOOP3
#define QT_TRANSLATE_NOOP3(scope, x, comment) {x, comment}
#endif
// clang-format on
