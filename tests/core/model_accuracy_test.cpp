// The table in docs/solver.md of how far period matching lies from the exact collinear L1 of the
// circular restricted three-body problem: both columns computed here by the program's own
// calls (ComputeL1, CollinearDistance), and compared with it row by row, so the table cannot
// drift from what either computes. On a difference it prints the rows as they should read.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/collinear_points.h"
#include "solver/l1_solver.h"
#include "tests/core/text_file.h"
#include "window/number_text.h"

namespace vantorel {
namespace {

std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

std::string Signed(const std::string& text) { return text[0] == '-' ? text : "+" + text; }

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The row the table must show for a pair: its inputs as written there, the calculator's
// text, the exact point, and the differences in metres and per cent (two digits).
std::string ExpectedRow(const std::string& name, const std::string& m1Text,
                        const std::string& m2Text, const std::string& smaText) {
    const double m1 = ParseNumber(m1Text), m2 = ParseNumber(m2Text), sma = ParseNumber(smaText);
    const double shown = ComputeL1(m1, m2, sma).l1Distance;
    const double exact = CollinearDistance(CollinearPoint::L1, m1, m2, sma);
    const double percent = 100.0 * (shown / exact - 1.0);
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 2).ptr;
    return "| " + name + " | " + m1Text + " | " + m2Text + " | " + smaText + " | " +
           FormatNumber(shown, ".") + " | " + Fixed(exact, 0) + " | " +
           Signed(Fixed(shown - exact, 0)) + " | " + Signed(std::string(buffer, end)) + " % |";
}

TEST(ModelAccuracy, TableIsWhatTheCalculatorShows) {
    std::istringstream table = TextFile(VANTOREL_MODEL_TABLE);
    ASSERT_TRUE(table.good()) << VANTOREL_MODEL_TABLE;
    bool inSection = false;
    int rows = 0;
    std::string fix;  // the rows as they should read, on a mismatch
    for (std::string line; std::getline(table, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## How close the model comes";
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        const std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), 8u) << line;
        if (cells[0] == "pair" || cells[0].rfind("---", 0) == 0) continue;
        const std::string expected = ExpectedRow(cells[0], cells[1], cells[2], cells[3]);
        EXPECT_EQ(line, expected);
        fix += expected + "\n";
        ++rows;
    }
    EXPECT_GE(rows, 5) << "no table in the section";
    if (HasFailure()) std::cout << "The rows as computed:\n" << fix;
}

}  // namespace
}  // namespace vantorel
