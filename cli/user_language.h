#pragma once

// The user's language for the command's messages, chosen as the window chooses it: the
// preferred languages in order, the first with a translation, none once English comes.

#include "web/catalogue.h"

namespace vantorel {

// The catalogue of the user's language, or null (English). On Unix the languages are those
// of LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG, as gettext and Qt
// take them; a C or POSIX locale means English. On Windows the same variables where set, and
// otherwise the user's interface language.
const Catalogue* UserCatalogue();

}  // namespace vantorel
