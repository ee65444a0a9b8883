// The exact collinear points against the calculator's own ComputeL1, per call, and how often
// the fast path decides: over random realistic systems, and over any positive doubles.
//   collinear_bench [--products dekker|fused] [benchmark flags]

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/products_option.h"
#include "solver/collinear_points.h"
#include "solver/l1_solver.h"
#include "solver/rounded_power.h"

namespace {

using vantorel::CollinearPoint;

struct Input {
    double m1, m2, sma;
};

// Primaries of 1e20 to 1e32 kg, m2 / m1 from 1e-12 to 1, separations from 1 km to 1e15 m.
std::vector<Input> Realistic(int count) {
    // The fixed seed repeats the same systems from run to run, so that timings can be compared.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        // The draw is uniform in the exponent, so each decade is equally likely: a draw of 0.5
        // gives 1e26 kg.
        const double m1 = std::pow(10.0, 20.0 + 12.0 * unit(random));
        inputs.push_back({m1, m1 * std::pow(10.0, -12.0 * unit(random)),
                          std::pow(10.0, 3.0 + 12.0 * unit(random))});
    }
    return inputs;
}

// Built once, on the first call, and shared by the timed loops; the 4096 must match their mask of
// 4095.
const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = Realistic(4096);
    return inputs;
}

void Distance(benchmark::State& state, CollinearPoint point) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division, 4096 going back to 0; it works only for a
        // power of two.
        const Input& in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(vantorel::CollinearDistance(point, in.m1, in.m2, in.sma));
    }
}

void Speed(benchmark::State& state, CollinearPoint point) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const Input& in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(vantorel::CollinearSpeed(point, in.m1, in.m2, in.sma));
    }
}

void PeriodMatching(benchmark::State& state) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const Input& in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(vantorel::ComputeL1(in.m1, in.m2, in.sma).l1Distance);
    }
}

// The share of calls the fast path decides, over these inputs and all three points: of
// CollinearDistance, or of CollinearSpeed.
double HitRate(const std::vector<Input>& inputs, bool speed) {
    namespace detail = vantorel::collinear::detail;
    // The counts run on through the program, and the benchmarks may have raised them already, so
    // only their growth from here is used.
    const long before = speed ? detail::SpeedSlowPathCount() : detail::SlowPathCount();
    long calls = 0;
    for (const Input& in : inputs) {
        for (CollinearPoint p : {CollinearPoint::L1, CollinearPoint::L2, CollinearPoint::L3}) {
            try {
                benchmark::DoNotOptimize(
                    speed ? vantorel::CollinearSpeed(p, in.m1, in.m2, in.sma)
                          : vantorel::CollinearDistance(p, in.m1, in.m2, in.sma));
            } catch (const vantorel::ComputeFault&) {  // a speed beyond the double range
            }
            // A call that threw counts too, so the total is three for each system.
            ++calls;
        }
    }
    const long slow = (speed ? detail::SpeedSlowPathCount() : detail::SlowPathCount()) - before;
    // With 3 slow calls among 300,000 the share is 0.99999; an empty list would give 0 / 0, a NaN.
    return 1.0 - static_cast<double>(slow) / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark library does not know --products, so it is taken out before Initialize sees
    // the arguments, and the choice is in force before the first timing.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (!vantorel::bench::TakeProductsOption(i, argc, argv)) {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RegisterBenchmark("ComputeL1", PeriodMatching);
    benchmark::RegisterBenchmark("CollinearDistance/L1", Distance, CollinearPoint::L1);
    benchmark::RegisterBenchmark("CollinearDistance/L2", Distance, CollinearPoint::L2);
    benchmark::RegisterBenchmark("CollinearDistance/L3", Distance, CollinearPoint::L3);
    benchmark::RegisterBenchmark("CollinearSpeed/L1", Speed, CollinearPoint::L1);
    benchmark::RegisterBenchmark("CollinearSpeed/L3", Speed, CollinearPoint::L3);
    benchmark::RunSpecifiedBenchmarks();

    std::mt19937_64 random(12);
    std::vector<Input> any;
    while (any.size() < 100000) {
        // Shifting right by one clears the sign bit, so the draw spreads over the bit patterns,
        // subnormals included, rather than evenly over the values.
        auto positive = [&random] { return std::bit_cast<double>(random() >> 1); };
        const Input in{positive(), positive(), positive()};
        // Patterns for zero, infinity and NaN are left out; one of them drops the whole system,
        // and three new values are drawn.
        if (std::isfinite(in.m1) && std::isfinite(in.m2) && std::isfinite(in.sma) && in.m1 > 0 &&
            in.m2 > 0 && in.sma > 0) {
            any.push_back(in);
        }
    }
    // 333,333 systems at three points make the 999,999 calls printed below; the seed is the same,
    // so the first 4096 are the timed ones.
    const std::vector<Input> realistic = Realistic(1000000 / 3);
    for (bool speed : {false, true}) {
        // Either HitRate may run first, as the order of arguments is not fixed; each takes its own
        // difference of the counts, so the shares do not mix.
        std::printf(
            "%s: the fast path decides %.6f of realistic systems (999,999 calls), %.4f "
            "of any positive doubles (300,000)\n",
            speed ? "CollinearSpeed" : "CollinearDistance", HitRate(realistic, speed),
            HitRate(any, speed));
    }
    const bool fused =
        vantorel::rounded::detail::ActiveProducts() == vantorel::rounded::detail::Products::kFused;
    std::printf("exact products: %s\n", fused ? "fused multiply-add" : "Dekker's");
    return 0;
}
