// The solver with every check and correctly rounded powers, against the same passes written
// as bare double arithmetic with the platform's pow. Runs the two alternately, case by case,
// and prints the ratio of their median times, and of their fastest rounds (the steadier figure
// on a loaded machine, where other work only ever adds time).
//   solver_bench [--max-ratio R] [--products dekker|fused] [benchmark flags]
//   exits 1 if a median ratio exceeds R; --products forces how the one-third power forms its
//   exact products (by default the processor's fused multiply-add where it has one)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/products_option.h"
#include "solver/l1_solver.h"
#include "solver/rounded_power.h"

namespace {

// The plain passes: no checks, the C library's pow, the starting bracket only.
double BareL1AndVelocity(double m1, double m2, double sma) {
    const double g = 6.6727004301751e-11;
    const double pi = 3.141592653589793;
    const double period = 2.0 * pi * std::sqrt(std::pow(sma, 3.0) / ((m2 + m1) * g));
    const double hill = std::pow(m2 / (m1 * 3.0), 1.0 / 3.0) * sma;
    double low = hill * 0.98, high = hill * 1.02, midpoint = 0.0;
    while (std::fabs(high - low) > 1.0) {
        midpoint = (high + low) / 2.0;
        const double primary = (g * m1) / std::pow(sma - midpoint, 2.0);
        const double secondary = (g * m2) / std::pow(midpoint, 2.0);
        const double ratio = (primary - secondary) / primary;
        const double trial =
            2.0 * pi * std::sqrt(std::pow(sma - midpoint, 3.0) / ((g * m1) * ratio));
        (period < trial ? low : high) = midpoint;
    }
    return ((sma - midpoint) * (2.0 * pi)) / period;
}

double CheckedL1AndVelocity(double m1, double m2, double sma) {
    const vantorel::L1Solution s = vantorel::ComputeL1(m1, m2, sma);
    return vantorel::OrbitalVelocity(sma, s.l1Distance, s.referencePeriod);
}

struct Case {
    const char* name;
    double m1, m2, sma;
};

const Case kCases[] = {
    {"defaults", 1.98911e30, 5.9736e24, 149597870691.0},
    {"inside_bracket", 5.9736e24, 7.349e20, 384400000.0},
    {"sma_1e17", 1.98911e30, 5.9736e24, 1e17},
};

template <double (*Solve)(double, double, double)>
void Run(benchmark::State& state, Case c) {
    // Inputs through volatile, so that the compiler cannot fold the work away.
    volatile double m1 = c.m1, m2 = c.m2, sma = c.sma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solve(m1, m2, sma));
    }
}

// Keeps each run's time per iteration, by name.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
};

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    double maxRatio = 0.0;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--max-ratio") == 0 && i + 1 < argc) {
            maxRatio = std::atof(argv[++i]);
        } else if (!vantorel::bench::TakeProductsOption(i, argc, argv)) {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    constexpr int kRounds = 7;
    for (int round = 0; round < kRounds; ++round) {
        for (const Case& c : kCases) {
            // The case is captured by value: the library keeps the callable past this loop.
            benchmark::RegisterBenchmark(
                (std::string("checked/") + c.name).c_str(),
                [c](benchmark::State& state) { Run<CheckedL1AndVelocity>(state, c); })
                ->MinTime(0.05);
            benchmark::RegisterBenchmark(
                (std::string("bare/") + c.name).c_str(),
                [c](benchmark::State& state) { Run<BareL1AndVelocity>(state, c); })
                ->MinTime(0.05);
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    bool within = true;
    std::printf("\n%-16s %12s %12s %8s %12s %12s %8s\n", "case", "checked ns", "bare ns", "ratio",
                "fastest ch.", "fastest bare", "ratio");
    for (const Case& c : kCases) {
        const auto& checkedTimes = collector.times[std::string("checked/") + c.name];
        const auto& bareTimes = collector.times[std::string("bare/") + c.name];
        const double checked = Median(checkedTimes), bare = Median(bareTimes);
        const double ratio = checked / bare;
        const double checkedFastest = Fastest(checkedTimes), bareFastest = Fastest(bareTimes);
        std::printf("%-16s %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n", c.name, checked, bare, ratio,
                    checkedFastest, bareFastest, checkedFastest / bareFastest);
        if (maxRatio > 0 && ratio > maxRatio) within = false;
    }
    const bool fused =
        vantorel::rounded::detail::ActiveProducts() == vantorel::rounded::detail::Products::kFused;
    std::printf("exact products: %s\n", fused ? "fused multiply-add" : "Dekker's");
    std::printf("slow paths taken: %ld\n", vantorel::rounded::SlowPathCount());
    if (!within) std::printf("a ratio exceeds %.2f\n", maxRatio);
    return within ? 0 : 1;
}
