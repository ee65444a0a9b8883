#include "window/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "solver/compute_fault.h"
#include "tests/core/text_file.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vantorel {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// nullopt: ParseNumber must throw Overflow.
std::optional<double> Parse(const std::string& text) {
    try {
        return ParseNumber(text);
    } catch (const ComputeFault& fault) {
        EXPECT_EQ(fault.kind(), ComputeFault::Kind::Overflow) << text;
        return std::nullopt;
    }
}

double Literal(const std::string& text) {
#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(r.ec, std::errc()) << text;
    return value;
#else
    return std::strtod(text.c_str(), nullptr);  // libc++ 19: no floating-point from_chars
#endif
}

// The examples written in the header are the contract: run exactly those.
struct HeaderExamples {
    std::vector<std::pair<std::string, std::string>> parse;   // text -> value or "Overflow"
    std::vector<std::pair<std::string, std::string>> format;  // value -> text
};

HeaderExamples ReadHeaderExamples() {
    std::istringstream header = TextFile(VANTOREL_NUMBER_TEXT_HEADER);
    EXPECT_TRUE(header.good()) << VANTOREL_NUMBER_TEXT_HEADER;
    const std::regex parseLine(R"re(^//\s+"(.*)"\s+->\s+(\S+)\s*$)re");
    const std::regex formatLine(R"re(^//\s+(\S+)\s+->\s+"(.*)"\s*$)re");
    HeaderExamples examples;
    std::smatch m;
    for (std::string line; std::getline(header, line);) {
        if (std::regex_match(line, m, parseLine)) {
            examples.parse.emplace_back(m[1], m[2]);
        } else if (std::regex_match(line, m, formatLine)) {
            examples.format.emplace_back(m[1], m[2]);
        }
    }
    return examples;
}

TEST(NumberTextHeader, ParseExamplesHold) {
    const auto examples = ReadHeaderExamples().parse;
    ASSERT_GE(examples.size(), 15u);
    for (const auto& [text, expected] : examples) {
        const std::optional<double> value = Parse(text);
        if (expected == "Overflow") {
            EXPECT_FALSE(value) << '"' << text << "\" read as " << value.value_or(0);
        } else {
            ASSERT_TRUE(value) << text;
            EXPECT_EQ(*value, Literal(expected)) << '"' << text << '"';
        }
    }
}

TEST(NumberTextHeader, FormatExamplesHold) {
    const auto examples = ReadHeaderExamples().format;
    ASSERT_GE(examples.size(), 8u);
    for (const auto& [value, expected] : examples) {
        EXPECT_EQ(FormatNumber(Literal(value), "."), expected) << value;
    }
}

struct ParseCase {
    std::string name;
    std::string text;
    std::optional<double> value;  // nullopt: Overflow
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseNumberCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberCases, ReadsTheNumberAtTheStart) {
    const ParseCase& c = GetParam();
    const std::optional<double> value = Parse(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_EQ(*value, *c.value);
        EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
    }
}

