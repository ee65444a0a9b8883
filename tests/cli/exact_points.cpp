// The exact collinear points for each line of standard input, "M1 M2 SMA" (tab-separated texts,
// read as the window reads them), straight from the solver: for L1, L2 and L3 the distance, then
// for each the speed, each "TEXT HEX" (the window's digits and the double in hexadecimal) or
// "!FAULT", tab-separated, for the command's test to hold its exact model against.

#include <cstdio>
#include <iostream>
#include <string>

#include "solver/collinear_points.h"
#include "window/number_text.h"

namespace {

template <typename F>
std::string Value(F compute) {
    try {
        const double value = compute();
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", value);
        return vantorel::FormatNumber(value, ".") + ' ' + hex;
    } catch (const vantorel::ComputeFault& fault) {
        return std::string("!") + vantorel::FaultName(fault.kind());
    }
}

}  // namespace

int main() {
    using vantorel::CollinearPoint;
    const CollinearPoint points[] = {CollinearPoint::L1, CollinearPoint::L2, CollinearPoint::L3};
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        const double m1 = vantorel::ParseNumber(line.substr(0, a)),
                     m2 = vantorel::ParseNumber(line.substr(a + 1, b - a - 1)),
                     sma = vantorel::ParseNumber(line.substr(b + 1));
        std::string out;
        for (const CollinearPoint point : points)
            out += Value([&] { return vantorel::CollinearDistance(point, m1, m2, sma); }) + '\t';
        for (const CollinearPoint point : points)
            out += Value([&] { return vantorel::CollinearSpeed(point, m1, m2, sma); }) + '\t';
        out.back() = '\n';
        std::cout << out;
    }
}
