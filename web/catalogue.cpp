/*
 * Picks a language's catalogue by its exact name and searches it entry by entry for a text, so a
 * missing catalogue or entry leaves the English source on show.
 */
#include "catalogue.h"

namespace vantorel {

const Catalogue* FindCatalogue(std::string_view name) {
    for (const Catalogue& catalogue : Catalogues()) {
        if (name == catalogue.name) return &catalogue;
    }
    return nullptr;
}

const char* Translation(const Catalogue* catalogue, const char* context, const char* source,
                        const char* comment) {
    if (catalogue == nullptr) return source;
    const std::string_view wanted = comment == nullptr ? "" : comment;
    for (const CatalogueEntry& entry : catalogue->entries) {
        // The string_view wrappers make these compare characters; bare pointers would compare
        // addresses.
        if (entry.source == std::string_view(source) &&
            entry.context == std::string_view(context) && entry.comment == wanted) {
            return entry.translation;
        }
    }
    return source;
}

}  // namespace vantorel