const std::string kManyZeros(30000, '0');

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberCases,
    testing::Values(
        ParseCase{"BlanksTabsLineFeedsDropped", "1\t2\n3 4", 1234.0},
        ParseCase{"CarriageReturnEndsTheNumber", "12\r3", 12.0},
        ParseCase{"SecondPointEndsTheNumber", "1.5.5", 1.5},
        ParseCase{"LowerCaseExponent", "5e2", 500.0}, ParseCase{"LowerCaseDExponent", "5d-2", 0.05},
        ParseCase{"SignedExponentWithoutDigits", "7E+", 7.0}, ParseCase{"PlusSign", "+42", 42.0},
        ParseCase{"MinusZero", "-0", -0.0}, ParseCase{"SignAlone", "-", 0.0},
        ParseCase{"PointAlone", ".", 0.0}, ParseCase{"AmpersandAlone", "&", 0.0},
        ParseCase{"UnknownRadix", "&X10", 0.0}, ParseCase{"LowerCaseHex", "&hff", 255.0},
        ParseCase{"HexWithBlanks", "& H 1 0", 16.0}, ParseCase{"OctalStopsAtEight", "&O178", 15.0},
        ParseCase{"HexHalfwayRoundsToEven", "&H20000000000001", 9007199254740992.0},
        ParseCase{"HexAboveHalfwayRoundsUp", "&H20000000000003", 9007199254740996.0},
        ParseCase{"HexStickyBitRoundsUp", "&H200000000000010000000000000001",
                  0x1.0000000000001p117},
        ParseCase{"HexLargestDouble", "&H" + std::string("FFFFFFFFFFFFF8") + std::string(242, '0'),
                  kMax},
        ParseCase{"HexHalfwayToInfinity",
                  "&H" + std::string("FFFFFFFFFFFFFC") + std::string(242, '0'), std::nullopt},
        ParseCase{"OctalWide", "&O1" + std::string(30, '0'), 0x1p90},
        ParseCase{"DecimalHalfwayRoundsToEven", "9007199254740993", 9007199254740992.0},
        ParseCase{"DecimalFarDigitBreaksTheTie", "9007199254740993." + kManyZeros + "1",
                  9007199254740994.0},
        ParseCase{"LongLeadingFraction", "0." + kManyZeros + "1e30010", 1e9},
        ParseCase{"LongLeadingZeros", kManyZeros + "25", 25.0},
        ParseCase{"SmallestSubnormal", "4.9406564584124654E-324", 0x1p-1074},
        ParseCase{"AboveHalfOfSmallestSubnormal", "2.4703282292062328e-324", 0x1p-1074},
        ParseCase{"BelowHalfOfSmallestSubnormal", "2.4703282292062327e-324", 0.0},
        ParseCase{"NegativeUnderflow", "-1e-999", -0.0},
        ParseCase{"LargestDouble", "1.7976931348623158e308", kMax},
        ParseCase{"JustBeyondTheLargest", "1.7976931348623159e308", std::nullopt},
        ParseCase{"NegativeOverflow", "-1E309", std::nullopt},
        ParseCase{"ManyDigitsOverflow", "1" + std::string(400, '0'), std::nullopt},
        // Exponents past any integer type saturate; wrapped, these would read as 10, 0, 0.1.
        ParseCase{"ExponentPastTwoTo64", "1E18446744073709551617", std::nullopt},
        ParseCase{"ExponentOfTwoTo63", "1E9223372036854775808", std::nullopt},
        ParseCase{"NegativeExponentPastTwoTo64", "1E-18446744073709551617", 0.0},
        ParseCase{"ExponentWithManyDigits", "1E" + std::string(400, '9'), std::nullopt},
        ParseCase{"ZeroWithManyDigits", kManyZeros + "." + kManyZeros + "E99999", 0.0}),
    [](const auto& info) { return info.param.name; });

struct FormatCase {
    double value;
    std::string point;  // with "."
    std::string comma;  // with ","
};

TEST(FormatNumber, BothSeparators) {
    const std::vector<FormatCase> cases{
        {1491544586.7560825, "1491544586.75608", "1491544586,75608"},
        {29489.428588096052, "29489.4285880961", "29489,4285880961"},
        {-1.98911e30, "-1.98911E+30", "-1,98911E+30"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {1e-5, "0.00001", "0,00001"},
        {9.99999999999999e-6, "9.99999999999999E-06", "9,99999999999999E-06"},
        {0.5, "0.5", "0,5"},
        {1e-300, "1E-300", "1E-300"},
        {kMax, "1.79769313486232E+308", "1,79769313486232E+308"},
        {0x1p-1074, "4.94065645841247E-324", "4,94065645841247E-324"},
        {2.0, "2", "2"},
        {1e100, "1E+100", "1E+100"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, "."), c.point) << c.value;
        EXPECT_EQ(FormatNumber(c.value, ","), c.comma) << c.value;
    }
}

// At every power of ten: fixed notation from 1E-05 up to below 1E+15, elsewhere the exponent
// with at least two digits (E-09, not E-9) and a leading zero only below ten.
TEST(FormatNumber, ExponentDigitsAtEveryMagnitude) {
    const std::regex exponentForm(R"(^-?[1-9](\.[0-9]+)?E([+-])(0[1-9]|[1-9][0-9]{1,2})$)");
    for (int e = -320; e <= 308; ++e) {
        const std::string text = FormatNumber(-Literal("1.5e" + std::to_string(e)), ".");
        std::smatch m;
        if (e >= -5 && e < 15) {
            EXPECT_EQ(text.find('E'), std::string::npos) << text;
        } else {
            ASSERT_TRUE(std::regex_match(text, m, exponentForm)) << text;
            EXPECT_EQ((m[2] == "-" ? -1 : 1) * std::stoi(m[3]), e) << text;
        }
    }
    EXPECT_EQ(FormatNumber(1.5e-9, "."), "1.5E-09");
    EXPECT_EQ(FormatNumber(2.5e20, ","), "2,5E+20");
}

