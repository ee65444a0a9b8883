/*
 * Checks the whole syntax of a text first and only then hands it to ParseNumber, whose lenient
 * reading would accept a mere leading number.
 */
#include "strict_number.h"

#include "window/number_text.h"

namespace vantorel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True where TEXT is one number's syntax; its value is then the lenient reading's.
bool WhollyOneNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the full stop together, so "5." and ".5" pass and "." does
    // not.
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    // Anything the scan could not use is left over here: "12 m" stops at 2 of 4 characters and
    // fails.
    return i == text.size();
}

}  // namespace

std::optional<double> ReadStrictNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (!WhollyOneNumber(text)) return std::nullopt;
    return ParseNumber(text);
}

}  // namespace vantorel
