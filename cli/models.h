#pragma once

// What the command computes for one system: a model and the columns it fills, in order. Each
// model is a row of kModels; --model picks one by name.

#include <span>
#include <string_view>
#include <vector>

namespace vantorel {

struct Model {
    const char* name;                      // as --model takes it
    std::span<const char* const> columns;  // the names of the values, in output order
    // Appends the values in column order; throws ComputeFault at the first that fails, the
    // values before it standing (as the window keeps its L1 where the velocity fails).
    void (*compute)(double m1, double m2, double sma, std::vector<double>& values);
};

// The models, the default first.
std::span<const Model> Models();

// The model called NAME, or null.
const Model* FindModel(std::string_view name);

}  // namespace vantorel
