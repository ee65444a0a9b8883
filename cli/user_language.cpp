/*
 * Builds an ordered list of the user's languages from the environment and returns the first
 * catalogue that fits, or null for English.
 */
#include "user_language.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "windows_header.h"

namespace vantorel {

namespace {

// An unset variable and an empty one both give an empty text, so the fallbacks below treat them
// alike.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// "de_DE.UTF-8@euro" -> "de_DE"
std::string LocaleName(std::string name) {
    const std::size_t end = name.find_first_of(".@");
    if (end != std::string::npos) name.resize(end);
    return name;
}

std::vector<std::string> PreferredLanguages() {
    std::string locale = Environment("LC_ALL");
    if (locale.empty()) locale = Environment("LC_MESSAGES");
    if (locale.empty()) locale = Environment("LANG");
#ifdef _WIN32
    if (locale.empty() && Environment("LANGUAGE").empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH];
        if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
            // Windows writes "pt-BR" where the rest of this code expects "pt_BR".
            for (const wchar_t* c = name; *c != 0; ++c)
                locale.push_back(*c == L'-' ? '_' : static_cast<char>(*c));
        }
    }
#endif
    // Must come before the comparison below, so that "C.UTF-8" is recognised as "C".
    locale = LocaleName(locale);
    std::vector<std::string> languages;
    if (locale == "C" || locale == "POSIX") return languages;  // gettext: LANGUAGE is ignored
    const std::string list = Environment("LANGUAGE");
    // Empty entries are skipped: "de::fr" gives "de" and "fr". The last entry sets from to one
    // past the size, which ends the loop.
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t to = list.find(':', from);
        if (to == std::string::npos) to = list.size();
        if (to > from) languages.push_back(LocaleName(list.substr(from, to - from)));
        from = to + 1;
    }
    // The locale comes last, so the entries of LANGUAGE take precedence.
    if (!locale.empty()) languages.push_back(locale);
    return languages;
}

}  // namespace

const Catalogue* UserCatalogue() {
    for (const std::string& name : PreferredLanguages()) {
        const std::string_view language = std::string_view(name).substr(0, name.find('_'));
        // English needs no catalogue, so it ends the search: "en:de" gives null, not German.
        if (language == "en" || language == "C") return nullptr;
        // "pt_BR" has its own catalogue; "de_AT" takes German's.
        if (const Catalogue* catalogue = FindCatalogue(name)) return catalogue;
        if (const Catalogue* catalogue = FindCatalogue(language)) return catalogue;
    }
    return nullptr;
}

}  // namespace vantorel
