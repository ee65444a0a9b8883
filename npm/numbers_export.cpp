// The numbers beside the page's texts, for the npm package: the window reads the boxes into
// doubles and writes them to 15 digits, and a program wants the doubles themselves. The
// package's script writes the three texts into this file's room and calls vantorel_numbers,
// which reads them as Compute does (ParseNumber, in the same order) and solves; the fault,
// where one stops it, by the name of its ComputeFault::Kind.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "solver/compute_fault.h"
#include "solver/l1_solver.h"
#include "window/number_text.h"

namespace {

std::string room;
// l1 and velocity; each NaN where it was not reached.
std::array<double, 2> numbers;
const char* fault = "";

// ComputeFault::Kind's names, as a program would write them.
constexpr const char* kKinds[] = {"DivisionByZero", "Overflow", "InvalidArgument"};

}  // namespace

extern "C" {

// Room for LENGTH bytes: the texts m1, m2 and sma one after another.
__attribute__((export_name("vantorel_numbers_input"))) char* vantorel_numbers_input(int length) {
    if (length < 0) return nullptr;
    room.assign(static_cast<std::size_t>(length), '\0');
    return room.data();
}

// Reads the texts of these lengths and solves; answers the l1 and velocity doubles (NaN where
// not reached), or null for lengths beyond the room. vantorel_numbers_fault names the fault.
__attribute__((export_name("vantorel_numbers"))) const double* vantorel_numbers(int m1, int m2,
                                                                                int sma) {
    const std::string_view texts(room);
    const std::size_t lengths[] = {static_cast<std::size_t>(m1), static_cast<std::size_t>(m2),
                                   static_cast<std::size_t>(sma)};
    constexpr double kNone = __builtin_nan("");
    numbers = {kNone, kNone};
    fault = "";
    double values[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (lengths[i] > texts.size() - at) return nullptr;  // also a negative length
        at += lengths[i];
    }
    try {
        at = 0;
        for (int i = 0; i < 3; ++i) {
            values[i] = vantorel::ParseNumber(texts.substr(at, lengths[i]));
            at += lengths[i];
        }
        const vantorel::L1Solution solution = vantorel::ComputeL1(values[0], values[1], values[2]);
        numbers[0] = solution.l1Distance;
        numbers[1] =
            vantorel::OrbitalVelocity(values[2], solution.l1Distance, solution.referencePeriod);
    } catch (const vantorel::ComputeFault& error) {
        fault = kKinds[static_cast<int>(error.kind())];
    }
    return numbers.data();
}

// The last fault's kind ("Overflow"), or "" where none stopped it.
__attribute__((export_name("vantorel_numbers_fault"))) const char* vantorel_numbers_fault() {
    return fault;
}
}
