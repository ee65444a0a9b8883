// The command's number reading and writing against the examples in their headers, and its
// rows read back as written.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/delimited.h"
#include "cli/digits_text.h"
#include "cli/strict_number.h"
#include "solver/compute_fault.h"
#include "tests/core/text_file.h"
#include "window/number_text.h"

namespace vantorel {
namespace {

// The lines "//   "TEXT" -> RESULT" of a header, with C escapes \t in TEXT.
std::vector<std::pair<std::string, std::string>> Examples(const char* path,
                                                          const std::regex& line) {
    std::istringstream in = TextFile(path);
    // ASSERT_TRUE needs a function returning void, so this failure does not stop the helper: an
    // unreadable header yields an empty list, which the caller's size check must catch.
    EXPECT_TRUE(in) << path;
    std::vector<std::pair<std::string, std::string>> found;
    std::smatch match;
    for (std::string text; std::getline(in, text);) {
        // The pattern must match the whole line, so prose and code are skipped without notice, and
        // so is an example whose layout has drifted.
        if (std::regex_match(text, match, line)) found.emplace_back(match[1], match[2]);
    }
    return found;
}

std::string Unescaped(std::string text) {
    // Each pass turns the two characters \t into one tab, which cannot form a new match, so the
    // loop ends.
    for (std::size_t at; (at = text.find("\\t")) != std::string::npos;) text.replace(at, 2, "\t");
    return text;
}

TEST(StrictNumber, HeaderExamples) {
    const auto examples =
        Examples(VANTOREL_STRICT_NUMBER_HEADER, std::regex(R"re(//   "(.*)"\s+-> (\S+))re"));
    // Without a minimum, a pattern that matched nothing would leave the loop empty and the test
    // passing.
    ASSERT_GE(examples.size(), 20u);
    for (const auto& [text, expected] : examples) {
        const std::string input = Unescaped(text);
        if (expected == "Overflow") {
            EXPECT_THROW(ReadStrictNumber(input), ComputeFault) << text;
        } else if (expected == "none") {
            EXPECT_FALSE(ReadStrictNumber(input).has_value()) << text;
        } else {
            const std::optional<double> value = ReadStrictNumber(input);
            // Fatal, because the next line dereferences the value.
            ASSERT_TRUE(value.has_value()) << text;
            // Exact equality on purpose: the reader must give the same double as std::stod, to the
            // last bit.
            EXPECT_EQ(*value, std::stod(expected)) << text;
        }
    }
}

TEST(DigitsText, HeaderExamples) {
    std::istringstream in = TextFile(VANTOREL_DIGITS_TEXT_HEADER);
    std::smatch match;
    const std::regex line(R"re(//   (\S+), (\d+)\s+-> "(.*)")re");
    int count = 0;
    for (std::string text; std::getline(in, text);) {
        if (!std::regex_match(text, match, line)) continue;
        EXPECT_EQ(FormatDigits(std::stod(match[1]), std::stoi(match[2])), match[3].str()) << text;
        ++count;
    }
    // Counts the lines that matched, since skipped ones fail nothing by themselves.
    EXPECT_GE(count, 6);
}

TEST(DigitsText, FifteenDigitsAreTheWindows) {
    // Includes the largest finite double and the smallest subnormal, the two ends of the range.
    for (const double value : {1491544586.7560825, 29489.428588096052, 1.5e-7, 1e15, -2.5, 0.000123,
                               1.7976931348623157e308, 4.9e-324, 123456789012345.6}) {
        EXPECT_EQ(FormatDigits(value, 15), FormatNumber(value, ".")) << value;
    }
}

TEST(Delimited, FieldsReadBackAsWritten) {
    const std::vector<std::string> fields = {"plain", "with,comma", "with \"quote\"", "",
                                             "tab\there"};
    // Each delimiter also occurs inside one of the fields, so both rounds test a field that
    // contains its own separator.
    for (const char delimiter : {',', '\t'}) {
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) row += delimiter;
            AppendField(row, fields[i], delimiter);
        }
        std::vector<std::string> read;
        SplitFields(row, delimiter, read);
        EXPECT_EQ(read, fields) << row;
    }
    // An empty row has no fields at all, not one empty field, while each trailing delimiter adds
    // an empty one: "a,," gives three.
    std::vector<std::string> read;
    SplitFields("", ',', read);
    EXPECT_TRUE(read.empty());
    SplitFields("a,,", ',', read);
    EXPECT_EQ(read, (std::vector<std::string>{"a", "", ""}));
}

}  // namespace
}  // namespace vantorel
