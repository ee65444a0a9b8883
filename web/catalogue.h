#pragma once

// The page's translations: one catalogue per language, made from the same .ts files as the
// window's when the module is built (web/catalogues.mjs), with Qt's own words the page shows
// (its OK button) from Qt's translations; and the lookup the module's texts go through.

#include <span>
#include <string_view>

namespace vantorel {

struct CatalogueEntry {
    const char* context;
    const char* source;
    const char* comment;  // empty for a message without one
    const char* translation;
};

struct Catalogue {
    const char* name;  // as the .ts file names it: "de", "pt_BR", "zh_CN"
    std::span<const CatalogueEntry> entries;
};

// Every language with a translation (generated).
std::span<const Catalogue> Catalogues();

// The catalogue called NAME, or null (English: the sources).
const Catalogue* FindCatalogue(std::string_view name);

// The translation of (context, source, comment) in CATALOGUE; the source where it has none or
// CATALOGUE is null. A null comment is no comment.
const char* Translation(const Catalogue* catalogue, const char* context, const char* source,
                        const char* comment);

}  // namespace vantorel
