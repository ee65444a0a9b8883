#pragma once

// What the command computes for one system: a model, the points it can give and the columns
// it fills, in order. Each model is a row of kModels; --model picks one by name, --point one of
// its points.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// In place of a point: every point of the model at once (JSON holds them all).
constexpr int kAllPoints = -1;

struct Model {
    const char* name;                     // as --model takes it
    std::span<const char* const> points;  // as --point takes them, the default first
    // The names of the values for POINT (an index into points, or kAllPoints), in output order.
    std::vector<std::string> (*columns)(int point);
    // Appends POINT's values in column order; throws ComputeFault at the first that fails, the
    // values before it standing (as the window keeps its L1 where the velocity fails).
    void (*compute)(double m1, double m2, double sma, int point, std::vector<double>& values);
};

// The models, the default first.
std::span<const Model> Models();

// The model called NAME, or null.
const Model* FindModel(std::string_view name);

}  // namespace vantorel
