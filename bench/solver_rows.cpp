// The solver's own time for the rows of a batch file: the rows read into doubles first,
// untimed, then ComputeL1 and OrbitalVelocity for each, as vantorel-cli computes them.
//   solver_rows FILE   prints the seconds the solver took, and the rows
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "solver/l1_solver.h"
#include "window/number_text.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1]);
    std::vector<double> rows;
    for (std::string line; std::getline(in, line);) {
        const std::size_t a = line.find(','), b = line.find(',', a + 1);
        rows.push_back(vantorel::ParseNumber(line.substr(0, a)));
        rows.push_back(vantorel::ParseNumber(line.substr(a + 1, b - a - 1)));
        rows.push_back(vantorel::ParseNumber(line.substr(b + 1)));
    }
    double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i + 2 < rows.size(); i += 3) {
        try {
            const vantorel::L1Solution s = vantorel::ComputeL1(rows[i], rows[i + 1], rows[i + 2]);
            sink += vantorel::OrbitalVelocity(rows[i + 2], s.l1Distance, s.referencePeriod);
        } catch (const vantorel::ComputeFault&) {
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %zu %g\n", took.count(), rows.size() / 3, sink > 0 ? 1.0 : 0.0);
}