// The largest doubles show a text beyond the double range: reading it back is an overflow,
// as for any such text (found by fuzzing).
TEST(FormatNumber, LargestDoublesReadBackAsOverflow) {
    EXPECT_EQ(FormatNumber(kMax, "."), "1.79769313486232E+308");
    EXPECT_FALSE(Parse(FormatNumber(kMax, ".")));
    EXPECT_FALSE(Parse(FormatNumber(1.7976931348623155e308, ".")));
    EXPECT_EQ(Parse(FormatNumber(1.797693134862314e308, ".")), 1.79769313486231e308);
}

// Formatting then reading gives the value rounded to 15 significant digits, over the whole
// double range.
TEST(FormatNumber, ReadsBackAsFifteenDigits) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        double value = 0.0;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char buffer[40];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14)
                .ptr;
        const double rounded = Literal(std::string(buffer, end));
        const std::string text = FormatNumber(value, ".");
        ASSERT_EQ(ParseNumber(text), rounded) << text;
    }
}

// Texts of up to 17 digits times a power of ten, as boxes hold them, and the doubles beside
// each power of ten: read as the standard library reads them, written with the 15 digits it
// writes (the WebAssembly build has its own quick paths for these, and printf for the rest).
TEST(NumberText, ShortDecimalsAndDecadeEdgesAsTheLibraryHasThem) {
    std::mt19937_64 random(11);
    const auto scientific14 = [](double value) {
        char buffer[40];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14)
                .ptr;
        return Literal(std::string(buffer, end));
    };
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        const int power = static_cast<int>(random() % 81) - 40;
        if (random() % 2 == 0 && digits > 1) text.insert(text.size() - random() % digits, ".");
        text += "e" + std::to_string(power);
        const double value = Literal(text);
        ASSERT_EQ(ParseNumber(text), value) << text;
        ASSERT_EQ(ParseNumber(FormatNumber(value, ".")), scientific14(value)) << text;
    }
    for (int e = -307; e <= 308; ++e) {
        const double decade = Literal("1e" + std::to_string(e));
        for (int step = -24; step <= 24; ++step) {
            const double value = decade * (1 + step * 1e-16);  // a few doubles either side
            ASSERT_EQ(ParseNumber(FormatNumber(value, ".")), scientific14(value)) << value;
        }
    }
}

// The process's processor time in seconds, which other programs' load does not stretch as it
// does wall time. Linux counts it in microseconds; Windows only in scheduler ticks of about
// 15.6 ms (and its std::clock is wall time).
double ProcessSeconds() {
#ifdef _WIN32
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    const auto count = [](const FILETIME& t) {
        return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return double(count(kernel) + count(user)) * 1e-7;  // 100 ns units
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

// A pasted text as long as a box holds is read in one pass: ten times the text takes about
// ten times as long, whatever its shape. Each text is read again and again for 100 ms of
// processor time, so that even a Windows clock tick is a small part of what is measured, and
// the two texts take turns three times, keeping each one's fastest: a busy machine's other
// work (sharing the caches and memory) only ever adds time.
TEST(ParseNumber, TimeIsLinearInTheLength) {
    const auto repeat = [](const std::string& unit, std::size_t length) {
        std::string s;
        while (s.size() < length) s += unit;
        s.resize(length);
        return s;
    };
    const auto seconds = [](const std::string& text) {  // per reading
        constexpr double kSpan = 0.1;
        long readings = 0;
        const double start = ProcessSeconds();
        double elapsed = 0.0;
        do {
            try {
                ParseNumber(text);
            } catch (const ComputeFault&) {
            }
            ++readings;
            elapsed = ProcessSeconds() - start;
        } while (elapsed < kSpan);
        return elapsed / double(readings);
    };
    constexpr std::size_t kBoxLength = 32767;
    const std::vector<std::pair<std::string, std::string>> shapes{
        {"", "1"},   {"", "1 "},  {"0.", "0"},   {"1E", "9"},
        {"&H", "F"}, {"&O", "7"}, {"", " \t\n"}, {"", "12.3"}};
    for (const auto& [head, unit] : shapes) {
        const std::string box = head + repeat(unit, kBoxLength - head.size());
        const std::string tenBoxes = head + repeat(unit, 10 * kBoxLength);
        double once = seconds(box), tenTimes = seconds(tenBoxes);
        for (int turn = 1; turn < 3; ++turn) {
            once = std::min(once, seconds(box));
            tenTimes = std::min(tenTimes, seconds(tenBoxes));
        }
        EXPECT_LT(once, 0.05) << head << unit;
        EXPECT_LT(tenTimes, 30 * once + 1e-3)
            << head << unit << ": " << once << " s, then " << tenTimes << " s";
    }
}

}  // namespace
}  // namespace vantorel
