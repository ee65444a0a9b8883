/*
 * Splits rows into unquoted fields and quotes fields for writing: AppendField doubles the quotes
 * that SplitFields makes single again, given the same delimiter.
 */
#include "delimited.h"

namespace vantorel {

char DetectDelimiter(std::string_view firstRow) {
    return firstRow.find('\t') != std::string_view::npos ? '\t' : ',';
}

void SplitFields(std::string_view row, char delimiter, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        // Inside quotes only a quote is special, so a delimiter there is text: the row a,"b,c"
        // gives a and b,c.
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < row.size() && row[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            fields.push_back(std::move(field));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            field.clear();
        } else {
            field += c;
        }
        any = true;
    }
    // An empty row gives no fields, while the row a, gives a and an empty one.
    if (any || !fields.empty()) fields.push_back(std::move(field));
}

void AppendField(std::string& out, std::string_view field, char delimiter) {
    if (field.find_first_of(delimiter == '\t' ? "\t\"\r\n" : ",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace vantorel
