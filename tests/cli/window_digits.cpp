// What the window shows for each line of standard input, "M1 M2 SMA" (tab-separated texts):
// the L1 and velocity texts and the fault's name, tab-separated, and the solver's doubles in
// hexadecimal, for the command's test to hold its output against.

#include <cstdio>
#include <iostream>
#include <string>

#include "solver/l1_solver.h"
#include "window/compute_action.h"
#include "window/number_text.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        const std::string m1 = line.substr(0, a), m2 = line.substr(a + 1, b - a - 1),
                          sma = line.substr(b + 1);
        const vantorel::ComputeOutcome outcome = vantorel::Compute(m1, m2, sma, ".");
        std::string hex[2];
        try {
            const double sm = vantorel::ParseNumber(sma);
            const vantorel::L1Solution s =
                vantorel::ComputeL1(vantorel::ParseNumber(m1), vantorel::ParseNumber(m2), sm);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%a", s.l1Distance);
            hex[0] = buffer;
            std::snprintf(buffer, sizeof buffer, "%a",
                          vantorel::OrbitalVelocity(sm, s.l1Distance, s.referencePeriod));
            hex[1] = buffer;
        } catch (const vantorel::ComputeFault&) {
        }
        std::cout << outcome.l1 << '\t' << outcome.velocity << '\t'
                  << (outcome.step == vantorel::ComputeOutcome::Step::Done
                          ? ""
                          : vantorel::FaultName(outcome.fault))
                  << '\t' << hex[0] << '\t' << hex[1] << '\n';
    }
}
