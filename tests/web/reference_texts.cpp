// The native reference for the browser tests: for each line "m1<TAB>m2<TAB>sma<TAB>separator"
// on standard input, the outcome of Compute as the native core gives it, one JSON line each.
// With --time N: the median time of one Compute with the defaults, over N rounds, in ns.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "outcome_json.h"

namespace {

int TimeDefaults(int rounds) {
    constexpr int kPresses = 1000;
    std::vector<double> perPress;
    std::size_t sink = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPresses; ++i) {
            sink += vantorel::ToJson(
                        vantorel::Compute("1.98911E+30", "5.9736E+24", "149597870691", "."))
                        .size();
        }
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        perPress.push_back(elapsed.count() / kPresses);
    }
    std::sort(perPress.begin(), perPress.end());
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, perPress[perPress.size() / 2],
                                   std::chars_format::fixed, 0)
                         .ptr;
    std::cout << std::string_view(text, static_cast<std::size_t>(end - text))
              << (sink == 0 ? "?" : "") << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--time") return TimeDefaults(std::atoi(argv[2]));
    std::ios::sync_with_stdio(false);
    for (std::string line; std::getline(std::cin, line);) {
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == '\t') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        fields.resize(4);
        std::cout << vantorel::ToJson(vantorel::Compute(fields[0], fields[1], fields[2], fields[3]))
                  << '\n';
    }
    return 0;
}
