// The native reference for the browser tests: for each line "m1<TAB>m2<TAB>sma<TAB>separator"
// on standard input, the outcome of Compute as the native core gives it, one JSON line each.

#include <iostream>
#include <string>
#include <vector>

#include "compute_action.h"

int main() {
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
