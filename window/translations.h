#pragma once

// The program's own words in the user's language, and Qt's words (its dialogs' buttons) in
// the same one.

class QString;

namespace vantorel {

// Installs the translation for the first of the user's preferred UI languages that has one,
// from the program's resources, and Qt's own for that language from Qt's translations
// folder. English, or a list that reaches English first, keeps the program's own words.
// Returns the language chosen ("de", "pt_BR", ...), or an empty text for English. Call it
// once, after the QApplication is made and before any window.
QString LoadTranslations();

}  // namespace vantorel
