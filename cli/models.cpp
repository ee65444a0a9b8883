#include "models.h"

#include "solver/l1_solver.h"

namespace vantorel {

namespace {

// The window's: L1 by period matching, and the speed there.
constexpr const char* kPeriodColumns[] = {"l1", "velocity"};
void PeriodMatching(double m1, double m2, double sma, std::vector<double>& values) {
    const L1Solution solution = ComputeL1(m1, m2, sma);
    values.push_back(solution.l1Distance);
    values.push_back(OrbitalVelocity(sma, solution.l1Distance, solution.referencePeriod));
}

constexpr Model kModels[] = {
    {"period", kPeriodColumns, PeriodMatching},
};

}  // namespace

std::span<const Model> Models() { return kModels; }

const Model* FindModel(std::string_view name) {
    for (const Model& model : kModels) {
        if (name == model.name) return &model;
    }
    return nullptr;
}

}  // namespace vantorel
