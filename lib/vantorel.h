#pragma once

// Vantorel's core for C++ programs: the window's computation of the inner Lagrange point L1,
// with the window's digits on every platform, and the exact collinear points L1, L2 and L3.
// Link Vantorel::core (CMake) or `vantorel` (pkg-config); C++20. SI units throughout:
// kilograms, metres, seconds.
//
// Every call that computes throws vantorel::ComputeFault at the first arithmetic step that
// fails; fault.kind() says which of the three it met, and vantorel::FaultName(kind) names it:
//   ComputeFault::Kind::DivisionByZero  "Division by zero"  e.g. m1 = 0
//   ComputeFault::Kind::Overflow        "Overflow"          e.g. a text "1E400", or sma = 1e-300
//                                                           with masses of 1e308
//   ComputeFault::Kind::InvalidArgument "Invalid argument"  e.g. sma < 0
//
// The calls:
//
//   vantorel::L1Solution s = vantorel::ComputeL1(m1, m2, sma);     (solver/l1_solver.h)
//     s.l1Distance: L1's distance from the secondary, toward the primary, in metres;
//     s.referencePeriod: the pair's two-body period, in seconds.
//     ComputeL1(1.98911e30, 5.9736e24, 149597870691.0).l1Distance == 1491544586.7560825
//     ComputeL1(0, 1, 1) throws DivisionByZero; ComputeL1(1, 1, -1) throws InvalidArgument.
//
//   double v = vantorel::OrbitalVelocity(sma, s.l1Distance, s.referencePeriod);
//     the speed of a body at L1 circling the primary once per period, in m/s:
//     29489.428588096052 for the system above. Throws as ComputeL1 does.
//
//   double d = vantorel::CollinearDistance(vantorel::CollinearPoint::L2, m1, m2, sma);
//                                                                  (solver/collinear_points.h)
//     not the window's model but the exact collinear points of the circular restricted
//     three-body problem, each the root of its quintic, correctly rounded: L1 and L2 measured
//     from the secondary (L2 beyond it), L3 from the primary (beyond it), in metres:
//     1501475343.626951 for L2 of the system above, 1491495332.0496838 for its L1.
//     m1 > 0, m2 >= 0 and sma > 0, all finite, or it throws InvalidArgument (CollinearDistance(
//     L1, 0, 1, 1) does, where ComputeL1 throws DivisionByZero); never Overflow.
//
//   double w = vantorel::CollinearSpeed(vantorel::CollinearPoint::L2, m1, m2, sma);
//     the speed of a body at that point, the pair's angular speed times its distance from the
//     barycentre, correctly rounded, in m/s: 30085.278888942303 for L2 above. Throws
//     InvalidArgument as CollinearDistance does, and Overflow beyond the double range
//     (L2 of m1 = m2 = 1e308, sma = 5e-324).
//
//   double x = vantorel::ParseNumber("1.98911E+30");                (window/number_text.h)
//     the window's lenient reading of a text: 1.98911e30; "1,5" reads as 1, "abc" as 0,
//     "&HFF" as 255; a value beyond the double range ("1E400") throws Overflow.
//
//   std::string t = vantorel::FormatNumber(1491544586.7560825, ".");
//     the window's text of a double: 15 significant digits, "1491544586.75608"; never throws.
//
//   vantorel::ComputeOutcome o = vantorel::Compute("1.98911E+30", "5.9736E+24",
//                                                  "149597870691", ".");  (window/compute_action.h)
//     the whole press of the window's Compute, texts in and texts out, throwing nothing:
//     o.step == ComputeOutcome::Step::Done, o.l1 == "1491544586.75608",
//     o.velocity == "29489.4285880961". Where it fails, o.step is Inputs (o.l1 and o.velocity
//     empty) or Velocity (o.l1 stands), and o.fault says which fault: Compute("0", "1", "1",
//     ".") has step Inputs and fault DivisionByZero.
//
//   std::string name = vantorel::FaultText(o.fault, vantorel::Untranslated);
//                                                                  (window/outcome_texts.h)
//     the fault's name as the window's message writes it, through a catalogue of your own
//     (or Untranslated, English): "Division by zero".

#include "solver/collinear_points.h"
#include "solver/compute_fault.h"
#include "solver/l1_solver.h"
#include "window/compute_action.h"
#include "window/number_text.h"
#include "window/outcome_texts.h"
