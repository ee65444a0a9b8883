/*
 * Runs a table of single arithmetic steps through one parameterized test, where each step must
 * either raise a ComputeFault of a stated kind or return a stated double. The table holds each
 * step as a callable, so nothing is evaluated until the test body runs it inside its own checks.
 * Together the rows fix which kind wins when several could apply, and that underflow to zero is a
 * result and not a fault. A last test ties the kinds to their display texts.
 */
#include "solver/checked_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace vantorel {
namespace {

using Kind = ComputeFault::Kind;
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct StepCase {
    std::string name;
    std::function<double()> step;
    std::optional<Kind> fault;  // empty: the step succeeds with `value`
    double value = 0.0;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name and not
// the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class CheckedStep : public testing::TestWithParam<StepCase> {};

TEST_P(CheckedStep, FaultsOnlyWhereTheOperationFails) {
    const StepCase& c = GetParam();
    if (c.fault) {
        try {
            c.step();
            // Reached only when the step returned; FAIL leaves the test here, so the handler below
            // sees nothing but real faults.
            FAIL() << "no fault raised";
        } catch (const ComputeFault& fault) {
            EXPECT_EQ(fault.kind(), *c.fault);
        }
    } else {
        double result = 0.0;
        ASSERT_NO_THROW(result = c.step());
        EXPECT_EQ(result, c.value);
        // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign needs its own check. For 1e-200 *
        // -1e-200 the exact -1e-400 is below half the smallest subnormal and must come back as
        // -0.0.
        EXPECT_EQ(std::signbit(result), std::signbit(c.value));
    }
}

using namespace checked;

// Several rows sit just past a limit: Pow(1e103, 3.0) is 1e309, above the largest double of about
// 1.8e308. Zero over zero counts as Overflow, while any other finite value over zero is
// DivisionByZero.
INSTANTIATE_TEST_SUITE_P(
    Steps, CheckedStep,
    testing::Values(
        StepCase{"DivideNonZeroByZero", [] { return Div(1.0, 0.0); }, Kind::DivisionByZero},
        StepCase{"DivideNegativeByMinusZero", [] { return Div(-3.0, -0.0); }, Kind::DivisionByZero},
        StepCase{"DivideZeroByZero", [] { return Div(0.0, 0.0); }, Kind::Overflow},
        // A non-finite operand is what is wrong, whatever it is divided by.
        StepCase{"DivideInfiniteByZero", [] { return Div(kInf, 0.0); }, Kind::InvalidArgument},
        StepCase{"DivideNotANumberByZero", [] { return Div(std::nan(""), -0.0); },
                 Kind::InvalidArgument},
        StepCase{"DivideTooLarge", [] { return Div(kMax, 0.5); }, Kind::Overflow},
        StepCase{"DivideUnderflowIsNoFault", [] { return Div(1e-300, 1e300); }, {}, 0.0},
        StepCase{"AddTooLarge", [] { return Add(kMax, kMax); }, Kind::Overflow},
        StepCase{"SubtractTooLarge", [] { return Sub(-kMax, kMax); }, Kind::Overflow},
        StepCase{"MultiplyTooLarge", [] { return Mul(1e200, -1e200); }, Kind::Overflow},
        StepCase{"MultiplyUnderflowIsNoFault", [] { return Mul(1e-200, -1e-200); }, {}, -0.0},
        StepCase{"SquareRootOfNegative", [] { return Sqrt(-1e-300); }, Kind::InvalidArgument},
        StepCase{"SquareRootOfMinusZero", [] { return Sqrt(-0.0); }, {}, -0.0},
        StepCase{"NegativeToFractionalPower", [] { return Pow(-8.0, 1.0 / 3.0); },
                 Kind::InvalidArgument},
        StepCase{"NegativeToNonIntegerPower", [] { return Pow(-8.0, 1.5); }, Kind::InvalidArgument},
        StepCase{"NegativeToIntegerPower", [] { return Pow(-2.0, 3.0); }, {}, -8.0},
        StepCase{"NegativeToNegativeIntegerPower", [] { return Pow(-2.0, -2.0); }, {}, 0.25},
        StepCase{"MinusZeroToFractionalPower", [] { return Pow(-0.0, 1.0 / 3.0); }, {}, 0.0},
        StepCase{"ZeroToNegativePower", [] { return Pow(0.0, -2.0); }, Kind::DivisionByZero},
        StepCase{"PowerTooLarge", [] { return Pow(1e103, 3.0); }, Kind::Overflow},
        StepCase{"PowerUnderflowIsNoFault", [] { return Pow(1e-200, 2.0); }, {}, 0.0},
        StepCase{"InfiniteOperand", [] { return Add(kInf, 1.0); }, Kind::InvalidArgument},
        StepCase{"NotANumberOperand", [] { return Mul(std::nan(""), 1.0); },
                 Kind::InvalidArgument}),
    [](const auto& info) { return info.param.name; });

TEST(FaultName, NamesEachKind) {
    EXPECT_STREQ(FaultName(Kind::DivisionByZero), "Division by zero");
    EXPECT_STREQ(FaultName(Kind::Overflow), "Overflow");
    EXPECT_STREQ(FaultName(Kind::InvalidArgument), "Invalid argument");
    EXPECT_STREQ(ComputeFault(Kind::Overflow).what(), "Overflow");
}

}  // namespace
}  // namespace vantorel
